// A writer of little-endian COFF load modules for the tests: sections with
// their bytes and line entries, symbols with their auxiliary entries, and the
// string table for names longer than eight characters. No compiler here
// writes COFF, so the COFF reader's tests make their inputs with this.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CoffWriter {
public:
    using Bytes = std::vector<std::uint8_t>;
    using Aux = std::array<std::uint8_t, 18>;

    struct Line {
        std::uint32_t address;  // the function's symbol index when line is 0
        std::uint16_t line;
    };

    // A section with file data at the address; returns its 1-based number.
    std::int16_t Section(std::string name, std::uint32_t address, Bytes bytes) {
        sections_.push_back({std::move(name), address, std::move(bytes), {}});
        return static_cast<std::int16_t>(sections_.size());
    }
    // Line entries of a section; returns the entry index of the first.
    std::uint32_t Lines(std::int16_t section, const std::vector<Line>& lines) {
        auto& s = sections_.at(section - 1).lines;
        const auto first = static_cast<std::uint32_t>(s.size());
        s.insert(s.end(), lines.begin(), lines.end());
        return first;
    }

    // The section header's count of line entries, when it should not be their number.
    void DeclareLineCount(std::int16_t section, std::uint16_t count) { sections_.at(section - 1).declared = count; }

    // A symbol with its auxiliary entries; returns its index.
    std::uint32_t Symbol(const std::string& name, std::uint32_t value, std::int16_t section, std::uint16_t type,
                         std::uint8_t storage, std::vector<Aux> aux = {}) {
        Aux s{};
        if (name.size() <= 8) {
            for (std::size_t i = 0; i < name.size(); ++i) s[i] = static_cast<std::uint8_t>(name[i]);
        } else {
            Put32(s, 4, StringOffset(name));
        }
        Put32(s, 8, value);
        Put16(s, 12, static_cast<std::uint16_t>(section));
        Put16(s, 14, type);
        s[16] = storage;
        s[17] = static_cast<std::uint8_t>(aux.size());
        const auto index = static_cast<std::uint32_t>(symbols_.size());
        symbols_.push_back(s);
        for (const Aux& a : aux) symbols_.push_back(a);
        return index;
    }
    // The auxiliary entry of symbol index + 1 gets the file offset of the
    // section's line entry when the file is laid out.
    void LineOffsetAt(std::uint32_t auxIndex, std::int16_t section, std::uint32_t entry) {
        patches_.push_back({auxIndex, section, entry});
    }
    std::uint32_t NextIndex() const { return static_cast<std::uint32_t>(symbols_.size()); }

    // Auxiliary entries.
    static Aux TagAux(std::uint32_t tag, std::uint16_t size, std::array<std::uint16_t, 4> dims = {}) {
        Aux a{};
        Put32(a, 0, tag);
        Put16(a, 6, size);
        for (int i = 0; i < 4; ++i) Put16(a, 8 + 2 * i, dims[i]);
        return a;
    }
    static Aux FunctionAux(std::uint32_t size, std::uint32_t end) {
        Aux a{};
        Put32(a, 4, size);
        Put32(a, 12, end);
        return a;
    }
    static Aux BlockAux(std::uint16_t line, std::uint32_t end) {
        Aux a{};
        Put16(a, 4, line);
        Put32(a, 12, end);
        return a;
    }
    static Aux SizeAux(std::uint16_t size) { return TagAux(0, size); }
    static Aux FieldAux(std::uint8_t width) {
        Aux a{};
        a[6] = width;
        return a;
    }
    Aux FileAux(const std::string& name) {
        Aux a{};
        if (name.size() <= 14) {
            for (std::size_t i = 0; i < name.size(); ++i) a[i] = static_cast<std::uint8_t>(name[i]);
        } else {
            Put32(a, 4, StringOffset(name));
        }
        return a;
    }

    // The laid-out file: header, optional header, section headers, section
    // data, line tables, symbols, strings.
    Bytes File() {
        const std::uint32_t headers = 20 + 28 + 40 * static_cast<std::uint32_t>(sections_.size());
        std::vector<std::uint32_t> dataAt, linesAt;
        std::uint32_t at = headers;
        for (const auto& s : sections_) dataAt.push_back(at), at += static_cast<std::uint32_t>(s.bytes.size());
        for (const auto& s : sections_) linesAt.push_back(at), at += 6 * static_cast<std::uint32_t>(s.lines.size());
        const std::uint32_t symbolsAt = at;
        for (const auto& p : patches_) Put32(symbols_.at(p.aux), 8, linesAt[p.section - 1] + 6 * p.entry);
        Bytes f(headers, 0);
        Put16(f, 2, static_cast<std::uint16_t>(sections_.size()));
        Put32(f, 8, symbols_.empty() ? 0 : symbolsAt);
        Put32(f, 12, static_cast<std::uint32_t>(symbols_.size()));
        Put16(f, 16, 28);
        for (std::size_t i = 0; i < sections_.size(); ++i) {
            const auto& s = sections_[i];
            const std::size_t h = 48 + 40 * i;
            for (std::size_t k = 0; k < s.name.size() && k < 8; ++k) f[h + k] = static_cast<std::uint8_t>(s.name[k]);
            Put32(f, h + 8, s.address);
            Put32(f, h + 12, s.address);
            Put32(f, h + 16, static_cast<std::uint32_t>(s.bytes.size()));
            Put32(f, h + 20, s.bytes.empty() ? 0 : dataAt[i]);
            Put32(f, h + 28, s.lines.empty() ? 0 : linesAt[i]);
            Put16(
                f, h + 34,
                s.declared >= 0 ? static_cast<std::uint16_t>(s.declared) : static_cast<std::uint16_t>(s.lines.size()));
        }
        for (const auto& s : sections_) f.insert(f.end(), s.bytes.begin(), s.bytes.end());
        for (const auto& s : sections_) {
            for (const Line& l : s.lines) {
                Aux e{};
                Put32(e, 0, l.address);
                Put16(e, 4, l.line);
                f.insert(f.end(), e.begin(), e.begin() + 6);
            }
        }
        for (const Aux& s : symbols_) f.insert(f.end(), s.begin(), s.end());
        Bytes table(4, 0);
        table.insert(table.end(), strings_.begin(), strings_.end());
        Put32(table, 0, static_cast<std::uint32_t>(table.size()));
        f.insert(f.end(), table.begin(), table.end());
        return f;
    }

    template <typename T>
    static void Put16(T& b, std::size_t at, std::uint16_t v) {
        b[at] = static_cast<std::uint8_t>(v), b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    template <typename T>
    static void Put32(T& b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }

private:
    struct SectionData {
        std::string name;
        std::uint32_t address;
        Bytes bytes;
        std::vector<Line> lines;
        int declared = -1;
    };
    struct Patch {
        std::uint32_t aux;
        std::int16_t section;
        std::uint32_t entry;
    };
    std::uint32_t StringOffset(const std::string& name) {
        const auto offset = static_cast<std::uint32_t>(4 + strings_.size());
        strings_.insert(strings_.end(), name.begin(), name.end());
        strings_.push_back(0);
        return offset;
    }
    std::vector<SectionData> sections_;
    std::vector<Aux> symbols_;
    std::vector<Patch> patches_;
    Bytes strings_;
};
