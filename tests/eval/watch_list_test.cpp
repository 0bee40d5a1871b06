/*
 * Tests the watch list both through typed commands, comparing the session's transcript and the
 * resulting g_watches, and through direct calls to EngAddWatch on the synthetic program. A watch
 * is evaluated when its line is formatted, so one entry can show a value, question marks or dashes
 * as the program counter, the symbols or the run state change. The list is global, so the direct
 * test empties it before adding anything.
 */
#include "symbols/watch_list.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/run_state.h"
#include "session.h"

namespace {

// Takes an index from 0, while the text numbers from 1. An index past the last watch gives an
// empty string.
std::string WatchLine(std::size_t n) {
    char buffer[256];
    EngFormatWatch(buffer, sizeof buffer, n);
    return buffer;
}

TEST(WatchList, AddsRefusesDuplicatesAndTheSeventeenthAndDeletes) {
    std::string input = "Y\nW ?1+1\nW ?1+1\nW ? 1+1 \n";
    // The repeats of 1+1 are refused, with or without blanks around the text, so these 15 bring
    // the list to 1 + 15 = 16 entries and ?17 finds it full.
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
    // Both numbers of Y 2,4 mean positions before the deletion: 1, 2, 3, 4 becomes 1, 3.
    // Renumbering after the first removal would leave no fourth watch to delete.
    const std::string out = EvalSession("W ?1\nW ?2\nW ?3\nW ?4\nY 2,4\nY 5\nY x\n");
    EXPECT_NE(out.find(">Y 5\n 指定された設定がありません\n>Y x\n 指定された設定がありません\n"), std::string::npos)
        << out;
    ASSERT_EQ(g_watches.count, 2);
    EXPECT_EQ(WatchLine(0), " 1| (int )1 = 1 (0x1)");
    EXPECT_EQ(WatchLine(1), " 2| (int )3 = 3 (0x3)");
}

TEST(WatchList, AMemoryWatchTakesTheDumpSettings) {
    const std::string out = EvalSession("DW 3E00000,3E0000F\nW 3E00000\nW 3E00000\n");
    EXPECT_NE(out.find(">W 3E00000\n>W 3E00000\n ウォッチ指定が重複しています\n"), std::string::npos) << out;
    ASSERT_EQ(g_watches.count, 1);
    EXPECT_EQ(g_watches.entries[0].low, 0x3E00000u);
    // W names no unit itself; this one comes from the DW before it.
    EXPECT_EQ(g_watches.entries[0].unit, 'W');
    EXPECT_FALSE(g_watches.entries[0].IsExpression());
}

}  // namespace

#include "engine/messages.h"
#include "symbols/symbol_database.h"
#include "synthetic_program.h"

namespace {

// Expression watches over the program: current values, stale ones after the
// type changed, and their texts kept across a database reset.
TEST(WatchList, ExpressionWatchesShowTheirValueOrQuestionMarks) {
    synthetic::LoadSyntheticProgram();
    g_watches = WatchList{};
    // 0 means added, 1 refused. The outer blanks are dropped, so the plain pt.y further down is a
    // duplicate.
    ASSERT_EQ(EngAddWatch(kWatchFromText, " pt.y "), 0);
    ASSERT_EQ(EngAddWatch(kWatchFromText, "nosuch"), 1);
    ASSERT_EQ(EngAddWatch(kWatchFromText, "pt.y"), 1);  // the same text
    ASSERT_EQ(EngAddWatch(kWatchFromText, "pc"), 0);
    EXPECT_EQ(WatchLine(0), " 1| (int )pt.y = 2 (0x2)");
    EXPECT_EQ(WatchLine(1), " 2| (char *)pc = *00001064 \"hi\\n\\\\\"");
    // A local's watch holds only inside its function.
    ASSERT_EQ(EngAddWatch(kWatchFromText, "inner"), 0);
    EXPECT_EQ(g_watches.entries[2].low, 0x200u);
    EXPECT_EQ(g_watches.entries[2].high, 0x2FFu);
    EXPECT_EQ(g_watches.entries[0].low, 0u);
    EXPECT_EQ(g_watches.entries[0].high, 0xFFFFFFFFu);
    EXPECT_EQ(WatchLine(2), " 3| (int )inner = 333 (0x14D)");
    // The program counter is checked against the watch's range: 0x350 lies above 0x2FF, so inner
    // loses its value, while pt.y, with the full 32-bit range, keeps its own.
    synthetic::g_fake.registers[32] = 0x350;
    EXPECT_EQ(WatchLine(2), " 3| (int )inner = ????");
    EXPECT_EQ(WatchLine(0), " 1| (int )pt.y = 2 (0x2)");
    synthetic::g_fake.registers[32] = synthetic::kPc;
    // While the program runs nothing is added and values show as dashes.
    g_targetRunState = 1;
    EXPECT_EQ(EngAddWatch(kWatchFromText, "x"), 1);
    EXPECT_EQ(WatchLine(0), " 1| ----------");
    // Stopped again, so that the question marks after the reset come from the missing symbols; a
    // running program would give dashes.
    g_targetRunState = 0;
    SymResetKeepHistory();
    ASSERT_EQ(g_watches.count, 3);
    // The program is gone: the values are stale, the texts are kept.
    char buffer[256];
    EXPECT_EQ(EngFormatWatch(buffer, sizeof buffer, 0), 0);
    EXPECT_STREQ(buffer, " 1| (int )pt.y = ????");
}

}  // namespace
