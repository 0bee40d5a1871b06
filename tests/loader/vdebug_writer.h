// A writer of the -XN dialect's sections for the tests: .vdebug records with
// their attributes, the .vdbstrtab names they refer to and .vline entries.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class VdebugWriter {
public:
    using Bytes = std::vector<std::uint8_t>;
    struct Attribute {
        std::uint16_t code;
        std::uint32_t value;
    };

    // A record; returns its section offset (what attribute 44 refers to).
    std::uint32_t Record(std::uint16_t tag, const std::vector<Attribute>& attributes) {
        const auto offset = static_cast<std::uint32_t>(debug.size());
        Bytes body;
        for (const Attribute& a : attributes) {
            Put(body, a.code, 2);
            const std::size_t size = Size(a.code);
            if (size == 6) Put(body, 0, 2);
            Put(body, a.value, size == 6 ? 4 : size);
        }
        Put(debug, tag, 2);
        Put(debug, static_cast<std::uint32_t>(body.size() + 6), 4);
        debug.insert(debug.end(), body.begin(), body.end());
        return offset;
    }
    // The .vdbstrtab offset of the name (attribute 15's value).
    std::uint32_t Name(const std::string& name) {
        if (strings.empty()) strings.push_back(0);
        const auto offset = static_cast<std::uint32_t>(strings.size());
        strings.insert(strings.end(), name.begin(), name.end());
        strings.push_back(0);
        return offset;
    }
    void Line(std::uint32_t line, std::uint32_t function, std::uint32_t offset) {
        Put(lines, line, 4);
        Put(lines, function, 4);
        Put(lines, offset, 4);
        Put(lines, 0, 4);
    }

    Bytes debug, strings, lines;

private:
    static std::size_t Size(std::uint16_t code) {
        switch (code) {
            case 0: return 0;
            case 1:
            case 3:
            case 8:
            case 9:
            case 18:
            case 20:
            case 22:
            case 33:
            case 38:
            case 39:
            case 42:
            case 43: return 2;
            case 24: return 6;
            default: return 4;
        }
    }
    static void Put(Bytes& b, std::uint32_t v, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
};
