// The DWARF 1 reader: .debug entries into file, block and variable records,
// typed public symbols and TypeStrings, and each unit's .line table into a
// source module.
#pragma once

#include <cstdint>
#include <span>

struct Dwarf1Sections {
    std::span<const std::uint8_t> debug;  // .debug
    std::span<const std::uint8_t> line;   // .line
};

// An LdResult: 0 (also without .debug), 2 for broken entries, 3 when the
// debug area is full.
std::int16_t LdDwarf1Read(const Dwarf1Sections& sections);
