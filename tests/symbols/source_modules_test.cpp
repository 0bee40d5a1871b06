/*
 * Checks how modules and their line records are built and then looked up by name, line or address.
 * A module is opened with SymBeginModule, filled with SymAddLine and closed with SymEndModule;
 * SymSortIndex then sorts the records and gives the module its offset index, and the line and
 * address tests call it before they ask. The records live in a global database, which the fixture
 * sets up anew for each test. The last test covers path splitting alone and needs no database.
 */
#include "symbols/source_modules.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/options.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "symbols/public_symbols.h"
#include "store/string_pool.h"
#include "symbols/symbol_database.h"

namespace {

class SourceModules : public ::testing::Test {
protected:
    void SetUp() override {
        SymInitDatabase(4);
        g_engineOptions.sourceExtension = ".C";
        g_engineOptions.shortModuleNames = 0;
    }

    // Returns void because gtest's ASSERT macros need that; a failed step leaves this helper, not
    // the calling test.
    static void Module(const char* name, std::vector<std::pair<std::uint32_t, std::uint32_t>> lines) {
        ASSERT_EQ(SymBeginModule(name, ""), 0);
        for (auto [line, address] : lines) ASSERT_EQ(SymAddLine(line, address), 0);
        SymEndModule();
    }

    static std::vector<std::pair<std::uint32_t, std::uint32_t>> Lines(const SourceModule& m) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> lines;
        for (std::uint32_t i = 0; i < m.lineCount; ++i) {
            const LineRecord* r = SymLineRecord(m, i);
            lines.emplace_back(r->line, r->address);
        }
        return lines;
    }
};

using LineList = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

TEST_F(SourceModules, RepeatedLinesAndAddressesMakeOneRecordEach) {
    Module("src/main.c", {{10, 0x100}, {10, 0x104}, {11, 0x104}});
    const SourceModule* m = SymModuleRecord(0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Lines(*m), (LineList{{10, 0x100}, {11, 0x104}}));
    char name[256];
    SymNameText(m->name, name);
    EXPECT_STREQ(name, "MAIN.C");  // the file-name part, in capitals
    EXPECT_EQ(m->span, 4u);
}

TEST_F(SourceModules, LineToAddressTakesTheNearestFollowingLineAndChainsOnce) {
    Module("main.c", {{10, 0x100}, {11, 0x110}, {15, 0x120}, {11, 0x130}, {16, 0x134}, {11, 0x140}});
    SymSortIndex();
    std::uint32_t address = 0;
    EXPECT_EQ(SymLineToAddress("main.c", 12, address), 15);
    EXPECT_EQ(address, 0x120u);
    EXPECT_EQ(SymLineToAddress("main.c", 17, address), kSymNoLine);
    EXPECT_EQ(SymLineToAddress("other.c", 10, address), kSymNoLine);

    ASSERT_EQ(SymLineToAddress("MAIN.C", 11, address), 11);
    EXPECT_EQ(address, 0x110u);
    const SourceModule& m = *SymModuleRecord(0);
    std::vector<std::uint32_t> chain;
    for (std::uint32_t i = SymLineFirstChained(); i != kSymLineChainEnd; i = SymLineRecord(m, i)->sameLine) {
        chain.push_back(SymLineRecord(m, i)->address);
    }
    EXPECT_EQ(chain, (std::vector<std::uint32_t>{0x130, 0x140}));
    // Asked again: the chain built the first time is taken as it is.
    SymLineRecord(m, 3)->sameLine = kSymLineChainEnd;
    // Record 3 no longer leads to record 5. Were the chain built again by this call, the link
    // would be back.
    ASSERT_EQ(SymLineToAddress("MAIN.C", 11, address), 11);
    EXPECT_EQ(SymLineFirstChained(), 3u);
    EXPECT_EQ(SymLineRecord(m, 3)->sameLine, kSymLineChainEnd);
}

TEST_F(SourceModules, ExactEnclosingAndFollowingAddressLookups) {
    Module("a.c", {{1, 0x100}, {2, 0x108}, {3, 0x110}});
    Module("b.c", {{7, 0x200}, {8, 0x220}});
    SymSortIndex();
    std::uint16_t line = 0;
    EXPECT_STREQ(SymAddressToLine(0x108, line), "A.C");
    EXPECT_EQ(line, 2);
    EXPECT_EQ(SymAddressToLine(0x10C, line), nullptr);
    std::uint32_t module = 0;
    std::uint32_t record = 0;
    ASSERT_TRUE(SymNearestFollowingLine(module, record));
    EXPECT_EQ(module, 0u);
    EXPECT_EQ(record, 2u);
    EXPECT_STREQ(SymAddressToSource(0x10C, line), "A.C");
    EXPECT_EQ(line, 2);
    EXPECT_STREQ(SymAddressToSource(0x21F, line), "B.C");
    EXPECT_EQ(line, 7);
    EXPECT_EQ(SymAddressToSource(0x180, line), nullptr);  // between the modules
    EXPECT_EQ(SymAddressToLine(0x300, line), nullptr);
    EXPECT_FALSE(SymNearestFollowingLine(module, record));
}

TEST_F(SourceModules, LinesAddedOutOfOrderAreSortedWhenFinished) {
    Module("main.c", {{3, 0x120}, {1, 0x100}, {2, 0x110}});
    EXPECT_TRUE(SymModulesNeedFinishing());
    SymSortIndex();
    EXPECT_FALSE(SymModulesNeedFinishing());
    const SourceModule& m = *SymModuleRecord(0);
    EXPECT_EQ(Lines(m), (LineList{{1, 0x100}, {2, 0x110}, {3, 0x120}}));
    EXPECT_EQ(m.unsorted, 0);
    EXPECT_NE(m.offsetIndex, 0u);
}

