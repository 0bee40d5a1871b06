// A COFF load module laid out for the COFF reader: the file header's values
// checked for plausibility, every section, line table and the symbol table
// checked against the file, and the names of symbols read from their inline
// bytes or the string table. Nothing outside the file's bytes is ever read.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

inline constexpr std::size_t kCoffFileHeaderBytes = 20;
inline constexpr std::size_t kCoffSectionBytes = 40;
inline constexpr std::size_t kCoffSymbolBytes = 18;
inline constexpr std::size_t kCoffLineBytes = 6;
inline constexpr std::size_t kCoffMaxLineTables = 128;

struct CoffSection {
    std::uint32_t address = 0;  // s_vaddr, or s_paddr when s_vaddr is beyond 0xFFFFF
    // Inside CoffFile::bytes, valid while they are; empty: nothing to write.
    std::span<const std::uint8_t> bytes;
};

// A section's line entries [first, end) as file offsets.
struct CoffLineTable {
    std::uint32_t first = 0;
    std::uint32_t end = 0;
};

struct CoffFile {
    // The bytes given to CoffParse (the load's buffer); every view below lies
    // inside them and is valid while they are.
    std::span<const std::uint8_t> bytes;
    std::vector<CoffSection> sections;
    std::vector<CoffLineTable> lineTables;
    std::uint32_t symbolCount = 0;  // 0 when the file has no symbol table
    std::span<const std::uint8_t> symbols;
    std::span<const std::uint8_t> strings;  // from the end of the symbols to the end of the file
};

// 0, or 2 when a header value is implausible or a table leaves the file.
std::int16_t CoffParse(std::span<const std::uint8_t> bytes, CoffFile& file);

// Symbol i's 18 bytes (i below symbolCount).
inline const std::uint8_t* CoffSymbol(const CoffFile& file, std::uint32_t i) {
    return file.symbols.data() + std::size_t{i} * kCoffSymbolBytes;
}

inline std::uint16_t CoffU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
inline std::uint32_t CoffU32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The text of a name field: up to inlineBytes inline characters, or (first
// byte 0) the string-table entry at the offset in bytes 4 to 7 (offset 0: no
// name). False when the offset lies outside the string table.
bool CoffNameField(const CoffFile& file, const std::uint8_t* field, std::size_t inlineBytes, std::string_view& name);
