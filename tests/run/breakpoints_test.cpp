/*
 * Runs the break point commands as typed lines and checks three things against each other: the
 * table in g_breaks, the breaks set on the board, and the text that comes out. A command typed
 * through Line changes the table, and ExpectBoardFollowsTable then confirms that the board was
 * changed with it. Commands and listings number the break points from 1, while g_breaks.record
 * starts at 0. Output is emptied between steps, so that each comparison sees only the text of its
 * own command.
 */
#include "engine/side_words.h"
#include "execution/breakpoints.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/run_state.h"
#include "support/run_fixture.h"
#include "store/string_pool.h"
#include "symbols/symbol_database.h"

namespace {

class BreakPointTest : public RunFixture {
protected:
    // Break points at 0x03E00100, 0x03E00110, ... (n of them).
    void SetSome(int n) {
        for (int i = 0; i < n; ++i) {
            // The offset is written in decimal digits but read as hexadecimal: i = 1 gives the
            // text 3e00110, and i = 14 gives 3e00240. The addresses are thus 0x10 apart. A failed
            // assertion leaves only this helper, and the test itself goes on.
            ASSERT_TRUE(Line(("BP 3e00" + std::to_string(100 + 10 * i)).c_str())) << Output();
        }
        Output();
    }
    // One word for each record in table order: the offset from kRam divided by 16, in decimal,
    // then E or D. An enabled break point at 0x03E00100 reads 16E, a disabled one at 0x03E00120
    // reads 18D.
    static std::string Addresses() {
        std::string text;
        for (int i = 0; i < g_breaks.count; ++i) {
            const BreakPoint& b = g_breaks.record[i];
            text += std::to_string((b.address - kRam) >> 4) + (b.state == kBreakEnabled ? "E" : "D") + " ";
        }
        return text;
    }
    // Every enabled record has exactly one board break, and nothing else has.
    static void ExpectBoardFollowsTable() {
        int enabled = 0;
        for (int i = 0; i < g_breaks.count; ++i) {
            const BreakPoint& b = g_breaks.record[i];
            EXPECT_EQ(BoardBreaksAt(b.address), b.state == kBreakEnabled ? 1 : 0) << std::hex << b.address;
            enabled += b.state == kBreakEnabled;
        }
        // The loop above looks only at addresses in the table. Counting all user breaks on the
        // board also finds one left behind at an address whose record was deleted.
        int onBoard = 0;
        for (const TrapEntry& e : g_link.breaks) onBoard += e.kind == kTrapUser;
        EXPECT_EQ(onBoard, enabled);
    }
};

TEST_F(BreakPointTest, PassCountThreeStopsOnTheThirdHit) {
    Poke16(kRam + 0x100, {kAdd1R10, kBrMinus2});
    // The run starts on the branch, so the program reaches the break point by jumping to it and
    // the first arrival counts as a hit. The add has then run once before the second hit and twice
    // before the third.
    Pc() = kRam + 0x102;
    Reg(10) = 0;
    ASSERT_TRUE(Line("BP 3e00100,3"));
    GoFree();
    EXPECT_EQ(g_targetRunState, kRunStopped);
    EXPECT_EQ(Pc(), kRam + 0x100);
    EXPECT_EQ(Reg(10), 2u);  // two passes ran the add, the third hit stopped before it
    EXPECT_EQ(Status(), "ﾌﾞﾚｰｸ No.= 1");
    // The count has run down from 3 and stays at 1, the value that stops at every hit.
    EXPECT_EQ(g_breaks.record[0].passCount, 1);
    EXPECT_EQ(g_pendingBreakCommand, 1);  // its (empty) command is the next input
    // From then on it stops at every hit; an attached command comes next.
    g_pendingBreakCommand = 0;
    // The next stop gives the same status text, so the old message is cleared to keep it from
    // passing for the new one.
    g_messageBuffer.fill(0);
    ASSERT_TRUE(Line("BP 3e00100,1,R PC"));
    // The program stands on the break point itself. The instruction there has to run before the
    // break can stop it again: the add makes the register 3, the branch returns, and the stop
    // comes at once.
    ASSERT_TRUE(Line("G ,/W")) << Output();
    EXPECT_EQ(Reg(10), 3u);
    EXPECT_EQ(Status(), "ﾌﾞﾚｰｸ No.= 1");
    EXPECT_EQ(g_pendingBreakCommand, 1);
    EXPECT_STREQ(BrkCommandText(g_pendingBreakCommand), "R PC");
    g_pendingBreakCommand = 0;
    ExpectBoardFollowsTable();
}

TEST_F(BreakPointTest, ClearRenumbersAndListingShowsTheTable) {
    SetSome(4);
    // Both numbers refer to the table as it was before the command. If record 2 were removed and
    // the rest renumbered first, there would be no 4 left to delete.
    ASSERT_TRUE(Line("BC 2,4"));
    EXPECT_EQ(Addresses(), "16E 18E ");
    ExpectBoardFollowsTable();
    // A second BP at an address replaces its record and moves it to the end.
    ASSERT_TRUE(Line("BP 3e00100,5,R PC"));
    EXPECT_EQ(Addresses(), "18E 16E ");
    ASSERT_TRUE(Line("BD 1"));
    Output();
    ASSERT_TRUE(Line("BP"));
    const std::string gap(17, ' ');
    EXPECT_EQ(Output(),
              "\nNO E/D Address\t      Pass\t\t    Command"
              "\n 1  D  03E00120          1" +
                  gap + ": " + "\n 2  E  03E00100          5" + gap + ": R PC");
    char line[128];
    BrkWindowLine(line, sizeof line, 0);
    EXPECT_STREQ(line, " NO E/D Address                   Pass  Command");
    BrkWindowLine(line, sizeof line, 2);
    EXPECT_EQ(std::string(line), "  2  E  03E00100" + gap + "    5 :R PC");
    EXPECT_EQ(BrkWindowLineCount(), 3);
    ExpectBoardFollowsTable();
    // An empty count keeps 1; a count of 0 deletes the break point at the address.
    ASSERT_TRUE(Line("BP 3e00140,,X 1"));
    EXPECT_EQ(g_breaks.record[2].passCount, 1);
    EXPECT_STREQ(BrkCommandText(3), "X 1");
    ASSERT_TRUE(Line("BP 3e00120,0"));
    EXPECT_EQ(Addresses(), "16E 20E ");
    ExpectBoardFollowsTable();
}

TEST_F(BreakPointTest, SaveAndReloadKeepStatesCountsAndCommands) {
    SetSome(2);
    ASSERT_TRUE(Line("BP 3e00130,10,R PC"));  // the count is decimal
    EXPECT_EQ(g_breaks.record[2].passCount, 10);
    ASSERT_TRUE(Line("BD 1"));
    ASSERT_TRUE(Line("BS"));
    EXPECT_EQ(Output(), "\nSave Break Point");
    // Clearing removes the live records but leaves the saved ones, which the reload below depends
    // on.
    ASSERT_TRUE(Line("BC *"));
    EXPECT_EQ(g_breaks.count, 0);
    ExpectBoardFollowsTable();
    ASSERT_TRUE(Line("BL")) << Output();
    // Record 1 comes back disabled, so the board must get breaks for the other two only.
    EXPECT_EQ(Addresses(), "16D 17E 19E ");
    EXPECT_EQ(g_breaks.record[2].passCount, 10);
    EXPECT_STREQ(BrkCommandText(3), "R PC");
    ExpectBoardFollowsTable();
}

TEST_F(BreakPointTest, LimitsAndBadNumbers) {
    SetSome(15);
    EXPECT_FALSE(Line("BP 3e00300"));
    EXPECT_EQ(Output(), "\n ﾌﾞﾚｰｸﾎﾟｲﾝﾄが設定できません（最大15ポイント）");
    EXPECT_EQ(g_breaks.count, 15);
    EXPECT_EQ(BoardBreaksAt(kRam + 0x300), 0);
    ASSERT_TRUE(Line("BC *"));
    SetSome(4);
    // Seventeen numbers, each naming a break point that exists, so the length of the list is the
    // only reason to refuse it.
    std::string seventeen = "BE 1";
    for (int i = 0; i < 16; ++i) seventeen += ",1";
    // A list is checked as a whole before anything is done: in BC 1,9 the 1 is valid, yet the
    // count stays at 4.
    for (const char* bad : {"BE 0", "BD 5", "BC 1,9", seventeen.c_str()}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Line(bad));
        EXPECT_EQ(Output(), "\n 指定された設定がありません");
        EXPECT_EQ(g_breaks.count, 4);
        ExpectBoardFollowsTable();
    }
    // Text after the list is refused, and nothing changes.
    for (const char* bad : {"BD 1 2", "BE * 3", "BC 1,2 x"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Line(bad));
        EXPECT_EQ(Output(), "\n コマンドのフォーマットが不正です");
        EXPECT_EQ(g_breaks.count, 4);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(g_breaks.record[i].state, kBreakEnabled);
        ExpectBoardFollowsTable();
    }
    // 70000 is more than 16 bits can hold, and is refused as a bad value rather than cut down.
    EXPECT_FALSE(Line("BP 3e00100,70000"));
    EXPECT_EQ(Output(), "\n データ指定が誤りです");
}

