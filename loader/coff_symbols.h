// The COFF symbol table turned into public symbols, scope records (files,
// functions, blocks and their variables), source modules with their line
// tables, and TypeStrings of the debug dialect of COFF.
#pragma once

#include <cstdint>

#include "loader/coff_file.h"

// An LdResult: 0, 2 for a broken symbol table, 3 when the debug area is full.
std::int16_t LdCoffSymbols(const CoffFile& file);
