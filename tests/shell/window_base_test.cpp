// The window base: colours of cells, selection on the timer's ticks, the
// search over lines, and the window keys.
#include <QImage>
#include <QTest>

#include "app/cell_colours.h"
#include "engine/messages.h"
#include "gui/clipboard.h"
#include "platform/cp932.h"
#include "shell/shell_fixture.h"

namespace {

// Tests the window base from single cells up to whole windows: the colours picked for an attribute
// and the pixels painted, selection with the mouse, the line search, and the keys. Rgb turns a
// colour word with red in its low byte into Qt's order so that it can be compared with image
// pixels. Selection runs on g_tickCount, which the tests advance by hand before calling
// StepSelection; after the release the selected text is read from the clipboard. The search takes
// its text from g_inputHistories and answers in the window's match fields.
QRgb Rgb(uint32_t colourRef) { return qRgb(colourRef & 0xFF, (colourRef >> 8) & 0xFF, (colourRef >> 16) & 0xFF); }

TEST(CellColours, EachAttributePicksItsColours) {
    WindowLayout r;
    r.backColour = 0x102030;
    r.textColour = 0x405060;
    r.markColour = 0x708090;
    // Attribute 3 writes in the mark colour and 0x30 puts the mark colour behind. 0x60 and 0x70
    // invert both colours, so 0x102030 becomes 0xEFDFCF. A selected cell swaps text and
    // background, whatever its attribute would have given.
    struct Case {
        uint8_t attribute;
        bool selected;
        uint32_t background, text;
    } const cases[] = {
        {7, false, 0x102030, 0x405060},    {3, false, 0x102030, 0x708090},    {0x30, false, 0x708090, 0x102030},
        {0x60, false, 0xEFDFCF, 0xBFAF9F}, {0x70, false, 0xEFDFCF, 0xBFAF9F}, {0x70, true, 0x405060, 0x102030},
        {0x0F, false, 0x102030, 0x405060},
    };
    for (const Case& c : cases) {
        const CellColours colours = CellColoursOf(r, c.attribute, c.selected);
        EXPECT_EQ(colours.background, c.background) << int(c.attribute) << " selected " << c.selected;
        EXPECT_EQ(colours.text, c.text) << int(c.attribute) << " selected " << c.selected;
    }
}

TEST_F(ShellFixture, CellsAreDrawnInTheirAttributesColoursAndABreakRowGetsARule) {
    TextWindow* w = Add(kKindWatch, {});
    GuiCellCanvas* canvas = w->Canvas();
    const int cw = canvas->CellWidth(), ch = canvas->CellHeight();
    std::string text(20, ' ');
    std::vector<uint8_t> attributes(20, 7);
    attributes[1] = 0x30;
    // One cell with this attribute marks its whole row: the rule is looked for at column 10, on
    // the row's lowest pixel line.
    attributes[5] = kAttributeBreakRow;
    w->PaintCells(0, text.data(), attributes.data(), 0, 20, false);
    attributes[5] = 7;
    w->PaintCells(1, text.data(), attributes.data(), 0, 20, false);
    const QImage& image = canvas->Image();
    EXPECT_EQ(image.pixel(cw / 2, ch / 2), Rgb(0x000000));
    EXPECT_EQ(image.pixel(cw + cw / 2, ch / 2), Rgb(0xFF0000)) << "the mark colour behind attribute 0x30";
    EXPECT_EQ(image.pixel(10 * cw, ch - 1), Rgb(0xFFFFFF)) << "the rule under a break row";
    EXPECT_EQ(image.pixel(10 * cw, 2 * ch - 1), Rgb(0x000000)) << "no rule under a plain row";
    EXPECT_EQ(canvas->RowAttributes(0)[1], 0x30);
}

struct SelectionTest : ShellFixture {
    TextWindow* w = nullptr;
    void Open(std::vector<std::string> lines) {
        // At this height the window has three rows, which the dragging test checks before it
        // counts on them.
        w = Add(kKindWatch, std::move(lines), {0, 0, 400, 3 * 20 + 30});
        g_tickCount = 1000;
    }
    // One pixel inside the cell's top left corner. A row number past the visible rows gives a
    // point below the text, which the dragging test uses.
    QPoint Cell(int column, int row) const {
        return {column * w->Canvas()->CellWidth() + 1, row * w->Canvas()->CellHeight() + 1};
    }
    // A press held for its ticks, then let go where it was.
    std::string Click(int column, int row) {
        const QPoint p = Cell(column, row);
        w->LeftButtonDown(p.x(), p.y());
        // Time passes only here, and the press turns into a selection only when StepSelection
        // looks at the new tick count.
        g_tickCount += kSelectionHoldTicks;
        w->StepSelection();
        w->LeftButtonUp();
        return GuiClipboardText();
    }
};

TEST_F(SelectionTest, APressRightAfterTheActivationSelectsNothing) {
    Open({"alpha beta"});
    w->Activated();
    g_tickCount += kActivationGuardTicks - 1;
    w->LeftButtonDown(Cell(1, 0).x(), Cell(1, 0).y());
    // The mode is in the low byte of the word, so the rest is masked off.
    EXPECT_EQ(w->SelectionModeWord() & 0xFF, kSelectIdle);
    // Now one tick past the guard, so the same press is accepted.
    g_tickCount += 2;
    w->LeftButtonDown(Cell(1, 0).x(), Cell(1, 0).y());
    EXPECT_EQ(w->SelectionModeWord() & 0xFF, kSelectPressed);
}

TEST_F(SelectionTest, APressStartsSelectingAfterFiveTicks) {
    Open({"alpha beta"});
    w->LeftButtonDown(Cell(1, 0).x(), Cell(1, 0).y());
    g_tickCount += kSelectionHoldTicks - 1;
    w->StepSelection();
    EXPECT_EQ(w->SelectionModeWord() & 0xFF, kSelectPressed);
    ++g_tickCount;
    w->StepSelection();
    EXPECT_EQ(w->SelectionModeWord() & 0xFF, kSelectInside);
    w->LeftButtonUp();
}

TEST_F(SelectionTest, WithinARowTheSelectionWidensToWholeWordsButNotFromPunctuation) {
    const std::string kanji = Utf8ToCp932("漢字");
    Open({"int total_sum = 42;", "x " + kanji + " y"});
    // Column 6 is inside total_sum, which spans columns 4 to 12; the underscore counts as part of
    // the word.
    EXPECT_EQ(Click(6, 0), "total_sum");
    EXPECT_EQ(Click(14, 0), "=");
    // A click on either cell of a double-byte character takes the whole character.
    EXPECT_EQ(Click(3, 1), kanji.substr(0, 2));
    // Each kanji takes two cells, the first at columns 2 and 3 and the second at 4 and 5.
    // Neighbouring kanji are not joined into a word.
    EXPECT_EQ(Click(4, 1), kanji.substr(2, 2));
}

TEST_F(SelectionTest, DraggingBelowScrollsAndTakesWholeRowsEndedByCrLf) {
    Open({"zero", "one", "two", "three", "four", "five"});
    ASSERT_EQ(w->Rows(), 3);
    w->LeftButtonDown(Cell(1, 1).x(), Cell(1, 1).y());
    g_tickCount += kSelectionHoldTicks;
    w->StepSelection();
    w->MouseMove(Cell(1, 2).x(), Cell(1, 2).y(), true);
    // Row 4 is below the three visible rows, so the selection changes to the mode that scrolls.
    w->MouseMove(Cell(1, 4).x(), Cell(1, 4).y(), true);
    EXPECT_EQ(w->SelectionModeWord() & 0xFF, kSelectBelow);
    w->StepSelection();
    w->LeftButtonUp();
    // The press was at column 1, yet rows are taken from their start. Line index 4, "four", comes
    // into sight only after scrolling by two lines.
    EXPECT_EQ(GuiClipboardText(), "one\r\ntwo\r\nthree\r\nfour\r\n");
}

TEST_F(ShellFixture, SearchLinesFindsTheNextTextFromBehindTheLastMatch) {
    TextWindow* w = Add(kKindWatch, {"alpha", "a needle and a needle", "beta", "needle"});
    g_inputHistories[kHistorySearch] = {"needle"};
    ASSERT_EQ(GuiSearchLines(*w, kSearchNext, 0, 4), 1);
    EXPECT_EQ(w->matchLine, 2u);
    EXPECT_EQ(w->matchColumn, 2u);
    EXPECT_EQ(w->matchLength, 6u);
    // Handing the match back as the last one lets the next search of that line go on behind column
    // 2, where it finds the second needle at column 15.
    w->lastMatchLine = w->matchLine;
    ASSERT_EQ(GuiSearchLines(*w, kSearchNext, 1, 4), 1);
    EXPECT_EQ(w->matchLine, 2u);
    EXPECT_EQ(w->matchColumn, 15u);
    w->lastMatchLine = w->matchLine;
    // Turns the same search backward, so from line index 2 it reaches "alpha" in the first line.
    w->searchForward = 0;
    g_inputHistories[kHistorySearch] = {"alpha"};
    ASSERT_EQ(GuiSearchLines(*w, kSearchNext, 2, 4), 1);
    EXPECT_EQ(w->matchLine, 1u);
    // Cleared first, so that a code found afterwards can only come from the failed search.
    g_statusMessageCode = 0;
    g_inputHistories[kHistorySearch] = {"gamma"};
    EXPECT_EQ(GuiSearchLines(*w, kSearchNext, 3, 4), 0);
    EXPECT_NE(g_statusMessageCode, 0) << "not found is said in the status bar";
    g_statusMessageCode = 0;
}

TEST_F(ShellFixture, CtrlAltLetterActivatesItsWindowAndTheCloseBoxMinimises) {
    TextWindow* watch = Add(kKindWatch, {});
    TextWindow* code = Add(kKindCode, {}, {0, 200, 400, 320});
    area.setActiveSubWindow(code);
    code->Canvas()->setFocus();
    // The key goes to the code window's canvas, so the shortcut has to work from a window other
    // than its target.
    QTest::keyClick(code->Canvas(), Qt::Key_W, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(area.activeSubWindow(), watch);
    watch->close();
    EXPECT_TRUE(watch->isMinimized());
    EXPECT_TRUE(watch->isVisible()) << "closing only minimises";
}

}  // namespace
