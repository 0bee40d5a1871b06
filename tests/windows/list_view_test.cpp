// The list windows' view state over a fake list of lines: paging, the
// shrinking list, the scroll bar's thumb, find and the error row.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/messages.h"
#include "engine/request.h"
#include "engine/run_state.h"
#include "engine/status_word.h"
#include "windows/core/list_view.h"

namespace {

// "L000", "L001", ...: one line an item.
class FakeList : public ListView {
public:
    // The count is set before Resize, so the view is sized with the list's length already known.
    FakeList(uint64_t count, uint16_t viewRows, uint16_t viewColumns = 40) {
        itemCount = count;
        Resize(viewRows, viewColumns);
    }
    // BaseLineText comes first: when it supplies the text, as for a pending engine error, the row
    // is normal even under the cursor. Otherwise item 7 gives "L007", and the cursor row asks for
    // the cursor attribute whether or not the window is active; PaintRow settles that.
    uint16_t LineText(uint16_t row, uint64_t item, std::string& text) override {
        if (BaseLineText(item, text)) return kLineNormal;
        char line[32];
        std::snprintf(line, sizeof line, "L%03llu", static_cast<unsigned long long>(item));
        text = line;
        return row == cursorRow ? kLineCursor : kLineNormal;
    }
};

class ListViewTest : public testing::Test {
protected:
    // These globals outlive a test: a running target makes Find refuse, a pending error word
    // replaces the text of the rows, and an old status code could pass for a new one.
    void SetUp() override {
        g_targetRunState = kRunStopped;
        g_statusMessageCode = 0;
        g_engineKeyInput.errorWord = 0;
    }
    void TearDown() override {
        g_targetRunState = kRunStopped;
        g_engineKeyInput.errorWord = 0;
    }
};

TEST_F(ListViewTest, PageDownReachesTheEndAndStaysThere) {
    FakeList list(100, 10);
    EXPECT_TRUE(list.ScrollBarShown());
    EXPECT_EQ(list.Thumb(), 0);
    // Nine pages of ten lines bring the top to 90 = 100 - 10, the last top that still fills the
    // view. The thumb counts thousandths of that range, so 90 gives 1000.
    for (int i = 0; i < 9; ++i) list.Perform(ListAction::PageDown);
    EXPECT_EQ(list.topItem, 90u);
    EXPECT_EQ(list.Thumb(), 1000);
    list.Perform(ListAction::PageDown);
    EXPECT_EQ(list.topItem, 90u);
    EXPECT_EQ(list.cursorRow, 0);
    EXPECT_EQ(list.Thumb(), 1000);
    // PgUp from the end goes back a page at a time to the top, not past it.
    for (int i = 0; i < 12; ++i) list.Perform(ListAction::PageUp);
    EXPECT_EQ(list.topItem, 0u);
    EXPECT_EQ(list.Thumb(), 0);
}

TEST_F(ListViewTest, FindLandsAThirdDownOrMovesOnlyTheCursor) {
    FakeList list(100, 10);
    ASSERT_TRUE(list.Find("L079", false));
    EXPECT_EQ(list.topItem, 76u);
    EXPECT_EQ(list.cursorRow, 3);
    EXPECT_EQ(list.CursorItem(), 79u);
    // Marked where it matched until the next move.
    EXPECT_EQ(list.PaintRow(3).markText, "L079");
    // A hit inside the view moves the cursor only.
    ASSERT_TRUE(list.Find("L083", false));
    EXPECT_EQ(list.topItem, 76u);
    EXPECT_EQ(list.cursorRow, 7);
    // Find next starts behind the last match: "L08" is next found on L084.
    ASSERT_TRUE(list.Find("L08", false));
    // A new search includes the cursor's own line, so it hits L083 again; from the top of the list
    // it would have been L080.
    EXPECT_EQ(list.CursorItem(), 83u);
    // An empty text with the next flag set repeats the previous search text.
    ASSERT_TRUE(list.Find("", true));
    EXPECT_EQ(list.CursorItem(), 84u);
    list.ArrowDown();
    EXPECT_EQ(list.lastMatchLine, 0u);
    g_statusMessageCode = 0;
    EXPECT_FALSE(list.Find("nowhere", false));
    EXPECT_EQ(StatusWordEntry(g_statusMessageCode), kStringSearchNotFound);
}

TEST_F(ListViewTest, TheCursorLineIsInvertedOnlyInTheActiveWindow) {
    FakeList list(100, 10);
    list.ArrowDown();
    EXPECT_EQ(list.PaintRow(1).attribute, kLineNormal);
    // Taking the redraw empties it, so the next take holds only what SetActive asks for: the
    // cursor's row.
    list.TakeRedraw();
    list.SetActive(true);
    EXPECT_EQ(list.TakeRedraw().rows, std::vector<uint16_t>{1});
    EXPECT_EQ(list.PaintRow(1).attribute, kLineCursor);
    EXPECT_EQ(list.PaintRow(0).attribute, kLineNormal);
}

TEST_F(ListViewTest, FindIsRefusedWhileTheTargetRuns) {
    FakeList list(100, 10);
    g_targetRunState = kRunFree;
    EXPECT_FALSE(list.Find("L050", false));
    EXPECT_EQ(StatusWordEntry(g_statusMessageCode), kStringCommandUnavailable);
    // The refusal leaves the cursor where it was, although L050 exists.
    EXPECT_EQ(list.CursorItem(), 0u);
}

TEST_F(ListViewTest, AColumnOutsideTheWindowShowsTheOverflowMark) {
    FakeList list(3, 10, 8);
    list.matchColumn = 12;
    list.matchLength = 2;
    // Match lines count from 1, with 0 for no match, so 2 is item 1, painted in row 1. Its column
    // 12 is outside the 8 columns, and the three-character mark ends at the right edge: 8 - 3 = 5.
    list.lastMatchLine = 2;
    const RowPaint paint = list.PaintRow(1);
    EXPECT_EQ(paint.markText, ">>>");
    EXPECT_EQ(paint.markColumn, 5);
}

TEST_F(ListViewTest, AListThatShrinksPutsTheCursorOnItsLastLine) {
    FakeList list(100, 10);
    list.VScroll(ScrollCode::Bottom, 0);
    for (int i = 0; i < 5; ++i) list.ArrowDown();
    EXPECT_EQ(list.CursorItem(), 95u);
    list.itemCount = 50;
    list.Refresh(true);
    // The cursor was on 95; the last of 50 lines is 49, and a full view puts the top at 50 - 10 =
    // 40, leaving the cursor in row 9.
    EXPECT_EQ(list.CursorItem(), 49u);
    EXPECT_EQ(list.topItem, 40u);
    EXPECT_EQ(list.cursorRow, 9);
    // Shorter than the view: top 0, the bar goes.
    list.itemCount = 4;
    list.Refresh(true);
    EXPECT_EQ(list.topItem, 0u);
    EXPECT_EQ(list.cursorRow, 3);
    EXPECT_FALSE(list.ScrollBarShown());
}

TEST_F(ListViewTest, DraggingTheThumbMovesNothingUntilItIsReleased) {
    FakeList list(100, 10);
    list.VScroll(ScrollCode::ThumbTrack, 500);
    EXPECT_EQ(list.topItem, 0u);
    list.VScroll(ScrollCode::ThumbPosition, 500);
    // 500 thousandths of the last top, 90, is 45.
    EXPECT_EQ(list.topItem, 45u);
    EXPECT_EQ(list.Thumb(), 500);
    list.VScroll(ScrollCode::ThumbPosition, 1000);
    EXPECT_EQ(list.topItem, 90u);
}

TEST_F(ListViewTest, AnEmptyListHasNoRowsAndNoBar) {
    FakeList list(0, 10);
    EXPECT_EQ(list.VisibleRows(), 0);
    EXPECT_FALSE(list.ScrollBarShown());
    EXPECT_EQ(list.MinClientRows(), 2);
    // Moves on an empty list must stay at 0: the counts are unsigned, and 0 - 1 would wrap to a
    // huge line number.
    list.Perform(ListAction::PageDown);
    list.ArrowDown();
    EXPECT_EQ(list.CursorItem(), 0u);
}

TEST_F(ListViewTest, TheThumbOfTwoToTheThirtyTwoLinesIsMonotone) {
    FakeList list(uint64_t{1} << 32, 20);
    uint16_t last = 0;
    // The step gives 98 tops from 0 to 15 lines before the last one. A count of 2^32 does not fit
    // 32 bits, so a thumb computed in 32 bits could fall back between two steps.
    for (uint64_t top = 0; top <= list.itemCount - 20; top += (uint64_t{1} << 32) / 97) {
        list.savedTop = top;
        list.Refresh(false);
        EXPECT_GE(list.Thumb(), last) << top;
        last = list.Thumb();
    }
    list.VScroll(ScrollCode::ThumbPosition, 500);
    EXPECT_EQ(list.topItem, ((uint64_t{1} << 32) - 20) / 2);
    list.VScroll(ScrollCode::Bottom, 0);
    EXPECT_EQ(list.Thumb(), 1000);
    EXPECT_EQ(list.topItem, (uint64_t{1} << 32) - 20);
}

TEST_F(ListViewTest, EveryRowShowsThePendingEngineError) {
    FakeList list(100, 10);
    // The word holds the message number plus one, which leaves 0 for no error.
    g_engineKeyInput.errorWord = kMsgBusError + 1;
    for (uint16_t row = 0; row < 10; ++row) {
        const RowPaint paint = list.PaintRow(row);
        EXPECT_EQ(paint.text, EngLoadMessage(kMsgBusError)) << row;
        // Row 0 holds the cursor, yet it too is normal, since LineText returns before it compares
        // the cursor row.
        EXPECT_EQ(paint.attribute, kLineNormal);
    }
}

TEST(ListKeys, TheTablesGiveTheBaseActions) {
    EXPECT_EQ(ListKeyAction(ListKey::Insert, 0), ListAction::KeyIns);
    EXPECT_EQ(ListKeyAction(ListKey::Insert, kListCtrl), ListAction::CopyPage);
    EXPECT_EQ(ListKeyAction(ListKey::F10, kListAlt), ListAction::ContextMenu);
    // The modifiers count as a combination: Alt alone opens the menu, but Alt with Shift gives the
    // plain F10 action.
    EXPECT_EQ(ListKeyAction(ListKey::F10, kListAlt | kListShift), ListAction::KeyF10);
    EXPECT_EQ(ListKeyAction(ListKey::PageDown, kListCtrl | kListAlt), ListAction::None);
    EXPECT_EQ(ListCharAction(0x12, false), ListAction::PageUp);  // Ctrl+R
    EXPECT_EQ(ListCharAction(0x12, true), ListAction::ScrollTop);
    // 0x03 is Ctrl+C, the letter's code 0x43 less 0x40.
    EXPECT_EQ(ListCharAction(0x03, true), ListAction::ScrollEnd);
    EXPECT_EQ(ListCharAction('\r', false), ListAction::ActivateLine);
    EXPECT_EQ(ListCharAction('a', false), ListAction::None);
}

}  // namespace