TEST_F(SourceModules, ANameWithoutExtensionPrefersTheDefaultExtension) {
    Module("main.h", {{1, 0x100}});
    Module("main.c", {{1, 0x200}});
    Module("mainx.c", {{1, 0x300}});
    bool withoutExtension = false;
    // main.h was added first, yet the default extension .C decides for record 1. mainx.c shows
    // that a longer name with the same start is no match.
    const SourceModule* found = SymFindModule("MAIN", 0, &withoutExtension);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(withoutExtension);
    EXPECT_EQ(found, SymModuleRecord(1));
    EXPECT_EQ(SymFindModule("main.h", 0, &withoutExtension), SymModuleRecord(0));
    EXPECT_FALSE(withoutExtension);
    std::uint32_t address = 0;
    EXPECT_EQ(SymLineToAddress("MAIN", 1, address), 1);
    EXPECT_EQ(address, 0x200u);
    g_engineOptions.sourceExtension = ".H";
    EXPECT_EQ(SymFindModule("main", 0), SymModuleRecord(0));
    EXPECT_EQ(SymFindModule("mai", 0), nullptr);
}

TEST_F(SourceModules, ASecondBeginOfAFileAppendsToIt) {
    Module("main.c", {{1, 0x100}});
    Module("util.c", {{5, 0x400}});
    // Letter case does not count, so this is main.c again; its line goes into record 0 although
    // util.c was opened in between.
    Module("MAIN.C", {{2, 0x104}});
    EXPECT_EQ(SymModuleCount(), 2);
    EXPECT_EQ(Lines(*SymModuleRecord(0)), (LineList{{1, 0x100}, {2, 0x104}}));
}

TEST_F(SourceModules, DirectoryOptionKeepsTheDirectoryAndComparesTheTail) {
    g_engineOptions.shortModuleNames = 1;
    ASSERT_EQ(SymBeginModule("main.c", "/home/src"), 0);
    char name[256];
    SymNameText(SymModuleRecord(0)->name, name);
    EXPECT_STREQ(name, "\\HOME\\SRC\\MAIN.C");
    EXPECT_EQ(SymFindModule("main.c", 0), SymModuleRecord(0));
    g_engineOptions.shortModuleNames = 0;
}

TEST_F(SourceModules, LineNumbersThatCannotBeStoredAreRefused) {
    ASSERT_EQ(SymBeginModule("main.c", ""), 0);
    EXPECT_EQ(SymAddLine(0xFFFF, 0x100), kSymLineRefused);
    // 0x12345 does not fit into 16 bits and would be cut to 0x2345. The highest number taken here
    // is 0xFFFE.
    EXPECT_EQ(SymAddLine(0x12345, 0x100), kSymLineRefused);
    EXPECT_EQ(SymAddLine(0xFFFE, 0x100), 0);
    EXPECT_EQ(SymModuleRecord(0)->lineCount, 1u);
}

TEST_F(SourceModules, AModuleHoldsAtMost400LinePages) {
    ASSERT_EQ(SymBeginModule("big.c", ""), 0);
    int result = 0;
    // n counts the lines accepted. The remainder keeps the line numbers below 0xFFFF, which would
    // be refused, and the rising address goes with a new line number each time, so no pair is
    // dropped as a repeat.
    std::uint32_t n = 0;
    while ((result = SymAddLine(n % 60000, n * 2)) == 0) ++n;
    EXPECT_EQ(result, 1);
    EXPECT_EQ(n, 400u * kSymLinesPerLinePage);
}

TEST_F(SourceModules, AFullPoolAbandonsOnlyTheFinishingCommand) {
    Module("main.c", {{1, 0x100}});
    // Fill the pool so the offset index cannot be reserved.
    while (SymPoolAlloc(30000, nullptr) != 0) {}
    // Single bytes use up what the large blocks left over.
    while (SymPoolAlloc(1, nullptr) != 0) {}
    EXPECT_FALSE(EngCallBracketed([] { SymFinishModules(); }));
    EXPECT_EQ(g_engineKeyInput.errorWord, 45 + 1);
    g_engineKeyInput.errorWord = 0;
    // The abandoned attempt still counts as finished. The module stays without an offset index,
    // and the address lookup below works all the same.
    EXPECT_FALSE(SymModulesNeedFinishing());
    EXPECT_EQ(SymModuleRecord(0)->offsetIndex, 0u);
    std::uint16_t line = 0;
    EXPECT_STREQ(SymAddressToLine(0x100, line), "MAIN.C");
}

TEST(SrcPathTail, TakesThePartAfterTheLastSeparator) {
    EXPECT_EQ(SrcPathTail("c:\\src\\main.c"), "main.c");
    EXPECT_EQ(SrcPathTail("/a/b/util.c"), "util.c");
    EXPECT_EQ(SrcPathTail("d:x.c"), "x.c");
    EXPECT_EQ(SrcPathTail("plain.c"), "plain.c");
    EXPECT_EQ(SrcPathTail("dir/"), "");
    // "\x95\x5C" is one Shift-JIS character whose second byte is '\'.
    EXPECT_EQ(SrcPathTail("a/\x95\x5C.c"), "\x95\x5C.c");
}

}  // namespace
