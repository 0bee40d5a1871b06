/*
 * Runs monitor commands and checks what they print and what they leave in the engine's globals and
 * on the simulated board. Line executes one command line and tells whether it succeeded; Output
 * hands over the text printed since its last call, so its place among the commands matters. Engine
 * runs a function directly where no command line is used, while Bus and BoardBreaksAt look at the
 * board itself.
 */
#include "engine/command_cursor.h"
#include "engine/error_words.h"
#include "engine/key_wait.h"
#include "execution/monitor_commands.h"

#include <gtest/gtest.h>

#include <cstring>

#include "execution/syscall_files.h"
#include "support/run_fixture.h"
#include "target/link_state.h"
#include "execution/target_memory.h"

namespace {

using MonitorCommandTest = RunFixture;

TEST_F(MonitorCommandTest, PassThroughSwitchesTheLinkLogs) {
    ASSERT_TRUE(Line("& LOGON"));
    EXPECT_EQ(g_link.protocolLog, 1u);
    EXPECT_TRUE(std::filesystem::exists("LvdMon.log"));
    ASSERT_TRUE(Line("&logoff"));
    EXPECT_EQ(g_link.protocolLog, 0u);
    ASSERT_TRUE(Line("& ERROFF"));
    EXPECT_EQ(g_link.errorLog, 0u);
    ASSERT_TRUE(Line("& ERRON"));
    EXPECT_EQ(g_link.errorLog, 1u);
    EXPECT_EQ(Output(), "\n\n\n\n");
    ASSERT_TRUE(Line("NC 1,2"));  // "&nc1,2": no keyword, an empty reply
    EXPECT_EQ(Output(), "\n");
}

TEST_F(MonitorCommandTest, AloneItPromptsUntilALineAmpersand) {
    const char* keys = "LOGON\r\r&\r";
    bool ended = false;
    Engine([&] {
        ConFeedKeys(keys, 1);
        std::strcpy(g_inputLine.data(), "&");
        BrdCmdMonitor();
        // Reached only if BrdCmdMonitor returns, so it proves that the "&" line ended the prompt
        // loop.
        ended = true;
    });
    EXPECT_TRUE(ended);
    EXPECT_EQ(g_link.protocolLog, 1u);
    // A lone CR asks the monitor for its ROM information.
    EXPECT_EQ(Output(), "\n#LOGON\n#\nV850E/MS1 simulated board\nROM: v850sim monitor 1.0 (virtual)\n#&");
}

TEST_F(MonitorCommandTest, FeaturesThisBoardLacks) {
    for (const char* line : {"PROF", "RTM", "%ZOL", "RTC", "CPR"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(Line(line));
        EXPECT_EQ(Output(), "\n コマンド エラー");
        EXPECT_EQ(g_engineError, 0);
    }
}

TEST_F(MonitorCommandTest, ResetReconnectsAfterTheLinkWasLost) {
    ASSERT_TRUE(Line("T"));
    link_.Close();  // the line to the board is gone: the next step fails
    // The result is ignored; the failure is read from g_link.lastError, which RESET must bring
    // back to 0.
    Line("T");
    EXPECT_NE(g_link.lastError, 0);
    board_.PowerCycle();
    ASSERT_TRUE(Line("RESET")) << Output();
    EXPECT_EQ(g_link.lastError, 0);
    EXPECT_EQ(Pc(), kRam);
    ASSERT_TRUE(Line("T 2"));
    EXPECT_EQ(Pc(), kRam + 4);
}

TEST_F(MonitorCommandTest, InitForgetsBreakPointsTheEntryAndTheHostFiles) {
    // SYSC refuses an entry address that holds no NOP, so one is placed there first.
    Poke16(kRam + 0x100, {kNop});
    ASSERT_TRUE(Line("BP 3e00102"));
    ASSERT_TRUE(Line("SYSC 3e00100"));
    WriteFile("f.bin", "x");
    ASSERT_GE(SyscOpenFile("f.bin", 0, 0), 0);
    // Set by hand to a nonzero value, so that the 0 expected below can only come from INIT.
    g_stepUnit = 2;
    ASSERT_TRUE(Line("INIT")) << Output();
    EXPECT_EQ(g_breaks.count, 0);
    EXPECT_EQ(g_syscEntry, 0u);
    EXPECT_EQ(SyscOpenFileCount(), 0);
    EXPECT_EQ(g_stepUnit, 0);
    EXPECT_EQ(BoardBreaksAt(kRam + 0x102), 0);
}

TEST_F(MonitorCommandTest, OverlappingMovesKeepTheData) {
    std::vector<uint8_t> bytes(600);
    // A shift by 100 or 50 bytes changes each value (100 * 7 mod 256 is 188, 50 * 7 mod 256 is
    // 94), so a misplaced copy can't pass unseen.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    Bus().Load(kRam, bytes);
    // Upward over itself: copy from the end.
    Engine([] { MemMoveBlock(kRam + 100 + 599, kRam + 599, 600, true); });
    for (std::size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(Bus().Read8(kRam + 100 + i), bytes[i]) << i;
    // Downward over itself: copy from the start.
    Engine([] { MemMoveBlock(kRam + 50, kRam + 100, 600, false); });
    for (std::size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(Bus().Read8(kRam + 50 + i), bytes[i]) << i;
    EXPECT_TRUE(MemIs20BitAddress(0xFFFFF));
    EXPECT_FALSE(MemIs20BitAddress(0x100000));
}

}  // namespace
