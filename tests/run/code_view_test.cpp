// The code pane after stops and while it is scrolled: disassembly with label
// and source rows, source with line numbers, the PC row, paging, and
// addresses the map does not hold.
#include "engine/command_cursor.h"
#include "support/run_fixture.h"

#include <unistd.h>

#include "codec/codec.h"
#include "engine/pending.h"
#include "engine/textscreen.h"
#include "engine/scrollback_ring.h"
#include "execution/code_view.h"
#include "execution/code_view_commands.h"
#include "execution/pane_lines.h"
#include "execution/stop_view.h"
#include "symbols/public_symbols.h"
#include "symbols/source_files.h"
#include "symbols/source_modules.h"

namespace {

constexpr uint32_t kMain = kRam + 0x100;

class CodeViewTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        g_codeView = {};
        g_codeCursorMode = 0;
        // The tests write, change and remove files under the same name, so source kept from an
        // earlier test must not be used.
        SrcResetCache();
        std::string source;
        for (int i = 1; i <= 40; ++i) source += "/* line " + std::to_string(i) + " */\r\n";
        WriteFile("demo.c", source);
        // The directory is given with its closing slash.
        SrcSetModuleDirectory((std::filesystem::current_path().string() + "/").c_str());
        for (uint32_t a = kRam; a < kRam + 0x400; a += 2) Poke16(a, {kNop});
        ASSERT_EQ(SymAddPublic("_main", kMain, 0), 0);
        ASSERT_EQ(SymAddPublic("_end", kRam + 0x300, 0), 0);
        // Line records belong to the module that is open, so they stand between its begin and its
        // end. The index is sorted once everything is added; the test that adds a second module
        // sorts again.
        ASSERT_EQ(SymBeginModule("demo.c", ""), 0);
        ASSERT_EQ(SymAddLine(10, kMain), 0);
        ASSERT_EQ(SymAddLine(11, kMain + 4), 0);
        ASSERT_EQ(SymAddLine(12, kMain + 8), 0);
        SymEndModule();
        SymSortIndex();
    }
    void TearDown() override {
        SrcResetCache();
        SrcSetModuleDirectory("");
        RunFixture::TearDown();
    }
    // Joins the character bytes of the row's first 40 cells and cuts the blanks at the end. For a
    // row of blanks the search finds nothing, its result plus one wraps to 0, and the text is
    // empty.
    static std::string Row(uint16_t r) {
        std::string text;
        for (uint16_t c = 0; c < 40; ++c) text += static_cast<char>(g_textScreen.Cell(c, r)[0]);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    // Column 6 lies behind the five columns that a line number and its bar take in source mode, so
    // the default reads the text's attribute. Pass column 0 for the attribute of the number.
    static uint8_t Attr(uint16_t r, uint16_t c = 6) { return g_textScreen.Cell(c, r)[1]; }
    // The code rows that carry the PC's attribute.
    static std::vector<uint16_t> PcRows() {
        std::vector<uint16_t> rows;
        for (uint16_t r = ConCodeFirstRow(); r < ConCodeEndRow(); ++r)
            if (Attr(r) == kAttrPcRow) rows.push_back(r);
        return rows;
    }
    // Shows a stop without running the target: the PC is set by hand, and the pane is then drawn
    // for it as after a stop.
    void StopAt(uint32_t pc) {
        Pc() = pc;
        Engine(RunShowCodeAtPc);
    }
};

TEST_F(CodeViewTest, ALabelledLineStartShowsLabelSourceAndInstructionRows) {
    // Request 0 asks for disassembly. Left as it is after the reset, the view shows source at a
    // stop, as the next test expects.
    g_codeView.request = 0;
    StopAt(kMain);
    // One address can take up to three rows, in this order: its label, its source line, its
    // instruction. Only the instruction row carries the PC mark.
    const uint16_t first = ConCodeFirstRow();
    EXPECT_EQ(Row(first), "_main:");
    EXPECT_NE(Row(first + 1).find("/* line 10 */"), std::string::npos) << Row(first + 1);
    EXPECT_EQ(Row(first + 2), "03E00100 0000        NOP");
    EXPECT_EQ(PcRows(), std::vector<uint16_t>{static_cast<uint16_t>(first + 2)});
    EXPECT_STREQ(g_engineKeyInput.titleRequest, "_main");
}

