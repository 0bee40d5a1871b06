// The engine's side of the code windows' events on the in-process board:
// clicks, double clicks, the display switch, the cursor-line mark and the
// pane's scroll position.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/pending.h"
#include "engine/request.h"
#include "engine/run_state.h"
#include "engine/textscreen.h"
#include "execution/breakpoints.h"
#include "execution/code_view.h"
#include "support/fixture_stop.h"
#include "support/session.h"
#include "symbols/source_files.h"
#include "symbols/value_command.h"

namespace {

class CodeWindowEvents : public testing::Test {
protected:
    void SetUp() override {
        StopAt(s, "demo-O0", ".demo.c:115");
        // A failed ASSERT here keeps the test body from running on the wrong mode or without a PC
        // row.
        ASSERT_EQ(g_codeView.mode, kCodeSource);
        ASSERT_NE(g_codeView.pcRow, 0);
        s.Errors();
    }
    // A code row other than the PC's whose line has a word, and the cell of
    // the word's first character.
    void WordCell(uint16_t& column, uint16_t& row) const {
        // The reference parameters serve as loop variable and result: on return `row` is the row
        // found. The PC's row is skipped before its line is fetched, and a successful fetch leaves
        // the text in g_srcLine.
        for (row = ConCodeFirstRow(); row < ConCodeEndRow(); ++row) {
            g_srcOutputMode = kSrcFetch;
            if (row == g_codeView.pcRow || !SrcShowLine(g_codeView.file, g_codeView.rowPosition[row])) continue;
            for (uint16_t i = 0; g_srcLine[i]; ++i) {
                if (std::isalpha(static_cast<unsigned char>(g_srcLine[i]))) {
                    // Text begins at screen column 5, after the line number. Index 4 with no
                    // horizontal scroll gives column 9; a scroll of 2 gives 7.
                    column = static_cast<uint16_t>(5 + i - g_codeView.hscroll);
                    return;
                }
            }
        }
        // FAIL returns from the function it stands in and so needs a void one, which is why the
        // cell comes back through references.
        FAIL() << "no code row with a word";
    }
    // The click cell and the window kind must be in the shared words before Event hands the event
    // to the engine.
    void Click(uint16_t event, uint16_t column, uint16_t row) {
        g_engineShared.clickColumn = column;
        g_engineShared.clickRow = row;
        g_engineKeyInput.eventWindow = kWindowKindCode;
        s.Event(event);
    }
    uint8_t Attr(uint16_t column, uint16_t row) const { return ConGetCellAttr(column, row); }

