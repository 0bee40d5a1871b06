// The load's readers in one table: a load reads the module once and the first
// row that recognises its first bytes under the object format (the -X start-up
// option) loads it from those bytes. Adding a reader is adding a row.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct LdReader {
    const char* name;
    bool (*recognises)(std::span<const std::uint8_t> head, std::uint16_t format);
    // Returns an LdResult. `path` names the module for the files read beside
    // it; flags bit 0: with symbols.
    std::int16_t (*load)(const std::string& path, std::span<const std::uint8_t> bytes, std::uint16_t flags);
};

std::span<const LdReader> LdReaders();

// The row that takes a module of these bytes under `format`, null when none does.
const LdReader* LdPickReader(std::span<const std::uint8_t> bytes, std::uint16_t format);

// Reads the module named `path` and loads it with the reader that takes it.
// Returns an LdResult.
std::int16_t LdLoadFromFile(const std::string& path, std::uint16_t flags);
