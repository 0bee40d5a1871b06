// demo-O0 with one more DWARF 2 compile unit behind its own: the unit's
// entries are written here with their header, its abbreviations behind demo's.
#pragma once

#include <cstdint>
#include <vector>

#include "loader/elf_file.h"
#include "tests/loader/elf_with_sections.h"
#include "tests/loader/fixture_files.h"

namespace demo_with_unit {

using Bytes = std::vector<std::uint8_t>;

inline void Put(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
inline void PutText(Bytes& out, const char* text) {
    while (*text) out.push_back(static_cast<std::uint8_t>(*text++));
    out.push_back(0);
}

// Offset of an entry within the unit: its header takes the first 11 bytes.
inline std::uint32_t EntryOffset(const Bytes& entries) { return static_cast<std::uint32_t>(11 + entries.size()); }

// The ELF file of demo-O0 with the unit's entries and abbreviations added.
inline Bytes Image(const Bytes& entries, const Bytes& abbrevs) {
    const Bytes demo = ReadFixture("demo-O0");
    ElfImage image;
    if (ElfParse(demo, image) != ElfCheck::ok) return {};
    const auto bytes = [&](const char* name) {
        const ElfSection* s = image.Find(name);
        return s ? Bytes(s->bytes.begin(), s->bytes.end()) : Bytes{};
    };
    Bytes info = bytes(".debug_info"), abbrev = bytes(".debug_abbrev");
    Put(info, static_cast<std::uint32_t>(7 + entries.size()), 4);
    Put(info, 2, 2);
    Put(info, static_cast<std::uint32_t>(abbrev.size()), 4);
    info.push_back(4);
    info.insert(info.end(), entries.begin(), entries.end());
    abbrev.insert(abbrev.end(), abbrevs.begin(), abbrevs.end());
    return ElfWithSections(ReadFixture("demo-O0-nodebug"), {{".debug_info", info},
                                                            {".debug_abbrev", abbrev},
                                                            {".debug_str", bytes(".debug_str")},
                                                            {".debug_loc", bytes(".debug_loc")},
                                                            {".debug_line", bytes(".debug_line")}});
}

}  // namespace demo_with_unit
