// The line tables of the fixture programs against GDB's view of them: every
// line GDB can break on is found at GDB's first address, a line with no
// statement row is found nowhere, and every stop of GDB's step and next walks
// is named by GDB's line.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "loader/dwarf_reader.h"
#include "loader/elf_file.h"
#include "symbols/public_symbols.h"
#include "symbols/source_modules.h"
#include "symbols/symbol_database.h"
#include "tests/loader/fixture_files.h"

namespace {

const std::string kGdb = std::string(VELDRAN_TEST_DATA) + "/sim/gdb/";

std::vector<std::vector<std::string>> Rows(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream s(line);
        for (std::string f; std::getline(s, f, '\t');) fields.push_back(f);
        rows.push_back(fields);
    }
    return rows;
}

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

class GdbLines : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        SymInitDatabase(4);
        SymResetDatabase();
        file_ = ReadFixture(GetParam());
        ElfImage image;
        ASSERT_EQ(ElfParse(file_, image), ElfCheck::ok);
        DwarfSections s;
        if (const ElfSection* line = image.Find(".debug_line")) s.line = line->bytes;
        ASSERT_EQ(LdDwarf2Lines(s), 0);
        SymSortIndex();
    }
    std::vector<std::uint8_t> file_;
};

TEST_P(GdbLines, EveryBreakableLineIsFoundAtGdbsFirstAddress) {
    int lines = 0, found = 0;
    for (const auto& row : Rows(kGdb + GetParam() + "-lines.out")) {
        const std::string& file = row[0];
        const auto line = static_cast<std::uint32_t>(std::stoul(row[1]));
        std::uint32_t address = 0;
        const std::uint16_t got = SymLineToAddress(file, line, address);
        if (row[4] == "-") {
            // No statement row: the line is not found, a later one is.
            EXPECT_NE(got, line) << file << ":" << line;
            continue;
        }
        // GDB puts it on another line, or past the prologue of a function
        // that is one line at -O0 (a break point by line is on the line's
        // first address, as by name on the function's first instruction).
        if (row[2] == "-" || row[2].substr(0, 10) != row[4].substr(0, 10)) continue;
        ++lines;
        const auto want = static_cast<std::uint32_t>(std::stoul(row[2], nullptr, 16));
        const bool same = got == line && address == want;
        found += same;
        EXPECT_TRUE(same) << file << ":" << line << " at " << std::hex << address << ", GDB " << want;
    }
    std::printf("%s: %d of %d breakable lines at GDB's first address\n", GetParam(), found, lines);
}

TEST_P(GdbLines, EveryStopOfGdbsWalksIsNamedByGdbsLine) {
    int stops = 0, same = 0;
    for (const char* walk : {"-step.out", "-next.out"}) {
        for (const auto& row : Rows(kGdb + GetParam() + walk)) {
            if (row[3] == "-") continue;
            ++stops;
            const auto pc = static_cast<std::uint32_t>(std::stoul(row[2], nullptr, 16));
            std::uint16_t line = 0;
            const char* file = SymAddressToSource(pc, line);
            const std::string got = file ? std::string(file) + ":" + std::to_string(line) : "-";
            same += got == Upper(row[3]);
            EXPECT_EQ(got, Upper(row[3])) << walk << " stop " << row[0] << " at " << row[2];
        }
    }
    std::printf("%s: %d of %d stops named by GDB's line\n", GetParam(), same, stops);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GdbLines,
                         testing::Values("calls-O0", "demo-O0", "types-O0", "calls-O2", "demo-O2", "isr-O2", "multi-O2",
                                         "sjis-O2", "sysio-O2", "types-O2"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
