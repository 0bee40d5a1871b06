// The COFF reader: the first reader of every load but -XN. ELF files go on
// to the ELF reader; any other file is read as a little-endian COFF module:
// its sections written to the board, its symbol table turned into the
// program's symbols, scopes, lines and types.
#pragma once

#include <cstdint>
#include <string>

// Returns an LdResult. flags bit 0: with symbols.
std::int16_t LdCoffLoad(const std::string& path, std::uint16_t flags);