TEST_F(CodeViewTest, SourceModeMarksThePcLineAndAStepOnlyMovesTheMark) {
    StopAt(kMain);
    ASSERT_EQ(g_codeView.mode, kCodeSource);
    const uint16_t first = ConCodeFirstRow();
    // Line 10 stands a third of the pane down.
    const uint16_t pcRow = static_cast<uint16_t>(first + 10 - g_codeView.rowPosition[first]);
    EXPECT_EQ(Row(pcRow), "0010|/* line 10 */");
    EXPECT_EQ(Attr(pcRow, 0), kAttrPcRow);
    EXPECT_EQ(PcRows(), std::vector<uint16_t>{pcRow});
    const uint32_t top = g_codeView.rowPosition[first];
    StopAt(kMain + 4);
    EXPECT_EQ(g_codeView.rowPosition[first], top);
    EXPECT_EQ(PcRows(), std::vector<uint16_t>{static_cast<uint16_t>(pcRow + 1)});
    EXPECT_EQ(Attr(pcRow, 0), kAttrLineNumber);
}

TEST_F(CodeViewTest, TheCursorRowIsMarkedInSourceMode) {
    StopAt(kMain);
    const uint16_t first = ConCodeFirstRow();
    Engine(ConToggleCodeCursor);
    ASSERT_EQ(g_codeCursorMode, 1);
    // Taken before the cursor moves, so that the checks can look at the row it left as well as the
    // one it reached.
    const uint16_t row = g_codeView.cursorRow;
    EXPECT_EQ(Attr(row, 0), kAttrCursorMark);
    Engine([] { ConLineDown(); });
    EXPECT_EQ(Attr(row, 0), kAttrLineNumber);
    EXPECT_EQ(Attr(static_cast<uint16_t>(row + 1), 0), kAttrCursorMark);
    Engine(ConToggleCodeCursor);
    EXPECT_EQ(Attr(static_cast<uint16_t>(row + 1), 0), kAttrLineNumber);
    EXPECT_GE(row, first);
}

TEST_F(CodeViewTest, TheTextCursorMovesByCharactersAndWords) {
    StopAt(kMain);
    Engine(ConToggleCodeCursor);
    const uint16_t first = ConCodeFirstRow();
    g_codeView.cursorRow = static_cast<uint16_t>(first + 10 - g_codeView.rowPosition[first]);  // "/* line 10 */"
    struct Step {
        void (*move)();
        uint16_t column;
    };
    // Each step starts from the column where the one before ended, so their order matters. The
    // number and bar fill columns 0 to 4 and the text starts at 5, which puts "line" at 8 and "10"
    // at 13. The text has 13 characters, so its end is column 18, one past the last.
    const Step steps[] = {
        {ConWordRight, 8},   // "line"
        {ConWordRight, 13},  // "10"
        {[] { ConCursorRight(false); }, 14},
        {ConWordLeft, 13},
        {ConWordLeft, 8},
        {[] { ConCursorRight(true); }, 18},  // the line's end
        {[] { ConCursorLeft(true); }, 5},    // its start
    };
    for (const Step& step : steps) {
        Engine(step.move);
        EXPECT_EQ(g_codeView.textColumn, step.column);
    }
    Engine(ConToggleCodeCursor);
}

TEST_F(CodeViewTest, EachModuleKeepsItsPlaceWhileAnotherIsShown) {
    WriteFile("other.c", "/* other 1 */\n/* other 2 */\n");
    ASSERT_EQ(SymBeginModule("other.c", ""), 0);
    ASSERT_EQ(SymAddLine(1, kRam + 0x300), 0);
    SymEndModule();
    SymSortIndex();
    const uint16_t first = ConCodeFirstRow();
    Engine([] { ConShowSource("DEMO.C", 20); });
    ASSERT_EQ(g_codeView.rowPosition[first], 20u);
    Engine([] { ConShowSource("OTHER.C", 0); });
    EXPECT_EQ(g_codeView.rowPosition[first], 1u);
    EXPECT_EQ(Row(first), "0001|/* other 1 */");
    EXPECT_STREQ(g_srcCurrentFile, "OTHER.C") << "a bare line number names the file shown";
    Engine([] { ConShowSource("DEMO.C", 0); });
    EXPECT_EQ(g_codeView.rowPosition[first], 20u);
}

