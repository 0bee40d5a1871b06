// The reader of the -XN debug dialect: typed records of .vdebug (units,
// functions, blocks, variables and types) with their names in .vdbstrtab, and
// the line table of .vline, into scope records, public-symbol types,
// TypeStrings and source modules.
#pragma once

#include <cstdint>
#include <span>

// Views of the ELF file's sections, inside the load's buffer of the file and
// valid while it is (the whole load).
struct VdebugSections {
    std::span<const std::uint8_t> debug;    // .vdebug
    std::span<const std::uint8_t> strings;  // .vdbstrtab
    std::span<const std::uint8_t> lines;    // .vline
};

// LdResults: 0 (also without the sections), 2 for broken records, 3 when the
// debug area is full.
std::int16_t LdVdebugRead(const VdebugSections& sections);
// After LdVdebugRead: the line table into source modules.
std::int16_t LdVdebugLines(const VdebugSections& sections);
