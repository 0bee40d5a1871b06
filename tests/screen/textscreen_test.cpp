/*
 * Drives the engine's text screen through a headless host and checks the cells, attributes,
 * cursor, dirty rectangles and window requests that result. Text enters through Out, which lands
 * on the command pane's input row, or through OutCode, which switches to the code viewport first.
 * Both end up in the global g_textScreen, so the tests read its fields directly. Comparing
 * ScreenRow with ShownRow tells stored text from text that has also been painted.
 */
#include "engine/textscreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/command_pane.h"
#include "engine/coroutine_link.h"
#include "engine/scrollback_ring.h"
#include "testhost/headless_host.h"

namespace {

// Code pane of 10 rows (screen rows 1..10), separator row 11, command pane of
// 8 rows (screen rows 12..19).
constexpr uint16_t kCodeRows = 10;
constexpr uint16_t kCommandRows = 8;
// Row 0 lies above the code pane and one separator row below it, hence the 2: 10 + 2 = 12, and the
// input row is 12 + 8 - 1 = 19.
constexpr uint16_t kCommandFirst = kCodeRows + 2;
constexpr uint16_t kInputRow = kCommandFirst + kCommandRows - 1;

class TextScreenTest : public ::testing::Test {
protected:
    HeadlessHost host{kCodeRows, kCommandRows};
    TextScreen& s = g_textScreen;

