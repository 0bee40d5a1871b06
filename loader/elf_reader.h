// The ELF reader: checks the whole file, writes the program's bytes into
// target memory, stores the public symbols, hands the DWARF sections to the
// DWARF 2 reader and sets the PC to the program's entry.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Loads the module `path` from its bytes `file`, which outlive the load.
// Returns an LdResult. flags bit 0: with symbols.
std::int16_t LdElfLoad(const std::string& path, std::span<const std::uint8_t> file, std::uint16_t flags);

// Format 4 (-XG): the run address's load address through the program
// headers' address maps; unchanged outside them.
std::uint32_t LdMapToLoadAddress(std::uint32_t address);