TEST_F(CodeViewTest, TheLineReaderGivesPaneLinesAndGoesOnPastThePane) {
    char line[kPaneLineBytes];
    g_engineKeyInput.eventWindow = kWindowKindCode;
    StopAt(kMain);
    ConStartPaneSearch();
    // In source mode the number is the source line, whether or not it is in view. The text comes
    // without the line number prefix and is put into the command buffer too.
    EXPECT_EQ(ConGetPaneLine(line, 10), 0);
    EXPECT_STREQ(line, "/* line 10 */");
    EXPECT_STREQ(g_commandBuffer.data(), "/* line 10 */");
    // The source has 40 lines, so 41 is past its end.
    EXPECT_EQ(ConGetPaneLine(line, 41), kPaneLineNone);

    g_codeView.request = 0;
    Engine([] { ConSwitchCodeMode(kCodeDisassembly, false); });
    g_listAddress = kMain;
    // The stage is that of the row above the top. After an instruction the next address starts, so
    // the pane opens with that address's label, then its source and instruction.
    Engine([] { ConShowDisasm(kStageInstruction); });
    ConStartPaneSearch();
    const char* expected[] = {"_main:", "DEMO.C:0010:/* line 10 */", "03E00100 0000        NOP"};
    // In disassembly the number counts rows from the top of the pane, starting at 0.
    for (uint32_t n = 0; n < 3; ++n) {
        ASSERT_EQ(ConGetPaneLine(line, n), 0);
        EXPECT_STREQ(line, expected[n]);
    }
    // Beyond the visible rows the rows go on where the pane ends.
    const uint32_t rows = ConCodeEndRow() - ConCodeFirstRow();
    // Read one after the other, because the rows below the pane are worked out onward from the
    // last one.
    for (uint32_t n = 3; n < rows + 4; ++n) ASSERT_EQ(ConGetPaneLine(line, n), 0);
    // The first eight characters of an instruction row are its address in hexadecimal. It has to
    // lie beyond the position of the last visible row.
    EXPECT_GT(std::stoul(std::string(line).substr(0, 8), nullptr, 16), g_codeView.rowPosition[ConCodeEndRow() - 1]);

    // The command pane: counted back from the newest line, then one line back or on.
    g_engineKeyInput.eventWindow = kWindowKindCommand;
    // Empties the ring, so that the three lines stored next are all it holds.
    g_ring.oldest = g_ring.write = g_ring.newestLine = 0;
    g_ring.lineCount = 0;
    for (const char* text : {"one\n", "two\n", "three\n"}) {
        for (const char* c = text; *c != 0; ++c) ConRingStore(static_cast<uint8_t>(*c));
    }
    ASSERT_EQ(g_ring.lineCount, 3);
    ConStartPaneSearch();
    // What a call gives depends on the one before it: 0 first yields "one" and then, repeated,
    // nothing older, and 1 after that goes on to "two". ConStartPaneSearch begins such a series.
    ASSERT_EQ(ConGetPaneLine(line, 2), 0);
    EXPECT_STREQ(line, "three");
    ASSERT_EQ(ConGetPaneLine(line, 1), 0);
    EXPECT_STREQ(line, "two");
    ASSERT_EQ(ConGetPaneLine(line, 0), 0);
    EXPECT_STREQ(line, "one");
    EXPECT_EQ(ConGetPaneLine(line, 0), kPaneLineNone) << "the oldest line";
    ASSERT_EQ(ConGetPaneLine(line, 1), 0);
    EXPECT_STREQ(line, "two");
}

