// The abbreviation table of one DWARF compilation unit: code → tag, children
// flag and the (attribute, form) list, read from .debug_abbrev with every
// count bounded.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct DwarfAttributeSpec {
    std::uint32_t attribute;
    std::uint32_t form;
};

struct DwarfAbbrev {
    std::uint32_t code = 0;
    std::uint32_t tag = 0;
    bool children = false;
    std::uint32_t firstSpec = 0;
    std::uint32_t specCount = 0;
};

// Limits that keep a corrupt table from taking the host's memory.
inline constexpr std::size_t kDwarfMaxAbbrevs = 65'536;
inline constexpr std::size_t kDwarfMaxSpecsPerAbbrev = 256;

class DwarfAbbrevTable {
public:
    // Reads the list at `offset` up to its code 0. With `increasingOnly` the list
    // also ends at the first code that is not larger than the one before. False
    // for a list that runs off the section, overlong numbers or too many entries.
    bool Read(std::span<const std::uint8_t> section, std::uint32_t offset, bool increasingOnly);
    // The abbreviation of a code, or null.
    const DwarfAbbrev* Find(std::uint32_t code) const;
    std::span<const DwarfAttributeSpec> Specs(const DwarfAbbrev& abbrev) const {
        return std::span<const DwarfAttributeSpec>(specs_).subspan(abbrev.firstSpec, abbrev.specCount);
    }
    std::size_t Count() const { return abbrevs_.size(); }

private:
    std::vector<DwarfAbbrev> abbrevs_;  // sorted by code
    std::vector<DwarfAttributeSpec> specs_;
    std::vector<std::uint32_t> direct_;  // code → 1 + index, for the dense codes compilers write
};
