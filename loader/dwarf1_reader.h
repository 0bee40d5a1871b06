// The DWARF 1 reader: .debug entries into file, block and variable records,
// typed public symbols and TypeStrings, and each unit's .line table into a
// source module; with -XG the source tables .debug_srcinfo and
// .debug_sfnames give the modules instead.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Views of the ELF file's sections, inside the load's buffer of the file and
// valid while it is (the whole load).
struct Dwarf1Sections {
    std::span<const std::uint8_t> debug;    // .debug
    std::span<const std::uint8_t> line;     // .line
    std::span<const std::uint8_t> srcinfo;  // .debug_srcinfo
    std::span<const std::uint8_t> sfnames;  // .debug_sfnames
};

// An LdResult: 0 (also without .debug), 2 for broken entries, 3 when the
// debug area is full.
std::int16_t LdDwarf1Read(const Dwarf1Sections& sections);

// After LdDwarf1Read of a -XG load with both source tables: a module per
// source file of each unit, with its share of the unit's .line entries.
// 0, 2 for broken tables (nothing of the broken unit is stored), 3 when the
// debug area is full.
std::int16_t LdDwarf1SourceInfo(const Dwarf1Sections& sections);

// The compiler version of the first producer of a -XG load: the numbers
// a.b.c from the producer's seventh character as a × 0x10000 + b × 0x100 + c
// (0 when there is none; each number stops at 0xFFFF).
// Written by the DWARF 1 reader: cleared by LdDwarf1Read, set at the first producer entry.
extern std::uint32_t g_ldDwarf1ProducerVersion;
std::uint32_t LdDwarf1ParseProducer(std::string_view producer);

// With -XGX, each unit's AT_comp_dir by the .line offset of its first line
// entry: the source tables' relative file names lie in it.
struct Dwarf1UnitDirectory {
    std::uint32_t firstLine;
    std::string directory;
};
// Written by the DWARF 1 reader: cleared by LdDwarf1Read, filled at each unit with -XGX.
extern std::vector<Dwarf1UnitDirectory> g_ldDwarf1Directories;

// Adds the 10-byte entries {line, position, address delta} of .line in
// [from, to) to the current module, each at base + delta, up to a line 0
// (with zeroNeedsMark only a line 0 before an entry of position 0xFFFF ends
// them). 0, or 1 when the debug area is full.
int LdDwarf1AddLines(std::span<const std::uint8_t> line, std::size_t from, std::size_t to, std::uint32_t base,
                     bool zeroNeedsMark);
