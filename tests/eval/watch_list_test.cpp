#include "symbols/watch_list.h"

#include <gtest/gtest.h>

#include <string>

#include "session.h"

namespace {

std::string WatchLine(std::size_t n) {
    char buffer[256];
    EngFormatWatch(buffer, sizeof buffer, n);
    return buffer;
}

TEST(WatchList, AddsRefusesDuplicatesAndTheSeventeenthAndDeletes) {
    std::string input = "Y\nW ?1+1\nW ?1+1\nW ? 1+1 \n";
    for (int i = 2; i <= 16; ++i) input += "W ?" + std::to_string(i) + "\n";
    input += "W ?17\nW ?(1\n";
    const std::string out = EvalSession(input);
    EXPECT_NE(out.find(">W ?1+1\n>W ?1+1\n ウォッチ指定が重複しています\n>W ? 1+1 \n ウォッチ指定が重複しています\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(">W ?17\n ウォッチの設定ができません\n"), std::string::npos) << out;
    ASSERT_EQ(g_watches.count, 16);
    EXPECT_EQ(WatchLine(0), " 1| (int )1+1 = 2 (0x2)");
    EXPECT_EQ(WatchLine(15), "16| (int )16 = 16 (0x10)");
    EXPECT_EQ(WatchLine(16), "");
}

TEST(WatchList, YRemovesTheListedWatchesAndRenumbersTheRest) {
    const std::string out = EvalSession("W ?1\nW ?2\nW ?3\nW ?4\nY 2,4\nY 5\nY x\n");
    EXPECT_NE(out.find(">Y 5\n 指定された設定がありません\n>Y x\n 指定された設定がありません\n"), std::string::npos) << out;
    ASSERT_EQ(g_watches.count, 2);
    EXPECT_EQ(WatchLine(0), " 1| (int )1 = 1 (0x1)");
    EXPECT_EQ(WatchLine(1), " 2| (int )3 = 3 (0x3)");
}

TEST(WatchList, AMemoryWatchTakesTheDumpSettings) {
    const std::string out = EvalSession("DW 3E00000,3E0000F\nW 3E00000\nW 3E00000\n");
    EXPECT_NE(out.find(">W 3E00000\n>W 3E00000\n ウォッチ指定が重複しています\n"), std::string::npos) << out;
    ASSERT_EQ(g_watches.count, 1);
    EXPECT_EQ(g_watches.entries[0].low, 0x3E00000u);
    EXPECT_EQ(g_watches.entries[0].unit, 'W');
    EXPECT_FALSE(g_watches.entries[0].IsExpression());
}

}  // namespace