TEST_F(BreakPointTest, CommandsSurviveAResetOfTheSymbolStore) {
    ASSERT_TRUE(Line("BP 3e00100,1,R PC"));
    ASSERT_TRUE(Line("BS"));
    // A keeper taking its text back first moves everything after it.
    SymAddResetKeeper({[] {}, [] { SymStoreText(5, reinterpret_cast<const uint8_t*>("other")); }});
    SymResetKeepHistory();
    EXPECT_STREQ(BrkCommandText(1), "R PC");
    // The saved set has command texts of its own, so it is cleared and reloaded to show that those
    // survived the reset as well as the live ones.
    ASSERT_TRUE(Line("BC *"));
    ASSERT_TRUE(Line("BL"));
    EXPECT_STREQ(BrkCommandText(1), "R PC");
}

TEST_F(BreakPointTest, RefusedWhileTheProgramRuns) {
    // A branch to itself never ends, so the target is sure to be still running while the commands
    // are tried.
    Poke16(kRam, {kBrSelf});
    ASSERT_TRUE(Line("G"));
    Output();
    for (const char* refused : {"BP 3e00100", "BE *", "BC *", "SYSC"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(Line(refused));
        EXPECT_EQ(Output(), "\n ターゲット実行中は使用できません");
    }
    ASSERT_TRUE(Line("BP"));  // the listing is allowed
    Output();
    EXPECT_FALSE(Line("G"));
    EXPECT_EQ(Output(), "\n ターゲット実行中は使用できません");
    // ESC asks for the stop, and the poll then takes notice of it, so that the test ends with the
    // target at rest.
    ASSERT_TRUE(Line("ESC"));
    EXPECT_TRUE(PollFreeRun());
}

}  // namespace
