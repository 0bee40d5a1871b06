// Adds non-allocated sections (type 0x7000001E, as an assembler's numeric
// section type makes them) to a 32-bit little-endian ELF file: their bytes,
// a new section-name table and a new section header table go behind the file.
// And a file whose DWARF 2 sections are hidden, to carry another format's
// debug information instead.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "loader/elf_file.h"

inline std::vector<std::uint8_t> ElfWithSections(
    std::vector<std::uint8_t> f, const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& added) {
    const auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(f[at] | f[at + 1] << 8); };
    const auto u32 = [&](const std::vector<std::uint8_t>& b, std::size_t at) {
        return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
    };
    const auto put = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    const std::uint32_t shoff = u32(f, 0x20), count = u16(0x30), names = u16(0x32);
    std::vector<std::uint8_t> headers(f.begin() + shoff, f.begin() + shoff + 40 * count);
    const std::uint32_t oldNames = u32(headers, 40 * names + 16), oldNamesSize = u32(headers, 40 * names + 20);
    std::vector<std::uint8_t> table(f.begin() + oldNames, f.begin() + oldNames + oldNamesSize);
    for (const auto& [name, bytes] : added) {
        std::vector<std::uint8_t> h(40, 0);
        put(h, 0, static_cast<std::uint32_t>(table.size()), 4);
        table.insert(table.end(), name.begin(), name.end());
        table.push_back(0);
        put(h, 4, 0x7000001E, 4);
        put(h, 16, static_cast<std::uint32_t>(f.size()), 4);
        put(h, 20, static_cast<std::uint32_t>(bytes.size()), 4);
        put(h, 32, 1, 4);
        f.insert(f.end(), bytes.begin(), bytes.end());
        headers.insert(headers.end(), h.begin(), h.end());
    }
    put(headers, 40 * names + 16, static_cast<std::uint32_t>(f.size()), 4);
    put(headers, 40 * names + 20, static_cast<std::uint32_t>(table.size()), 4);
    f.insert(f.end(), table.begin(), table.end());
    while (f.size() % 4) f.push_back(0);
    put(f, 0x20, static_cast<std::uint32_t>(f.size()), 4);
    put(f, 0x30, static_cast<std::uint32_t>(count + added.size()), 2);
    f.insert(f.end(), headers.begin(), headers.end());
    return f;
}

// The ELF file with its DWARF 2 sections renamed (".debug_" to ".dwarf2"):
// neither read nor written, they leave the file without debug information.
// With `only`, just the sections whose names begin with it.
inline std::vector<std::uint8_t> WithoutDwarf2(std::vector<std::uint8_t> file, std::string_view only = ".debug_") {
    ElfImage image;
    if (ElfParse(file, image) != ElfCheck::ok) return file;
    for (const auto& s : image.sections) {
        if (!s.name.starts_with(".debug_") || !s.name.starts_with(only)) continue;
        const auto at = static_cast<std::size_t>(reinterpret_cast<const std::uint8_t*>(s.name.data()) - file.data());
        std::copy_n(".dwarf2", 7, file.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return file;
}
