// The detail pane's widget over its cell grid: what the canvas shows is what
// the grid holds, after a show, an edit and a scroll; the list's cursor
// moves the pane; the splitter's bounds.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include "iowin_fixture.h"
#include "ioview/io_splitter.h"

namespace {

const std::string kFile = Lines({
    "$G : \"Group\" = {",
    "  R : \"Sixteen\" = { size word; default 0x1234; valid 0xFFFF : N, 0xFFFF; } , {",
    "    flag (0-1) \"f\" = 0:\"zero\", 1:\"one\", 2:\"two\";",
    "    value (4-7) \"v\" = put:[%02x], get:[H:4-7];",
    "    flag (8) \"b8\" = 0:\"off\", 1:\"on\";",
    "    flag (9) \"b9\" = 0:\"off\", 1:\"on\";",
    "    flag (10) \"b10\" = 0:\"off\", 1:\"on\";",
    "    flag (11) \"b11\" = 0:\"off\", 1:\"on\";",
    "    flag (12) \"b12\" = 0:\"off\", 1:\"on\";",
    "    flag (13) \"b13\" = 0:\"off\", 1:\"on\";",
    "    flag (14) \"b14\" = 0:\"off\", 1:\"on\";",
    "    flag (15) \"b15\" = 0:\"off\", 1:\"on\";",
    "  };",
    "  S : \"Second\" = { size byte; valid 0xFF : N, 0xFF; } , {",
    "    value (0-7) \"all\" = put:[%d];",
    "  };",
    "};",
});

class IoPaneWidgetTest : public IoWindowTest {
protected:
    void ExpectCanvasIsGrid() {
        const IoCellGrid& grid = IoThePane()->grid;
        const int rows = std::min<int>(grid.VisibleRows(), grid.ContentRows() - grid.FirstRow());
        ASSERT_GT(rows, 0);
        for (int row = 0; row < rows; ++row) {
            std::string want = GridRow(row);
            want.resize(std::min<std::size_t>(want.size(), grid.VisibleColumns() + 4u));
            while (!want.empty() && want.back() == ' ') want.pop_back();
            EXPECT_EQ(PaneRow(row), want) << "row " << row;
        }
    }
    void Key(QWidget* to, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(to, key, modifiers);
    }
};

TEST_F(IoPaneWidgetTest, TheCanvasShowsTheGridAsTheCursorEditsAndScrollsMoveIt) {
    TIOWindow& window = Open(kFile);
    QWidget* list = window.Canvas();
    // The group, collapsed, on the cursor line: the pane shows its line.
    EXPECT_EQ(g_ioViewer.paneMode, kIoShowsGroup);
    EXPECT_EQ(PaneRow(0), "    G");
    Key(list, Qt::Key_Return);
    ASSERT_EQ(window.List().itemCount, 3u);
    Key(list, Qt::Key_Down);
    ASSERT_EQ(g_ioViewer.paneMode, kIoShowsEntry);
    g_ioViewer.shown.value = 0x1234;
    g_ioViewer.shown.flags &= static_cast<std::uint16_t>(~kIoValueInvalid);
    window.Pane()->Redraw(false);
    EXPECT_EQ(PaneRow(2), " Data    : 1234       WR  RD   Bit : 0001 0010 0011 0100");
    ExpectCanvasIsGrid();

    // Tab gives the pane the keyboard; Right steps the flag field's choice.
    QWidget* pane = window.Pane()->Canvas();
    Key(pane, Qt::Key_Tab);
    EXPECT_EQ(g_ioViewer.paneActive, 1);
    // Characters are not the list's then: Ctrl+X leaves its cursor.
    Key(pane, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(window.List().CursorItem(), 1u);
    Key(pane, Qt::Key_Down);
    Key(pane, Qt::Key_Up);
    ExpectCanvasIsGrid();
    // Shift and Down scroll the pane one row: the canvas follows the grid.
    const int height = window.Pane()->height();
    window.Pane()->resize(window.Pane()->width(), 6 * window.Pane()->Canvas()->CellHeight() + 20);
    Key(pane, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(IoThePane()->grid.FirstRow(), 1);
    EXPECT_EQ(window.Pane()->VerticalBar()->value(), 1);
    ExpectCanvasIsGrid();
    // The scroll bar scrolls back.
    window.Pane()->VerticalBar()->setValue(0);
    EXPECT_EQ(IoThePane()->grid.FirstRow(), 0);
    ExpectCanvasIsGrid();
    window.Pane()->resize(window.Pane()->width(), height);

    // Esc goes back to the group with the register's row selected.
    Key(pane, Qt::Key_Escape);
    EXPECT_EQ(g_ioViewer.paneMode, kIoShowsGroup);
    EXPECT_EQ(g_ioViewer.selectedChildRow, 1);
    EXPECT_EQ(window.List().CursorItem(), 0u);
    ExpectCanvasIsGrid();
}

TEST_F(IoPaneWidgetTest, TheSplitterStopsFiveCharactersFromEitherEdge) {
    TIOWindow& window = Open(kFile);
    const int character = QFontMetrics(QApplication::font()).averageCharWidth();
    const int bar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int client = window.widget()->width();
    struct Case {
        int to;  // where the mouse is released, in the window's client
        int place;
    } cases[] = {
        {0, 5 * character}, {5 * character - 1, 5 * character}, {150, 150}, {client - 1, client - bar - 5 * character}};
    for (const Case& c : cases) {
        QWidget* splitter = window.Splitter();
        const QPoint start(1, 10);
        QTest::mousePress(splitter, Qt::LeftButton, {}, start);
        QMouseEvent move(QEvent::MouseMove, QPointF(c.to - splitter->x(), 10), splitter->mapToGlobal(QPointF(0, 0)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(splitter, &move);
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(c.to - splitter->x(), 10));
        EXPECT_EQ(IoSplitterPosition(), c.place) << c.to;
        EXPECT_EQ(window.Splitter()->x(), c.place);
        EXPECT_EQ(window.Pane()->x(), c.place + kIoSplitterWidth);
        EXPECT_EQ(g_layout.optWin.ioSplitterPosition, c.place);
    }
}

}  // namespace
