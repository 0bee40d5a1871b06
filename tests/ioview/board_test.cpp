// The shipped definition file with the real engine on the in-process board:
// the values come from the board's live registers.
#include <gtest/gtest.h>

#include <string>

#include "engine/request.h"
#include "engine/run_state.h"
#include "ioview/core/io_database.h"
#include "ioview/core/io_guarded.h"
#include "execution/target_config.h"
#include "ioview/core/io_pane.h"
#include "ioview/core/io_pane_input.h"
#include "ioview/core/io_parser.h"
#include "ioview/core/io_tree.h"
#include "ioview/core/io_viewer.h"
#include "sim/memory_map.h"
#include "support/session.h"

namespace {

// Drives the pane's show, read and write calls against a simulated board and checks both sides:
// what the viewer holds in g_ioViewer.shown, and what the bus or a device register holds
// afterwards. Each test starts from a fresh viewer and newly loaded definitions, then picks a
// register by name with ShowEntry, because IoPaneRead and IoPaneWrite act on the shown entry.
// Error word and run state are globals, so the test that sets them also puts them back.
class IoBoardTest : public testing::Test {
protected:
    void SetUp() override {
        // The shipped file, as the build installs it beside the program.
        IoSetProgramDirectory(VELDRAN_BIN_DIR);
        g_ioViewer = IoViewer{};
        // The result counts list lines, not entries: entry 4 exists and is used below, but a
        // closed group keeps its members out of the count.
        ASSERT_EQ(IoLoadDefinitions(), 3u);
    }
    void TearDown() override { IoCloseDefinitions(); }

    // Puts the list's cursor on the entry of that name, as the window does.
    void ShowEntry(const std::string& name) {
        for (std::uint32_t i = 1; i <= IoDbLastEntry(); ++i) {
            std::array<char, 200> text{};
            if (name != IoPoolString(IoEntryByIndex(i)->nameRef, text)) continue;
            std::uint32_t line = 0;
            // Showing takes a line of the list, so the groups around the entry are opened first
            // and its line number is known only afterwards.
            IoRevealEntry(i, line);
            ASSERT_TRUE(IoShowCursorEntry(line));
            return;
        }
        FAIL() << name;
    }
    v850sim::Bus& Bus() { return session_.Board().GetBus(); }

    Session session_;
};

TEST_F(IoBoardTest, EveryEntryOfTheShippedFileParses) {
    EXPECT_EQ(g_targetConfig.cpuCode, 20u);
    for (std::uint32_t i = 1; i <= IoDbLastEntry(); ++i) {
        if (!(IoEntryByIndex(i)->flags & kIoGroup)) {
            EXPECT_EQ(IoParseEntryDetails(i, true), 0) << i;
        }
    }
    EXPECT_EQ(IoPaneErrorText(), "");
}

TEST_F(IoBoardTest, TheLatchKeepsItsBitsUntilReadExplicitly) {
    Bus().Write32(v850sim::kIoLatch, 0x81);
    ShowEntry("LATCH");
    ShowEntry("FRC");
    // Coming back from another entry must not read either: the bits would be lost and the explicit
    // read below would give 0.
    ShowEntry("LATCH");
    EXPECT_TRUE(g_ioViewer.shown.flags & kIoValueInvalid);
    IoPaneRedraw(true);
    EXPECT_EQ(IoThePane()->grid.RowText(4), "  Bit 31          : ???");
    // RD reads it, which clears it on the board.
    IoPaneRead();
    EXPECT_EQ(g_ioViewer.shown.value, 0x81u);
    EXPECT_FALSE(g_ioViewer.shown.flags & kIoValueInvalid);
    IoPaneRead();
    EXPECT_EQ(g_ioViewer.shown.value, 0u);
}

TEST_F(IoBoardTest, AShownLatchLeavesItsBitsForAPortRead) {
    Bus().Write32(v850sim::kIoLatch, 0x6);
    ShowEntry("LATCH");
    // The port read would not find 06 had showing the register already consumed the bits.
    const std::string out = Session::Text(session_.Type("PID 3FFF104"));
    EXPECT_NE(out.find("06"), std::string::npos) << out;
}

TEST_F(IoBoardTest, TheCounterGrowsAtEachReadAndOnlyThen) {
    ShowEntry("FRC");
    const std::uint32_t first = g_ioViewer.shown.value;
    ShowEntry("FRC");
    EXPECT_EQ(g_ioViewer.shown.value, first);
    IoPaneRead();
    const std::uint32_t second = g_ioViewer.shown.value;
    IoPaneRead();
    EXPECT_GT(second, first);
    EXPECT_GT(g_ioViewer.shown.value, second);
    // A register without a size reads nothing from the board.
    EXPECT_EQ(IoDbReadValue(v850sim::kIoFreeRunCounter, 0), 0u);
    IoPaneRead();
    // Two pane reads since second was taken give second + 2, so the call with size 0 did not
    // advance the counter.
    EXPECT_EQ(g_ioViewer.shown.value, second + 2);
}

TEST_F(IoBoardTest, NoReadWhileAnErrorWaitsOrTheTargetRuns) {
    ShowEntry("FRC");
    const std::uint32_t first = g_ioViewer.shown.value;
    g_engineKeyInput.errorWord = 35;
    EXPECT_EQ(IoReadValue(v850sim::kIoFreeRunCounter, 4), 0u);
    g_engineKeyInput.errorWord = 0;
    g_targetRunState = kRunFree;
    IoPaneRead();
    EXPECT_TRUE(g_ioViewer.shown.flags & kIoValueInvalid);
    g_targetRunState = kRunStopped;
    IoPaneRead();
    // This read gives first + 1, so the two refused ones, with error word 35 and with the target
    // running, left the counter untouched.
    EXPECT_EQ(g_ioViewer.shown.value, first + 1);
}

TEST_F(IoBoardTest, ADualAddressRegisterIsWrittenToBoth) {
    ShowEntry("CTL1");
    EXPECT_EQ(g_ioViewer.shown.address, 0x03FFF210u);
    EXPECT_EQ(g_ioViewer.shown.address2, 0x03FFF214u);
    g_ioViewer.shown.value = 0xBEEF;
    IoPaneWrite();
    EXPECT_EQ(Bus().Read16(0x03FFF210), 0xBEEFu);
    EXPECT_EQ(Bus().Read16(0x03FFF214), 0xBEEFu);
    // One address: written, then read back.
    ShowEntry("DATA0");
    g_ioViewer.shown.value = 0x1234;
    IoPaneWrite();
    EXPECT_EQ(Bus().Read16(0x03FFF300), 0x1234u);
}

TEST_F(IoBoardTest, AProgramLoadLeavesTheTreeIntact) {
    std::uint32_t line = 0;
    IoRevealEntry(4, line);
    const std::uint32_t lines = IoDbLineCount();
    session_.Type("L " + std::string(VELDRAN_TEST_DATA) + "/sim/build/demo-O2.elf");
    EXPECT_EQ(IoDbLineCount(), lines);
    std::array<char, 200> name{};
    // The name shows that the entry's pool reference still leads to the same string after the
    // load.
    EXPECT_STREQ(IoPoolString(IoEntryByIndex(4)->nameRef, name), "STORE");
    ShowEntry("CTL0");
    IoPaneRedraw(true);
    EXPECT_EQ(IoThePane()->grid.RowText(0), " Control register 0 (CTL0)           RRRR RRRR");
}

}  // namespace
