// The list-window widget over a fake list of lines: rows as painted, the
// cursor line of the active window, the scroll bar and its thumb, keys and
// characters, find with its mark, and the pending engine error on every row.
#include <QScrollBar>
#include <QTest>
#include <cstdio>

#include "app/cell_colours.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/status_word.h"
#include "tests/windows/list_window_fixture.h"
#include "tests/windows/recording_host.h"

namespace {

// "L000", "L001", ...: one line an item.
class FakeList : public ListView {
public:
    explicit FakeList(uint64_t count) { itemCount = count; }
    // When BaseLineText answers true the text is already settled and no item line is made.
    // Otherwise the cursor's row is reported as kLineCursor, which the window paints inverted only
    // while it is active.
    uint16_t LineText(uint16_t row, uint64_t item, std::string& text) override {
        if (BaseLineText(item, text)) return kLineNormal;
        char line[16];
        // Three digits are the minimum width, not a limit: item 7 gives "L007" and item 1234 would
        // give "L1234".
        std::snprintf(line, sizeof line, "L%03llu", static_cast<unsigned long long>(item));
        text = line + suffix;
        return row == cursorRow ? kLineCursor : kLineNormal;
    }
    // Appended to every item's line. It stays empty until the find test uses it to push a hit past
    // the right edge.
    std::string suffix;
};

class FakeWindow : public TSubWindow {
public:
    // The base is constructed before list, so View() has no list to hand out while the base
    // constructor runs.
    FakeWindow(uint64_t count, WindowHost& host) : TSubWindow(kKindStack, "fake", host), list(count) {}
    ListView& View() override { return list; }
    FakeList list;
};

// The run state, status message and engine error word are globals, so each test starts from a
// stopped target with nothing pending, whatever the test before it left behind.
struct SubWindowTest : ListWindowFixture {
    SubWindowTest() {
        g_targetRunState = kRunStopped;
        g_statusMessageCode = 0;
        g_engineKeyInput.errorWord = 0;
    }
    ~SubWindowTest() override {
        // The find test installs functions that capture a local counter by reference; one left
        // installed would refer to a variable that no longer exists.
        g_askSearchText = nullptr;
        g_targetRunState = kRunStopped;
        g_engineKeyInput.errorWord = 0;
    }
    FakeWindow* Open(uint64_t count) { return Place(new FakeWindow(count, host), {0, 0, 400, 240}); }
    RecordingHost host;
};

TEST_F(SubWindowTest, RowsShowTheLinesAndOnlyTheActiveWindowInvertsTheCursorLine) {
    FakeWindow* w = Open(100);
    const int rows = w->Rows();
    // The checks below need a first, a second and a separate last row, so a pane that is too small
    // stops the test here.
    ASSERT_GE(rows, 4);
    EXPECT_EQ(w->list.rows, rows);
    EXPECT_EQ(Row(w, 0), "L000");
    // The expected number is padded by hand to three digits: with 12 rows the last one shows
    // "L011", with 8 rows "L007".
    EXPECT_EQ(Row(w, rows - 1), "L" + std::string(rows - 1 < 10 ? "00" : "0") + std::to_string(rows - 1));
    EXPECT_EQ(w->Canvas()->RowAttributes(0)[0], kAttributeCursorLine);
    EXPECT_EQ(w->Canvas()->RowAttributes(1)[0], kLineNormal);

    QTest::keyClick(w->Canvas(), Qt::Key_Down);
    EXPECT_EQ(w->Canvas()->RowAttributes(0)[0], kLineNormal) << "the old cursor line drawn again";
    EXPECT_EQ(w->Canvas()->RowAttributes(1)[0], kAttributeCursorLine);

    // Another window becomes active: the cursor line is drawn as a normal one.
    auto* other = new QMdiSubWindow;
    // An empty window is enough here, since only the change of activation matters to the list
    // window.
    other->setWidget(new QWidget);
    area.addSubWindow(other);
    other->show();
    area.setActiveSubWindow(other);
    EXPECT_FALSE(w->list.active);
    EXPECT_EQ(w->Canvas()->RowAttributes(1)[0], kLineNormal);
    area.setActiveSubWindow(w);
    EXPECT_EQ(w->Canvas()->RowAttributes(1)[0], kAttributeCursorLine);
}

TEST_F(SubWindowTest, EveryRowShowsThePendingEngineErrorAndAShortListHasNoBar) {
    FakeWindow* w = Open(3);
    EXPECT_FALSE(w->ScrollBar()->isVisibleTo(w));
    // Items 0 to 2 fill the first three rows, so row 3 is the first one past the end.
    EXPECT_EQ(Row(w, 3), "") << "rows past the end stay empty";
    // The error word is the message number plus one, which leaves 0 to mean that no error waits:
    // 35 stands for message 34.
    g_engineKeyInput.errorWord = 35;
    w->Refresh();
    std::string message(EngLoadMessage(34));
    // The rows are compared without the message's leading line breaks and blanks or its trailing
    // blanks, and cut to the pane's width.
    message.erase(0, message.find_first_not_of("\n "));
    message.erase(message.find_last_not_of(' ') + 1);
    for (int row = 0; row < w->Rows(); ++row) EXPECT_EQ(Row(w, row), message.substr(0, w->Columns())) << row;
}

TEST_F(SubWindowTest, TheThumbFollowsTheListAndOnlyItsReleaseMovesIt) {
    FakeWindow* w = Open(100);
    QScrollBar* bar = w->ScrollBar();
    EXPECT_TRUE(bar->isVisibleTo(w));
    EXPECT_EQ(bar->value(), 0);
    // A page is a full pane of rows, so the first Page Down puts item Rows() at the top.
    QTest::keyClick(w->Canvas(), Qt::Key_PageDown);
    EXPECT_EQ(w->list.topItem, static_cast<uint64_t>(w->Rows()));
    EXPECT_EQ(bar->sliderPosition(), w->list.Thumb());
    EXPECT_GT(bar->sliderPosition(), 0);

    // The thumb dragged to the middle: the list stays until it is let go.
    bar->setSliderDown(true);
    bar->setSliderPosition(500);
    EXPECT_EQ(w->list.topItem, static_cast<uint64_t>(w->Rows()));
    bar->setSliderDown(false);
    // The thumb runs from 0 to 1000 over the possible top items, rounded down. With 12 rows there
    // are 88 positions below the first, so 500 gives 500 * 88 / 1000 = 44 and the first row reads
    // "L044".
    EXPECT_EQ(w->list.topItem, 500 * (100 - static_cast<uint64_t>(w->Rows())) / 1000);
    EXPECT_EQ(Row(w, 0), "L0" + std::to_string(w->list.topItem));

    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(w->list.topItem, 100 - static_cast<uint64_t>(w->Rows()));
    EXPECT_EQ(bar->sliderPosition(), 1000);
    // One step back from the end moves the list by a single item, for example from top item 88 to
    // 87 with 12 rows.
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(w->list.topItem, 99 - static_cast<uint64_t>(w->Rows()));
}

TEST_F(SubWindowTest, KeysAndCharactersMoveTheListOrReachTheEngine) {
    FakeWindow* w = Open(100);
    // The highest top item that still fills the pane: with 12 rows it is 88, and items 88 to 99
    // are shown.
    const uint64_t end = 100 - static_cast<uint64_t>(w->Rows());
    QTest::keyClick(w->Canvas(), Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(w->Canvas(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(w->list.topItem, end) << "Ctrl+Q Ctrl+C: to the end";
    // The Ctrl+Q prefix was used up by Ctrl+C, so this key acts by itself and is not read as the
    // second half of a pair.
    QTest::keyClick(w->Canvas(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(w->list.topItem, end - static_cast<uint64_t>(w->Rows())) << "Ctrl+R alone pages up";
    QTest::keyClick(w->Canvas(), Qt::Key_X, Qt::ControlModifier);
    // The cursor was on the top row after paging, so one line down makes its item the top item
    // plus one.
    EXPECT_EQ(w->list.CursorItem(), end - static_cast<uint64_t>(w->Rows()) + 1);

    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        uint16_t command;
    } const cases[] = {
        {Qt::Key_F5, Qt::NoModifier, 3},
        {Qt::Key_F8, Qt::NoModifier, 2},
        {Qt::Key_F10, Qt::NoModifier, 1},
        {Qt::Key_Escape, Qt::NoModifier, 4},
    };
    for (const Case& c : cases) {
        // Emptied for each key, so the comparison also proves that the key sent exactly one
        // command.
        host.commands.clear();
        QTest::keyClick(w->Canvas(), c.key, c.modifiers);
        EXPECT_EQ(host.commands, std::vector<uint16_t>{c.command}) << c.key;
    }
    host.commands.clear();
    QTest::keyClick(w->Canvas(), Qt::Key_F5, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(host.commands.empty()) << "Ctrl+Alt belongs to the window selection";
    QTest::keyClick(w->Canvas(), Qt::Key_Home);
    // The count runs from the start of the test, so it also shows that none of the earlier keys
    // activated the code window.
    EXPECT_EQ(host.codeActivations, 1);
}

TEST_F(SubWindowTest, AClickMovesTheCursorToItsRowAndADragSelectsInstead) {
    FakeWindow* w = Open(100);
    g_tickCount = 1000;  // long after the window's activation
    const int ch = w->Canvas()->CellHeight();
    // Rows count from 0, and the two extra pixels put the click inside row 3 instead of on its
    // border.
    QTest::mouseClick(w->Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 3 * ch + 2));
    EXPECT_EQ(w->list.cursorRow, 3);
    EXPECT_EQ(w->Canvas()->RowAttributes(3)[0], kAttributeCursorLine);
    EXPECT_EQ(w->Canvas()->RowAttributes(0)[0], kLineNormal);
    // Held for the selection's ticks the press selects; the cursor stays.
    QTest::mousePress(w->Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 1 * ch + 2));
    // The clock is moved by hand and the selection stepped directly, so the hold does not depend
    // on real time.
    g_tickCount += kSelectionHoldTicks;
    w->StepSelection();
    QTest::mouseRelease(w->Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 1 * ch + 2));
    EXPECT_EQ(w->list.cursorRow, 3);
}

TEST_F(SubWindowTest, FindLandsAThirdDownMarksTheTextAndIsRefusedWhileRunning) {
    FakeWindow* w = Open(100);
    const int rows = w->Rows();
    int asked = 0;
    g_askSearchText = [&asked](TVDWindow&) -> std::optional<std::string> {
        ++asked;
        return std::string("080");
    };
    QTest::keyClick(w->Canvas(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    // With 12 rows the hit lands on row 4 and the top item is 76, because 76 + 4 = 80.
    EXPECT_EQ(w->list.topItem, static_cast<uint64_t>(80 - rows / 3));
    EXPECT_EQ(w->list.cursorRow, rows / 3);
    const int row = rows / 3;
    EXPECT_EQ(Row(w, row), "L080");
    const std::vector<uint8_t> attributes = w->Canvas()->RowAttributes(row);
    // "080" starts at column 1 of "L080", so the mark begins there while column 0 keeps the cursor
    // line's attribute.
    EXPECT_EQ(attributes[1], kAttributeInverse) << "the found text marked";
    EXPECT_EQ(attributes[0], kAttributeCursorLine);

    // A hit beyond the visible columns shows ">>>" at the right edge.
    w->list.suffix = std::string(300, ' ') + "far";
    g_askSearchText = [](TVDWindow&) -> std::optional<std::string> { return std::string("far"); };
    QTest::keyClick(w->Canvas(), Qt::Key_Home);
    // The cursor is put back on the top row and committed, so that the next search starts from a
    // known place.
    w->list.cursorRow = 0;
    w->list.Commit();
    QTest::keyClick(w->Canvas(), Qt::Key_F4);
    const int found = static_cast<int>(w->list.cursorRow);
    // With four characters and 300 blanks before it, "far" starts at column 304, outside the pane,
    // so the last three columns carry the sign instead.
    EXPECT_EQ(w->Canvas()->RowText(found).substr(static_cast<std::size_t>(w->Columns() - 3), 3), ">>>");

    g_targetRunState = kRunFree;
    asked = 0;
    g_askSearchText = [&asked](TVDWindow&) -> std::optional<std::string> {
        ++asked;
        // This text occurs in every line, so a search that did run would find something.
        return std::string("L0");
    };
    QTest::keyClick(w->Canvas(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(asked, 0) << "no dialog while the target runs";
    EXPECT_EQ(StatusWordEntry(g_statusMessageCode), kStringCommandUnavailable);
}

}  // namespace