    Session s{"-SD" + std::string(VELDRAN_TEST_DATA) + "/sim/src"};
};

// Column 2 lies in the line number, left of the text at column 5. The fixture's stop leaves one
// break point on this row, so the count goes from 1 to 0 and back.
TEST_F(CodeWindowEvents, AClickOnTheLineNumberTogglesTheRowsBreakPoint) {
    const uint16_t row = g_codeView.pcRow;
    ASSERT_EQ(g_breaks.count, 1);
    Click(kEventClick, 2, row);
    EXPECT_EQ(g_breaks.count, 0);
    EXPECT_EQ(g_codeCursorMode, 1);  // a click in the code rows switches the cursor on
    Click(kEventClick, 2, row);
    EXPECT_EQ(g_breaks.count, 1);
    EXPECT_TRUE(s.Errors().empty());
}

TEST_F(CodeWindowEvents, ABreakPointClickWhileRunningIsRefused) {
    g_targetRunState = kRunFree;
    Click(kEventClick, 2, g_codeView.pcRow);
    // Restored before the checks, so the run state is back to stopped when the session ends.
    g_targetRunState = kRunStopped;
    EXPECT_EQ(g_breaks.count, 1);
    EXPECT_FALSE(s.Errors().empty());
}

TEST_F(CodeWindowEvents, AClickInTheTextMovesTheCursorAndOneInTheCommandAreaLeavesCodeCursorMode) {
    const uint16_t row = g_codeView.pcRow;
    Click(kEventClick, 8, row);
    EXPECT_EQ(g_codeCursorMode, 1);
    EXPECT_EQ(g_codeView.cursorRow, row);
    EXPECT_EQ(g_codeView.cursorColumn, 8);
    // The text column counts from the unscrolled line, so the horizontal scroll is added to the
    // screen column.
    EXPECT_EQ(g_codeView.textColumn, 8 + g_codeView.hscroll);
    EXPECT_EQ(g_breaks.count, 1);
    Click(kEventClick, 0, g_textScreen.viewports[kViewportCommand].firstRow);
    EXPECT_EQ(g_codeCursorMode, 0);
}

TEST_F(CodeWindowEvents, ADoubleClickInspectsOnlyOnTheCursorCell) {
    // The PC's line is "    sys_puts(greeting);".
    const uint16_t row = g_codeView.pcRow;
    // Four blanks and the nine characters of "sys_puts(" put "greeting" at index 13, which is
    // column 18 when nothing is scrolled.
    const auto column = static_cast<uint16_t>(5 + 13 - g_codeView.hscroll);
    Click(kEventClick, column, row);
    // Emptied first, so text left from earlier cannot pass for a result. The next double click is
    // still inside the word but one cell off the cursor, and must leave it empty.
    g_inspectTexts.expression[0] = 0;
    Click(kEventDoubleClick, static_cast<uint16_t>(column + 1), row);
    EXPECT_STREQ(g_inspectTexts.expression.data(), "");
    Click(kEventDoubleClick, column, row);
    EXPECT_STREQ(g_inspectTexts.expression.data(), "greeting");
}

// Columns 0 and 7 toggle and column 8 does not, which fixes where the address part ends. The last
// click removes the break point the first one set.
TEST_F(CodeWindowEvents, InDisassemblyTheAddressColumnsToggleAndTheRestMovesTheCursorRow) {
    s.Event(kEventDisplaySwitchSource);
    ASSERT_EQ(g_codeView.mode, kCodeDisassembly);
    const auto row = static_cast<uint16_t>(ConCodeFirstRow() + 2);
    const int before = g_breaks.count;
    Click(kEventClick, 7, row);
    EXPECT_EQ(g_breaks.count, before + 1);
    Click(kEventClick, 8, row);
    EXPECT_EQ(g_breaks.count, before + 1);
    EXPECT_EQ(g_codeView.cursorRow, row);
    Click(kEventClick, 0, row);
    EXPECT_EQ(g_breaks.count, before);
}

// Each event stands for the mode the window saw when it was sent: kEventDisplaySwitchSource acts
// in source mode and the plain one in disassembly. The repeated event therefore changes nothing,
// so two quick clicks cannot switch twice.
TEST_F(CodeWindowEvents, TheDisplaySwitchRunsOnlyForTheModeTheWindowSaw) {
    s.Event(kEventDisplaySwitch);  // the window saw disassembly: stale
    EXPECT_EQ(g_codeView.mode, kCodeSource);
    s.Event(kEventDisplaySwitchSource);
    EXPECT_EQ(g_codeView.mode, kCodeDisassembly);
    s.Event(kEventDisplaySwitchSource);
    EXPECT_EQ(g_codeView.mode, kCodeDisassembly);
    s.Event(kEventDisplaySwitch);
    EXPECT_EQ(g_codeView.mode, kCodeSource);
}

// The mark is the attribute of the row's cell in column 0: switching it off brings back the line
// number's attribute, not a blank one.
TEST_F(CodeWindowEvents, TheCursorLineMarkGoesOffAndOnAroundASelection) {
    uint16_t column = 0, row = 0;
    WordCell(column, row);
    Click(kEventClick, column, row);
    ASSERT_EQ(Attr(0, row), kAttrCursorMark);
    s.Event(kEventMarkOff);
    EXPECT_EQ(Attr(0, row), kAttrLineNumber);
    s.Event(kEventMarkOn);
    EXPECT_EQ(Attr(0, row), kAttrCursorMark);
}

TEST_F(CodeWindowEvents, TheScrollPositionIsThePanesPlaceInTheFile) {
    // Stopped at line 115: the pane stands inside the file, neither at its
    // start nor at its end.
    const uint16_t position = ConCodeScrollPos();
    // Both bounds are strict, so a position stuck at either end of the scale fails.
    EXPECT_GT(position, 0);
    EXPECT_LT(position, 1000);
}

}  // namespace