// The mode says what is shown now and the request what was chosen. Only the mode changes when the
// file cannot be read, so a later stop can show source again once there is some.
TEST_F(CodeViewTest, UnreadableSourceFallsBackToTheDisassemblyAtThePc) {
    std::filesystem::remove("demo.c");
    StopAt(kMain + 4);
    EXPECT_EQ(g_codeView.mode, kCodeDisassembly);
    EXPECT_EQ(g_codeView.request, 2) << "the choice of source stays for later stops";
    ASSERT_EQ(PcRows().size(), 1u);
    EXPECT_EQ(Row(PcRows()[0]), "03E00104 0000        NOP");
}

TEST_F(CodeViewTest, PagesUpAndDownReturnToTheSameTop) {
    g_codeView.request = 0;
    StopAt(kMain + 0x40);
    g_codeCursorMode = 1;
    const uint16_t first = ConCodeFirstRow();
    const uint32_t top = g_codeView.rowPosition[first];
    // A position alone does not name a row, since label, source and instruction share one address.
    // The stage kept for the row above the top completes it, so both must return after paging up
    // and down.
    const uint8_t stage = g_codeView.rowStage[first - 1];
    Engine([] { ConPageUp(false); });
    const uint32_t above = g_codeView.rowPosition[first];
    EXPECT_LT(above, top);
    Engine([] { ConPageDown(false); });
    EXPECT_EQ(g_codeView.rowPosition[first], top);
    EXPECT_EQ(g_codeView.rowStage[first - 1], stage);
    // Up through the labelled line: its source row, its label, then the instruction before.
    g_listAddress = kMain + 4;
    Engine([] { ConShowDisasm(kStageSource); });
    EXPECT_EQ(Row(first), "03E00104 0000        NOP");
    // With the cursor on the top row, each step up has to scroll the pane by one row.
    g_codeView.cursorRow = first;
    std::vector<std::string> tops;
    for (int i = 0; i < 6; ++i) {
        Engine([] { ConLineUp(); });
        tops.push_back(Row(first));
    }
    g_codeCursorMode = 0;
    EXPECT_EQ(tops, (std::vector<std::string>{"DEMO.C:0011:/* line 11 */", "03E00102 0000        NOP",
                                              "03E00100 0000        NOP", "DEMO.C:0010:/* line 10 */",
                                              "_main:", "03E000FE 0000        NOP"}));
}

TEST_F(CodeViewTest, UnmappedMemoryAndTheIoAreaNeitherCrashNorScrollAway) {
    g_codeView.request = 0;
    // Outside the configuration file's map: every row is "???".
    StopAt(0x01000000);
    const uint16_t first = ConCodeFirstRow();
    // Column 21 is where the instruction starts, after the address and the code bytes.
    EXPECT_EQ(Row(first).substr(21), "???");
    g_codeCursorMode = 1;
    // Neither page may move the view: there is no instruction length to go by here, so the top
    // stays at the address of the stop.
    Engine([] { ConPageDown(false); });
    Engine([] { ConPageUp(false); });
    EXPECT_EQ(g_codeView.rowPosition[first], 0x01000000u) << "unmapped addresses stop scrolling";
    // Paging up from the start of RAM stops at its first address.
    StopAt(kRam + 4);
    g_codeCursorMode = 1;
    Engine([] { ConPageUp(false); });
    EXPECT_EQ(g_codeView.rowPosition[first], kRam);
    // The I/O area reads as it is; the free-running counter there does not hang the pane.
    StopAt(0x03FFF100);
    EXPECT_EQ(Row(first).substr(0, 8), "03FFF100");
    Engine([] { ConPageDown(false); });
    g_codeCursorMode = 0;
}

