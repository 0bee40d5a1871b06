#include <gtest/gtest.h>

#include <algorithm>

#include "loader/dwarf_reader.h"
#include "loader/elf_file.h"
#include "symbols/public_symbols.h"
#include "symbols/source_modules.h"
#include "symbols/symbol_database.h"
#include "tests/loader/fixture_files.h"

namespace {

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

class LineTables : public testing::Test {
protected:
    void SetUp() override { SymInitDatabase(4); }
    // The program's line programs run into the database.
    std::int16_t RunLines(const std::string& program) {
        file_ = ReadFixture(program);
        ElfImage image;
        EXPECT_EQ(ElfParse(file_, image), ElfCheck::ok);
        const ElfSection* line = image.Find(".debug_line");
        DwarfSections s;
        if (line) s.line = line->bytes;
        const std::int16_t result = LdDwarf2Lines(s);
        SymSortIndex();
        return result;
    }
    std::vector<std::uint8_t> file_;
};

// Every row the listing shows starts a line of that file at that address,
// except where the line model keeps one line per address (the last one given).
// Optimised code's listings show every row, statements or not, several at one
// address: its line tables are checked against GDB's (gdb_lines_test.cpp).
TEST_F(LineTables, EveryListingRowOfEveryProgramIsInTheLineTables) {
    for (const auto& program : AllFixturePrograms()) {
        if (program == "demo-O0-nodebug" || program.find("-O2") != std::string::npos) continue;
        SCOPED_TRACE(program);
        SymResetDatabase();
        ASSERT_EQ(RunLines(program), 0);
        const auto listing = ListingLines(program);
        std::map<std::uint32_t, int> rowsAtAddress;
        for (const auto& [where, address] : listing) ++rowsAtAddress[address];
        int checked = 0;
        for (const auto& [where, address] : listing) {
            if (rowsAtAddress[address] > 1) continue;
            ++checked;
            std::uint16_t line = 0;
            const char* file = SymAddressToLine(address, line);
            const bool same = file && std::string(file) == Upper(where.first) && line == where.second;
            EXPECT_TRUE(same) << where.first << ":" << where.second << " at " << std::hex << address;
        }
        EXPECT_GT(checked, 10);
    }
}

TEST_F(LineTables, LineToAddressFindsTheFirstAddressOfALine) {
    ASSERT_EQ(RunLines("demo-O0"), 0);
    std::uint32_t address = 0;
    // demo.c:47 is the first row of demo.c (the listing's "../src/demo.c:47").
    EXPECT_EQ(SymLineToAddress("demo.c", 47, address), 47);
    EXPECT_EQ(address, 0x03E000ECu);
    EXPECT_EQ(SymLineToAddress("syscall.h", 41, address), 41);
    EXPECT_EQ(address, 0x03E00040u);
    EXPECT_GE(SymModuleCount(), 2);
}

}  // namespace
