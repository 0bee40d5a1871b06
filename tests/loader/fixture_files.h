// The fixture programs of the test data: their bytes, their names, and the
// line table their listings show.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

// VELDRAN_TEST_DATA has to be defined by the build as the root of the test data. The extension
// includes its dot.
inline std::string FixturePath(const std::string& program, const char* extension = ".elf") {
    return std::string(VELDRAN_TEST_DATA) + "/sim/build/" + program + extension;
}

// Binary mode keeps the bytes unchanged on Windows too. A file that cannot be opened gives an
// empty vector, not an error, so callers check for that.
inline std::vector<std::uint8_t> ReadFixture(const std::string& program, const char* extension = ".elf") {
    std::ifstream in(FixturePath(program, extension), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Names without extension, fit for FixturePath. The list is built on the first call and lives
// until the program ends, so the reference may be kept.
inline const std::vector<std::string>& AllFixturePrograms() {
    static const std::vector<std::string> programs = {"calls-O0", "calls-O0-nonstrict",
                                                      "calls-O2", "calls-O2-nonstrict",
                                                      "demo-O0",  "demo-O0-nodebug",
                                                      "demo-O2",  "demo-O2-split",
                                                      "isr-O0",   "isr-O2",
                                                      "multi-O0", "multi-O2",
                                                      "sjis-O0",  "sjis-O2",
                                                      "sysio-O0", "sysio-O2",
                                                      "types-O0", "types-O2"};
    return programs;
}

// (file name, line) → first address, from the "path:line" marks of an
// objdump listing: each mark stands before the instructions of its row.
inline std::map<std::pair<std::string, std::uint32_t>, std::uint32_t> ListingLines(const std::string& program) {
    std::ifstream in(FixturePath(program, ".lst"), std::ios::binary);
    // Takes the last part of the path and the line number: "/src/a.c:12 (discriminator 3)" gives
    // "a.c" and 12.
    const std::regex mark(R"(^\S*?([^/\s]+):(\d+)( \(discriminator \d+\))?$)");
    // An instruction line starts with its address in hex, a colon and a tab.
    const std::regex code(R"(^\s*([0-9a-f]+):\t)");
    std::map<std::pair<std::string, std::uint32_t>, std::uint32_t> rows;
    std::pair<std::string, std::uint32_t> pending;
    bool waiting = false;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, mark) && line.find('\t') == std::string::npos) {
            // A second mark before any instruction replaces the first, which then gets no row.
            pending = {m[1], static_cast<std::uint32_t>(std::stoul(m[2]))};
            waiting = true;
        } else if (waiting && std::regex_search(line, m, code)) {
            // emplace leaves an existing key alone, so a line whose code is split over several
            // places keeps the address met first.
            rows.emplace(pending, static_cast<std::uint32_t>(std::stoul(m[1], nullptr, 16)));
            // Later instructions under the same mark are passed over until the next mark.
            waiting = false;
        }
    }
    return rows;
}
