// A writer of DWARF 1 .debug entries, .line tables and the source tables
// .debug_srcinfo and .debug_sfnames for the tests: entries with their
// attributes, children closed by a null entry with the opening entry's
// sibling set behind them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "loader/dwarf1_reader.h"

class Dwarf1Writer {
public:
    using Bytes = std::vector<std::uint8_t>;
    struct Attr {
        std::uint16_t code;
        Bytes value;
    };
    static Attr U32(std::uint16_t code, std::uint32_t v) { return {code, Le(v, 4)}; }
    static Attr U16(std::uint16_t code, std::uint16_t v) { return {code, Le(v, 2)}; }
    static Attr Str(std::uint16_t code, const std::string& s) {
        Bytes b(s.begin(), s.end());
        b.push_back(0);
        return {code, b};
    }
    // Block forms: form 3 has a 16-bit length, form 4 a 32-bit one.
    static Attr Block(std::uint16_t code, const Bytes& block) {
        Bytes b = Le(static_cast<std::uint32_t>(block.size()), (code & 0xF) == 4 ? 4 : 2);
        b.insert(b.end(), block.begin(), block.end());
        return {code, b};
    }
    static Bytes Le(std::uint32_t v, std::size_t n) {
        Bytes b;
        for (std::size_t i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return b;
    }

    // An entry; with children, End() closes them. Returns its offset.
    std::uint32_t Entry(std::uint16_t tag, const std::vector<Attr>& attrs, bool children = false) {
        const auto offset = static_cast<std::uint32_t>(debug.size());
        Bytes body = Le(tag, 2);
        std::size_t siblingAt = 0;
        if (children) {
            body.insert(body.end(), {0x12, 0x00});
            siblingAt = body.size();
            body.insert(body.end(), 4, 0);
        }
        for (const Attr& a : attrs) {
            const Bytes code = Le(a.code, 2);
            body.insert(body.end(), code.begin(), code.end());
            body.insert(body.end(), a.value.begin(), a.value.end());
        }
        const Bytes length = Le(static_cast<std::uint32_t>(body.size() + 4), 4);
        debug.insert(debug.end(), length.begin(), length.end());
        debug.insert(debug.end(), body.begin(), body.end());
        if (children) open_.push_back(offset + 4 + siblingAt);
        return offset;
    }
    void End() {
        debug.insert(debug.end(), {4, 0, 0, 0});
        const auto at = open_.back();
        open_.pop_back();
        const Bytes sibling = Le(static_cast<std::uint32_t>(debug.size()), 4);
        std::copy(sibling.begin(), sibling.end(), debug.begin() + at);
    }
    // A .line table; returns its offset.
    std::uint32_t Lines(std::uint32_t base, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& rows) {
        const auto offset = static_cast<std::uint32_t>(line.size());
        Bytes t = Le(static_cast<std::uint32_t>(8 + 10 * (rows.size() + 1)), 4);
        const Bytes b = Le(base, 4);
        t.insert(t.end(), b.begin(), b.end());
        for (const auto& [l, delta] : rows) {
            for (const Bytes& part : {Le(l, 4), Le(0xFFFF, 2), Le(delta, 4)})
                t.insert(t.end(), part.begin(), part.end());
        }
        t.insert(t.end(), 10, 0);
        line.insert(line.end(), t.begin(), t.end());
        return offset;
    }

    // A unit's .debug_srcinfo entries over the .line table at `table`: each
    // file from its row on (rows counted from the table's first); the names
    // go into .debug_sfnames. The fifth header word marks the last unit
    // (0xFFFFFFFF) or one of several (a time stamp).
    void SourceInfo(std::uint32_t table, const std::vector<std::pair<std::uint32_t, std::string>>& files,
                    bool lastUnit = false) {
        const auto names = static_cast<std::uint32_t>(sfnames.size());
        for (const Bytes& part :
             {Le(table, 4), Le(names, 4), Le(0, 4), Le(0, 4), Le(lastUnit ? 0xFFFFFFFF : 0x5F0C1E00, 4)})
            srcinfo.insert(srcinfo.end(), part.begin(), part.end());
        for (const auto& [row, name] : files) {
            for (const Bytes& part : {Le(8 + 10 * row, 4), Le(static_cast<std::uint32_t>(sfnames.size()) - names, 4)})
                srcinfo.insert(srcinfo.end(), part.begin(), part.end());
            sfnames.insert(sfnames.end(), name.begin(), name.end());
            sfnames.push_back(0);
        }
        const Bytes end = Le(0xFFFFFFFF, 4);
        srcinfo.insert(srcinfo.end(), end.begin(), end.end());
    }
    Dwarf1Sections Sections() const { return {debug, line, srcinfo, sfnames}; }

    Bytes debug, line, srcinfo, sfnames;

private:
    std::vector<std::size_t> open_;
};
