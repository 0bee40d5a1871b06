// The common type file "__elfcom.elf": a precompiled image of the type table
// pages and string-pool blocks that hold a compiler's standard types, found in
// the directory that GCC_ELF_TBL names, else beside the load module. The
// program's own types are numbered behind its type counter.
#pragma once

#include <cstdint>
#include <span>
#include <string>

inline constexpr std::int16_t kLdNoCommonTypes = -1;
inline constexpr std::uint32_t kLdCommonHeaderBytes = 256;
// The pool blocks below this one are the engine's own; the file brings the rest.
inline constexpr std::uint16_t kLdCommonFirstBlock = 2;

// The file's 256-byte header (little-endian; bytes 14 to 255 are not read).
struct CommonTypesHeader {
    std::uint16_t lastPageFill = 0;  // bytes in use on the last type-table page
    std::uint16_t typePages = 0;     // T pages behind the header
    std::uint16_t slotsPerPage = 0;
    std::uint32_t typeCounter = 0;  // type slots in use
    std::uint16_t poolFill = 0;     // fill offset of the newest pool block
    std::uint16_t poolBlocks = 0;   // P: blocks 2 to P - 1 follow the type pages
};

// Where the file is looked for: GCC_ELF_TBL with a '\' added unless it ends
// in '/', ':' or '\', else the load path's directory.
std::string LdCommonTypesPath(const std::string& loadPath);

// Takes the file's pages into the (empty) type table and its blocks into the
// pool: 0; 2 for a file that is short or does not describe pages of this
// store; 3 when the store has no room for them. On failure the type table and
// the pool are as before.
std::int16_t LdTakeCommonTypes(std::span<const std::uint8_t> file);

// Step one of a load with symbols: kLdNoCommonTypes when there is no file (the
// program's own types then start at 512) or the load appends, else the result
// of LdTakeCommonTypes; LdFirstProgramType follows the file's type counter.
std::int16_t LdLoadCommonTypes(const std::string& loadPath);
