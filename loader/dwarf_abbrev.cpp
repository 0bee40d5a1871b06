/*
 * Reads one unit's abbreviation list into vectors and looks codes up in them. An abbreviation
 * marks its attribute specs by start index and count in the shared specs_, which stays right when
 * that vector grows and moves. Find relies on the sorting done at the end of Read, so it is meant
 * for use after Read has returned true.
 */
#include "loader/dwarf_abbrev.h"

#include <algorithm>

#include "loader/byte_cursor.h"

bool DwarfAbbrevTable::Read(std::span<const std::uint8_t> section, std::uint32_t offset, bool increasingOnly) {
    abbrevs_.clear();
    specs_.clear();
    direct_.clear();
    if (offset > section.size()) return false;
    ByteCursor c(section, offset);
    std::uint32_t previous = 0;
    for (;;) {
        const std::uint32_t code = c.Uleb();
        if (c.Failed()) return false;
        if (code == 0 || (increasingOnly && code <= previous)) break;
        previous = code;
        if (abbrevs_.size() == kDwarfMaxAbbrevs) return false;
        DwarfAbbrev a;
        a.code = code;
        a.tag = c.Uleb();
        a.children = c.U8() != 0;
        a.firstSpec = static_cast<std::uint32_t>(specs_.size());
        for (;;) {
            const std::uint32_t attribute = c.Uleb();
            const std::uint32_t form = c.Uleb();
            if (c.Failed()) return false;
            if (attribute == 0 && form == 0) break;
            if (++a.specCount > kDwarfMaxSpecsPerAbbrev) return false;
            specs_.push_back({attribute, form});
        }
        abbrevs_.push_back(a);
    }
    std::stable_sort(abbrevs_.begin(), abbrevs_.end(),
                     [](const DwarfAbbrev& x, const DwarfAbbrev& y) { return x.code < y.code; });
    // With ten abbreviations the direct table is built while the largest code is at most 4 × 10 +
    // 64 = 104; a sparse list keeps the binary search instead of a huge table.
    if (!abbrevs_.empty() && abbrevs_.back().code <= 4 * abbrevs_.size() + 64) {
        direct_.assign(abbrevs_.back().code + 1, 0);
        // Running backwards lets the first of several equal codes write last and win, the same one
        // lower_bound finds after the stable sort.
        for (std::size_t i = abbrevs_.size(); i-- > 0;) direct_[abbrevs_[i].code] = static_cast<std::uint32_t>(i + 1);
    }
    return true;
}

const DwarfAbbrev* DwarfAbbrevTable::Find(std::uint32_t code) const {
    if (!direct_.empty()) {
        return code < direct_.size() && direct_[code] ? &abbrevs_[direct_[code] - 1] : nullptr;
    }
    const auto it = std::lower_bound(abbrevs_.begin(), abbrevs_.end(), code,
                                     [](const DwarfAbbrev& a, std::uint32_t c) { return a.code < c; });
    return it != abbrevs_.end() && it->code == code ? &*it : nullptr;
}
