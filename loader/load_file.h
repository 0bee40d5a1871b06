// Reaching the load module on the host: the name as the user typed it (DOS
// style, upper-cased by the command line) turned into an existing Linux path,
// and the whole file read into memory for the readers, which then never read
// outside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Files larger than this are refused as if no buffer could be had.
inline constexpr std::uint64_t kLdMaxLoadFileBytes = 256u << 20;

// The name (engine text, code page 932) becomes the host's UTF-8 name, in
// which '\' becomes '/', a drive letter is dropped, and a name that does not
// exist as given is looked for component by component without regard to
// case. The name comes back as converted by the first rules when nothing matches.
std::string LdHostPath(const std::string& name);

// True when the file opens for reading.
bool LdFileExists(const std::string& name);

// Reads the file whole: 0, -7 when it cannot be opened, -2 when it is too large
// for a buffer, 2 when it cannot be read to its end.
std::int16_t LdReadLoadFile(const std::string& name, std::vector<std::uint8_t>& bytes);