    void Out(const std::string& bytes) { host.Output(bytes); }
    // Writes through the code viewport, as the code view does.
    void OutCode(const std::string& bytes, uint16_t column = 0, uint16_t row = 1) {
        host.RunEngine([&] {
            // The first argument names the viewport being left, so currentViewport may change only
            // after this call.
            ConSelectViewport(s.currentViewport, kViewportCode);
            s.currentViewport = kViewportCode;
            ConSetCursor(column, row);
            for (char c : bytes) ConScreenPutc(static_cast<uint8_t>(c));
            ConResetViewport();
        });
    }
    uint8_t Attr(uint16_t column, uint16_t row = kInputRow) { return ConGetCellAttr(column, row); }
    uint8_t Char(uint16_t column, uint16_t row = kInputRow) { return s.Cell(column, row)[0]; }
};

TEST_F(TextScreenTest, LayoutPutsTheCommandAreaBelowTheCodeArea) {
    // The last rows are exclusive: the code area 1..10 has lastRow 11, and the command area 12..19
    // has lastRow 20, which equals rowsInUse.
    EXPECT_EQ(s.rowsInUse, kCommandFirst + kCommandRows);
    EXPECT_EQ(s.columnsInUse, 200);
    EXPECT_EQ(s.viewports[kViewportCode].firstRow, 1);
    EXPECT_EQ(s.viewports[kViewportCode].lastRow, kCodeRows + 1);
    EXPECT_EQ(s.firstRow, kCommandFirst);
    EXPECT_EQ(s.lastRow, s.rowsInUse);
    EXPECT_EQ(s.row, kInputRow);
}

TEST_F(TextScreenTest, ColourEscapesSetTheAttributeOfTheFollowingText) {
    struct Case {
        uint8_t code;
        uint8_t attribute;
    };
    for (Case c : std::vector<Case>{{1, 0x20}, {2, 0x30}, {3, 0x60}, {4, 0x70}, {5, 0x02}, {6, 0x03}, {7, 0x06}}) {
        SCOPED_TRACE(int(c.code));
        // The carriage return lets each case overwrite the cells of the one before. "B" is a
        // literal of its own because it is a hex digit and would otherwise be read as part of the
        // \xfe escape.
        Out(std::string("\r\xff") + char(c.code) + "A\xfe" + "B");
        EXPECT_EQ(Char(0), 'A');
        EXPECT_EQ(Attr(0), c.attribute);
        EXPECT_EQ(Char(1), 'B');
        EXPECT_EQ(Attr(1), kAttrNormal);
    }
}

TEST_F(TextScreenTest, EscapeFollowedByAnyOtherByteGivesAttribute3AndPrintsTheByte) {
    // The length 2 is needed because the string would otherwise end at the zero byte. That byte is
    // stored as a character, and attribute 3 stays on for 'x' since no \xfe follows.
    Out(std::string("\xff\0", 2) + "x");
    EXPECT_EQ(Char(0), 0);
    EXPECT_EQ(Attr(0), 3);
    EXPECT_EQ(Char(1), 'x');
    EXPECT_EQ(Attr(1), 3);
    EXPECT_EQ(s.savedAttribute, kAttrNormal);
}

TEST_F(TextScreenTest, CarriageReturnBackspaceAndTab) {
    Out("abc\rX");
    EXPECT_EQ(host.ScreenRow(kInputRow), "Xbc");
    Out("\b\b");  // at column 1: one step back blanks 'X', the second does nothing
    EXPECT_EQ(host.ScreenRow(kInputRow), " bc");
    EXPECT_EQ(s.column, 0);
    // From column 0 the tab goes to 8; 'T' moves the cursor to 9, so the next tab goes to 16.
    Out("\tT\tU");
    EXPECT_EQ(Char(8), 'T');
    EXPECT_EQ(Char(16), 'U');
}

TEST_F(TextScreenTest, TabInTheCodeAreaAlignsBehindTheAddressColumnsInDisassemblyMode) {
    // Stops lie at 5 and then every 8 columns here: 'A' at 5 leaves the cursor at 6, and the next
    // stop is 13. With codeSourceMode 1 they are the plain multiples of 8.
    OutCode("\tA\tB");
    EXPECT_EQ(Char(5, 1), 'A');
    EXPECT_EQ(Char(13, 1), 'B');
    s.codeSourceMode = 1;
    OutCode("\tA\tB", 0, 2);
    EXPECT_EQ(Char(8, 2), 'A');
    EXPECT_EQ(Char(16, 2), 'B');
}

TEST_F(TextScreenTest, BackspaceRepaintsTheCellItBlanks) {
    Out("ab");
    // An empty run paints what is pending, so "ab" is already shown and the backspace itself has
    // to cause the repaint checked below.
    host.RunEngine([] {});
    Out("\b");
    EXPECT_EQ(host.ShownRow(kInputRow), "a");
}

TEST_F(TextScreenTest, OutputBeyondTheClipWidthAdvancesTheCursorButIsNotStored) {
    s.clipWidth = 10;
    Out("0123456789ABCDE");
    EXPECT_EQ(host.ScreenRow(kInputRow), "0123456789");
    EXPECT_EQ(s.column, 15);
    // The output position follows the cursor, not the stored text: 15 columns at two bytes a cell,
    // though only 10 characters were kept.
    EXPECT_EQ(s.outputPos, kInputRow * kScreenRowBytes + 15 * 2u);
}

TEST_F(TextScreenTest, DoubleByteCharactersAreNeverSplit) {
    const std::string kanji = "\x88\x9f";  // one character, two cells
    s.clipWidth = 10;
    Out("12345678" + kanji);  // pair at clip width - 2: both cells
    EXPECT_EQ(Char(8), 0x88);
    EXPECT_EQ(Char(9), 0x9f);
    // The lead byte would stand at column 9 and its trail at 10, outside the clip. One blank is
    // stored, yet the cursor counts both cells: 9 + 2 + 1 for 'z' = 12.
    Out("\r123456789" + kanji + "z");  // pair at clip width - 1: one blank
    EXPECT_EQ(Char(9), ' ');
    EXPECT_EQ(s.column, 12);

    s.clipWidth = s.columnsInUse;
    Out("\r" + std::string(199, '-') + kanji);  // lead in the screen's last column
    EXPECT_EQ(Char(199), ' ');
    EXPECT_EQ(s.column, 201);
    EXPECT_EQ(s.leadPending, 0);
}

TEST_F(TextScreenTest, DirtyRectanglesFollowEachOutput) {
    host.RunEngine([] {});
    host.RunEngine([&] {
        for (char c : std::string("abc")) ConOutputChar(static_cast<uint8_t>(c));
        // Copied inside the run, because the rectangle is empty again once the run has ended.
        // Right and bottom are exclusive, so three characters on row 19 give 0..3 and 19..20.
        const DirtyRect d = s.dirty[kDirtyCommand];
        EXPECT_EQ(d.left, 0);
        EXPECT_EQ(d.right, 3);
        EXPECT_EQ(d.top, kInputRow);
        EXPECT_EQ(d.bottom, kInputRow + 1);
        EXPECT_TRUE(s.dirty[kDirtyCode].Empty());
    });
    EXPECT_EQ(host.ShownRow(kInputRow), "abc");
    EXPECT_TRUE(s.dirty[kDirtyCommand].Empty());

    OutCode("xy", 3, 4);
    EXPECT_EQ(host.ShownRow(4), "   xy");

    // The arguments are left, top, right, bottom. Rows 9..13 are cut at row 11: the code part gets
    // 9 and 10, the command part 11 to 13, separator row included.
    ConMarkDirtyRect(2, 9, 6, 14);  // straddles the split below the code area
    EXPECT_EQ(s.dirty[kDirtyCode].top, 9);
    EXPECT_EQ(s.dirty[kDirtyCode].bottom, kCodeRows + 1);
    EXPECT_EQ(s.dirty[kDirtyCommand].top, kCodeRows + 1);
    EXPECT_EQ(s.dirty[kDirtyCommand].bottom, 14);
    EXPECT_EQ(s.dirty[kDirtyCommand].right, 6);
}

TEST_F(TextScreenTest, CommandAreaScrollsIntoTheRingAndTheWindowFollows) {
    std::string out;
    for (int i = 1; i <= 20; ++i) out += "line " + std::to_string(i) + "\n";
    Out(out + "> ");
    const std::vector<std::string> pane = host.CommandPane();
    ASSERT_EQ(pane.size(), kCommandRows);
    // Seven rows stand above the prompt, so of 20 lines the last seven remain: 14 to 20.
    for (uint16_t i = 0; i + 1 < kCommandRows; ++i) EXPECT_EQ(pane[i], "line " + std::to_string(14 + i));
    EXPECT_EQ(pane.back(), ">");
    for (uint16_t r = kCommandFirst; r <= kInputRow; ++r) EXPECT_EQ(host.ShownRow(r), host.ScreenRow(r));

    // Each scroll asked the window to move the command pane's rows up by one.
    int scrolls = 0;
    for (const ServedRequest& r : host.Served()) {
        if (r.words.code != kRequestScrollPane) continue;
        ++scrolls;
        EXPECT_EQ(r.words.param1, 0u);
        EXPECT_EQ(r.words.param2, 1u);
        EXPECT_EQ(r.words.param3, 0u);
        EXPECT_EQ(r.words.param4, kCommandRows - 1u);
    }
    // The cursor starts on the pane's bottom row, so each of the 20 newlines scrolls once and adds
    // one line to the ring.
    EXPECT_EQ(scrolls, 20);
    EXPECT_EQ(g_ring.lineCount, 20);
}

TEST_F(TextScreenTest, ScrollOutsideTheEngineRepaintsInsteadOfAskingTheWindow) {
    ConSelectViewport(s.currentViewport, kViewportCode);
    s.currentViewport = kViewportCode;
    ConSetCursor(0, kCodeRows);
    // A newline on the last code row forces a scroll. It is called without RunEngine, so no
    // request may be left behind and the whole code area becomes dirty instead.
    ConScreenPutc('\n');
    EXPECT_EQ(g_engineRequest.code, kRequestNone);
    EXPECT_EQ(s.dirty[kDirtyCode].top, 1);
    EXPECT_EQ(s.dirty[kDirtyCode].bottom, kCodeRows + 1);
}

TEST_F(TextScreenTest, TheWholeScreenViewportScrollsWithoutAskingAWindow) {
    host.RunEngine([&] {
        // A second argument of 0 saves the state and selects the whole screen; 1 restores what was
        // saved, so the calls must come in pairs.
        ConPushViewport(kAttrNormal, 0);
        ConSetCursor(0, 1);
        ConScreenPuts("top");
        ConSetCursor(0, kScreenRows - 1);
        ConScreenPuts("\n");
        ConPushViewport(0, 1);
    });
    EXPECT_TRUE(host.Served().empty());
    EXPECT_EQ(host.ScreenRow(0), "top");
    EXPECT_EQ(host.ShownRow(0), "top");
}

TEST_F(TextScreenTest, OutputWhileTheEngineIsInactiveGoesToTheCapture) {
    // Static, so that the lambda can reach it without a capture; it keeps its contents between
    // runs of the test and is therefore cleared first.
    static std::string captured;
    captured.clear();
    EngSetCaptureSink([](uint8_t c) { captured.push_back(static_cast<char>(c)); });
    ConOutputChar('Q');
    // The sink is global and would otherwise still be called by output after this test.
    EngSetCaptureSink(nullptr);
    EXPECT_EQ(captured, "Q");
    EXPECT_EQ(Char(0), 0);
    EXPECT_EQ(g_ring.write, 0u);
}

TEST_F(TextScreenTest, ViewportStackRestoresAttributeClipAndViewport) {
    s.clipWidth = 50;
    host.RunEngine([&] {
        ConPushViewport(0x70, 0);
        EXPECT_EQ(s.currentViewport, kViewportWhole);
        EXPECT_EQ(s.clipWidth, s.columnsInUse);
        ConSetCursor(0, 0);
        ConScreenPuts("TITLE");
        ConPushViewport(0, 1);
    });
    EXPECT_EQ(host.ShownRow(0), "TITLE");
    EXPECT_EQ(Attr(0, 0), 0x70);
    EXPECT_EQ(s.currentViewport, kViewportCommand);
    EXPECT_EQ(s.clipWidth, 50);
    EXPECT_EQ(s.attribute, kAttrNormal);
    EXPECT_EQ(s.row, kInputRow);
}

TEST_F(TextScreenTest, ClearToEolBlanksUpToTheClipWidth) {
    Out("abcdef");
    s.clipWidth = 4;
    ConClearToEol(2, kInputRow);
    // Only columns 2 and 3 are blanked, as the clip width is 4, but the dirty rectangle reaches to
    // the last column in use.
    EXPECT_EQ(host.ScreenRow(kInputRow), "ab  ef");
    EXPECT_EQ(s.dirty[kDirtyCommand].right, s.columnsInUse);
    ConClearToEol(200, kInputRow);  // beyond the columns in use: nothing
}

}  // namespace
