// The definition parser: pass 1 builds the tree of entries (groups,
// registers, text entries) with their attributes and the place of each
// entry's text; the detail parse reads one register's bit fields and choices
// or one text entry's items again from its place; the help reader reads the
// help strings of an entry or field whenever they are shown.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Groups nest at most this deep (the parser recurses on them).
inline constexpr std::uint16_t kIoMaxDepth = 100;

// The preprocessed text the parser reads; it must outlive the database's load.
void IoParseUseText(std::string_view text);

// 0, or -1 with the error set.
int IoDbParsePass1();
// The entry on a 1-based list line, or by index; 0, or -1 with the error set.
int IoDbParseDetails(std::uint32_t lineOrIndex, bool byIndex);
// The last entry index this load handed out (0 before a load).
std::uint32_t IoDbLastEntry();

// Places the reader at a help offset and reads the first string.
void IoDbSeekHelp(std::uint32_t offset);
// Copies the current help string, cut at a character boundary to fit the
// buffer with its NUL; 0 when another string follows, 1 after the last.
int IoDbReadHelpString(std::span<char> buffer);
