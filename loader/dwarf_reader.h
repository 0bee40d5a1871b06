// The DWARF 2 reader: compile units into file records, functions and blocks
// into scope records with their variables, types into TypeStrings, external
// variables and functions into typed public symbols; and the line programs
// into source modules with their line tables.
#pragma once

#include <cstdint>

#include "loader/dwarf_entries.h"

// An LdResult: 0, 2 for broken debug information, 3 when the debug area is full.
std::int16_t LdDwarf2Read(const DwarfSections& sections);
// Runs .debug_line; its errors leave the lines read so far and do not fail
// the load. Returns 0, 2 or 3 all the same, for the tests.
std::int16_t LdDwarf2Lines(const DwarfSections& sections);