// The cursor row's commands: its break point toggles, a row without an
// address refuses, and the program runs to the row.
TEST_F(CodeViewTest, CursorRowBreakPointAndRunToIt) {
    g_codeView.request = 0;
    StopAt(kMain);
    const uint16_t first = ConCodeFirstRow();
    g_codeCursorMode = 1;
    g_codeView.cursorRow = first;  // the label row has no address of its own
    // A row without an address must leave the table as it is, and must not set a break point at
    // the address of a neighbouring row.
    Engine([] { ConToggleBreakAtCursor(); });
    EXPECT_EQ(g_breaks.count, 0);
    // Looks for the row by its text, because labels and source rows shift the instructions down.
    // The assertion after the loop catches an address that is not in the pane, before the row is
    // used.
    uint16_t row = first;
    while (row < ConCodeEndRow() && Row(row).substr(0, 8) != "03E00108") ++row;
    ASSERT_LT(row, ConCodeEndRow());
    g_codeView.cursorRow = row;
    const uint32_t target = 0x03E00108;
    Engine([] { ConToggleBreakAtCursor(); });
    // BrkFind answers the record's index, which may be 0, and a negative number when there is
    // none.
    EXPECT_GE(BrkFind(target), 0);
    Engine([] { ConToggleBreakAtCursor(); });
    EXPECT_LT(BrkFind(target), 0);
    // From _main the NOPs lead straight to the row, so the run ends there by its own break. That
    // break must not stay in the table.
    Engine([] { ConRunToCursor(); });
    EXPECT_EQ(Pc(), target);
    EXPECT_EQ(g_breaks.count, 0) << "the run's break point is its own";
    g_codeCursorMode = 0;
}

TEST_F(CodeViewTest, TheWordUnderTheCodeCursor) {
    StopAt(kMain);
    Engine(ConToggleCodeCursor);
    const uint16_t first = ConCodeFirstRow();
    g_codeView.cursorRow = static_cast<uint16_t>(first + 10 - g_codeView.rowPosition[first]);  // "/* line 10 */"
    // The text starts at column 5, so its fifth character is at 9. The cursor stands inside the
    // word, and the word must still be found from its first letter on.
    g_codeView.textColumn = 5 + 4;                                                             // the 'i' of "line"
    char word[256] = {};
    EXPECT_TRUE(ConWordAtCursor(word, sizeof word, 0));
    EXPECT_STREQ(word, "line");
    // A sign that belongs to no word gives false.
    g_codeView.textColumn = 5 + 1;  // the '*' of "/*"
    EXPECT_FALSE(ConWordAtCursor(word, sizeof word, 0));
    Engine(ConToggleCodeCursor);
}

TEST_F(CodeViewTest, JumpHistoryReturnsToEarlierStops) {
    g_codeView.request = 0;
    StopAt(kMain + 0x40);
    StopAt(kMain + 0x200);
    const uint16_t first = ConCodeFirstRow();
    const uint32_t newest = g_codeView.rowPosition[first];
    int moved = 0;
    // False goes to the older stop and true to the newer one. The answer is 1 when the view moved
    // and 0 at the end of the history, where it stays.
    Engine([&] { moved = ConJumpHistory(false); });
    EXPECT_EQ(moved, 1);
    EXPECT_LT(g_codeView.rowPosition[first], newest);
    Engine([&] { moved = ConJumpHistory(false); });
    EXPECT_EQ(moved, 0) << "no older stop";
    Engine([&] { moved = ConJumpHistory(true); });
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(g_codeView.rowPosition[first], newest);
}

TEST_F(CodeViewTest, TAndPStepBySourceLineWhileSourceIsShown) {
    StopAt(kMain);
    ASSERT_EQ(g_codeView.mode, kCodeSource);
    const std::vector<uint16_t> before = PcRows();
    const uint32_t top = g_codeView.rowPosition[ConCodeFirstRow()];
    // Takes away the text so far, so that the comparison below sees just the line of the step.
    Output();
    ASSERT_TRUE(Line("T"));
    EXPECT_EQ(Pc(), kMain + 4) << "two instructions make line 10";
    EXPECT_EQ(g_codeView.rowPosition[ConCodeFirstRow()], top);
    EXPECT_EQ(PcRows(), std::vector<uint16_t>{static_cast<uint16_t>(before[0] + 1)});
    // The stop line names the function and shows the instruction.
    EXPECT_EQ(Output(), "\n03E00104 _main+4\tNOP");
    ASSERT_TRUE(Line("P"));
    EXPECT_EQ(Pc(), kMain + 8);
    // In disassembly, T steps one instruction.
    Engine([] { ConSwitchCodeMode(kCodeDisassembly, false); });
    // The same command now runs a single two-byte NOP, from offset 8 to 10, because the step
    // follows the pane's mode.
    ASSERT_TRUE(Line("T"));
    EXPECT_EQ(Pc(), kMain + 10);
}

}  // namespace
