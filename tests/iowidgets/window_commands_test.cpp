// The I/O window's commands: names or titles, the help popup that its close
// box only hides and that stays where it was moved, and the reload that
// opens the shown entry's groups again.
#include <gtest/gtest.h>

#include "iowin_fixture.h"
#include "ioview/io_help_popup.h"

namespace {

const std::string kFile = Lines({
    "$OUTER : \"Outer group\" = {",
    "  $INNER : \"Inner group\" = {",
    "    R : \"Deep register\" = { size byte; valid 0xFF : N, 0xFF; } , { value (0-7) \"v\" = put:[%d]; };",
    "    help = \"First line\", \"Second line\";",
    "  };",
    "};",
});

std::string ListRow(TIOWindow& window, int row) {
    std::string text = window.Canvas()->RowText(row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

TEST_F(IoWindowTest, NamesOrTitlesAreChosenAndMarked) {
    TIOWindow& window = Open(kFile);
    EXPECT_EQ(ListRow(window, 0), " + OUTER");
    EXPECT_TRUE(window.CommandState(499)->checked);
    EXPECT_FALSE(window.CommandState(500)->checked);
    window.RunCommand(500);
    EXPECT_EQ(ListRow(window, 0), " + Outer group");
    EXPECT_TRUE(window.CommandState(500)->checked);
    window.RunCommand(499);
    EXPECT_EQ(ListRow(window, 0), " + OUTER");
}

TEST_F(IoWindowTest, TheHelpPopupsCloseBoxHidesItAndAMovedPopupStaysWhereItIs) {
    TIOWindow& window = Open(kFile);
    window.ShowEntry(3);
    ASSERT_EQ(g_ioViewer.paneMode, kIoShowsEntry);
    EXPECT_TRUE(window.CommandState(501)->enabled);
    TIOHelp& help = *window.Help();
    window.RunCommand(501);
    ASSERT_TRUE(help.isVisible());
    EXPECT_EQ(help.windowTitle(), "R");
    const QPoint placed = help.pos();
    help.move(placed + QPoint(40, 30));
    // Shown again while on show: where the user left it.
    window.RunCommand(501);
    EXPECT_EQ(help.pos(), placed + QPoint(40, 30));
    // The close box hides it; the next help is placed afresh.
    EXPECT_FALSE(help.close());
    EXPECT_FALSE(help.isVisible());
    EXPECT_EQ(help.HelpOffset(), 0u);
    window.RunCommand(501);
    EXPECT_TRUE(help.isVisible());
    EXPECT_EQ(help.pos(), placed);
}

TEST_F(IoWindowTest, AReloadOpensTheShownEntrysGroupsAndPutsTheCursorOnIt) {
    TIOWindow& window = Open(kFile);
    window.ShowEntry(3);
    ASSERT_EQ(window.List().itemCount, 3u);
    ASSERT_EQ(window.List().CursorItem(), 2u);
    IoCollapseEntry(1);
    window.RunCommand(502);
    EXPECT_EQ(window.List().itemCount, 3u);
    EXPECT_EQ(window.List().CursorItem(), 2u);
    EXPECT_EQ(g_ioViewer.shownIndex, 3u);
    EXPECT_EQ(ListRow(window, 2), "      *R");
}

}  // namespace
