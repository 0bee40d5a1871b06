// The COFF reader: every module that is neither -XN nor ELF is read as a
// little-endian COFF module: its sections written to the board, its symbol
// table turned into the program's symbols, scopes, lines and types.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Loads a module from its bytes, which outlive the load; `path` is not read
// again. Returns an LdResult. flags bit 0: with symbols.
std::int16_t LdCoffLoad(const std::string& path, std::span<const std::uint8_t> bytes, std::uint16_t flags);
