// The tool-bar dialog: its two lists, Add, Delete, Up, Down, Reset, OK and
// Cancel on the tool bar's buttons, the list keys and the buttons' enabling.
#include <QPushButton>
#include <QTest>

#include "app/tool_bar_dialog.h"
#include "engine/console_words.h"
#include "engine/window_side.h"
#include "gui/gui_text.h"
#include "shell/shell_fixture.h"

namespace {

using Buttons = std::vector<int16_t>;

// Treats the tool bar as a list of ids in g_layout.toolBarButtons: SetBar writes it, a dialog
// edits its own Definition list, and Bar reads the table back after OK or Cancel. The Palette list
// is the source for Add and is never changed itself. In these lists -1 is a separator and -2,
// kToolEnd, closes the stored bar. The language word and the beep hook are globals that the
// fixture does not reset, so a test that sets them has to put them right again.
struct ToolBarDialogTest : ShellFixture {
    ToolBarDialogTest() { SetBar({406, 411, -1, 414}); }
    // Needs one free place behind the ids for the end mark; whatever stands behind the mark is
    // left as it was.
    static void SetBar(const Buttons& ids) {
        std::copy(ids.begin(), ids.end(), g_layout.toolBarButtons.begin());
        g_layout.toolBarButtons[ids.size()] = kToolEnd;
    }
    // The end mark is included, which is why the expected bars finish with -2. Without a mark the
    // loop ends with the array.
    static Buttons Bar() {
        Buttons ids;
        for (const int16_t id : g_layout.toolBarButtons) {
            ids.push_back(id);
            if (id == kToolEnd) break;
        }
        return ids;
    }
    static bool Enabled(TCustomDialog& d, int id) { return d.Control(id)->isEnabled(); }
    // Goes through a real mouse click, so the button's connection to the dialog is tested along
    // with the action.
    static void Press(TCustomDialog& d, int id) {
        QTest::mouseClick(static_cast<QPushButton*>(d.Control(id)), Qt::LeftButton);
    }
};

TEST_F(ToolBarDialogTest, TheListsHoldThePaletteAndTheBarWithTheirLabels) {
    TCustomDialog dialog(nullptr);
    // The last element of kAllToolButtons is the end mark, which the palette does not list.
    EXPECT_EQ(dialog.Palette()->Commands(), Buttons(kAllToolButtons.begin(), kAllToolButtons.end() - 1));
    EXPECT_EQ(dialog.Definition()->Commands(), (Buttons{406, 411, -1, 414}));
    EXPECT_EQ(dialog.Palette()->currentRow(), 0);
    EXPECT_EQ(dialog.Definition()->currentRow(), 0);
    EXPECT_EQ(dialog.Definition()->item(3)->text(), QString::fromUtf8("ｽﾃｯﾌﾟ"));
    g_languageWord = 1;
    EXPECT_EQ(TCustomDialog(nullptr).Definition()->item(2)->text(), QString::fromUtf8("- ｾﾊﾟﾚｰﾀ -"));
    g_languageWord = 0;
    EXPECT_EQ(TCustomDialog(nullptr).Definition()->item(2)->text(), "- Separator -");
    // Set back to 1, because the word outlives this test.
    g_languageWord = 1;
    EXPECT_EQ(dialog.Definition()->sizeHintForRow(0), kToolItemHeight);
}

TEST_F(ToolBarDialogTest, AddGoesBehindTheSelectionOrAtTheEndAndIsRefusedAt63) {
    TCustomDialog dialog(nullptr);
    dialog.Palette()->setCurrentRow(4);  // 413
    dialog.Add();
    EXPECT_EQ(dialog.Definition()->Commands(), (Buttons{406, 413, 411, -1, 414}));
    // The new item lands behind row 0 and becomes the selection itself, so repeated Adds keep
    // their order.
    EXPECT_EQ(dialog.Definition()->currentRow(), 1);
    // With no row selected Add has nothing to go behind and appends. Palette row 0 is the
    // separator, hence the -1 at row 5.
    dialog.Definition()->setCurrentRow(-1);
    dialog.Palette()->setCurrentRow(0);
    dialog.Add();
    EXPECT_EQ(dialog.Definition()->Commands(), (Buttons{406, 413, 411, -1, 414, -1})) << "appended";
    EXPECT_EQ(dialog.Definition()->currentRow(), 5);

    // Six items are in the list, so 57 more fit without a beep; the next Add beeps and leaves the
    // count at 63.
    int beeps = 0;
    g_windowSide.beep = [&beeps] { ++beeps; };
    while (dialog.Definition()->count() < 63) dialog.Add();
    EXPECT_EQ(beeps, 0);
    dialog.Add();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(dialog.Definition()->count(), 63);
    // The hook holds a reference to the local counter and must be gone before the test returns.
    g_windowSide.beep = {};
}

TEST_F(ToolBarDialogTest, DeleteUpAndDownKeepTheirBounds) {
    SetBar({406});
    TCustomDialog dialog(nullptr);
    dialog.Delete();
    EXPECT_EQ(dialog.Definition()->Commands(), Buttons{406}) << "the last item stays";
    // The default bar has 15 items, so row 14 is the last one and holds 420.
    dialog.Reset();
    TToolListBox* list = dialog.Definition();
    list->setCurrentRow(0);
    dialog.Up();
    EXPECT_EQ(list->currentRow(), 0);
    list->setCurrentRow(14);
    dialog.Down();
    EXPECT_EQ(list->currentRow(), 14);
    EXPECT_EQ(list->Command(14), 420);
    // Up swaps the item with the one above and the selection goes with it: 420 moves from row 14
    // to 13, and Down brings it back.
    dialog.Up();
    EXPECT_EQ(list->currentRow(), 13);
    EXPECT_EQ(list->Command(13), 420);
    dialog.Down();
    EXPECT_EQ(list->Command(14), 420);
    dialog.Delete();
    EXPECT_EQ(list->currentRow(), 13) << "the new last item";
    EXPECT_EQ(list->count(), 14);
    list->setCurrentRow(0);
    list->setFocus();
    // Ctrl+G deletes just as Del does. The bar starts with 406, 407, -1, so the first row becomes
    // 407 and then the separator.
    QTest::keyClick(list, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(list->Command(0), 407);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(list->Command(0), -1);
    QTest::keyClick(dialog.Palette(), Qt::Key_Delete);
    EXPECT_EQ(dialog.Palette()->count(), 29) << "the palette loses nothing";
}

TEST_F(ToolBarDialogTest, ResetThenOkGivesTheDefaultBarAndCancelChangesNothing) {
    {
        TCustomDialog dialog(nullptr);
        Press(dialog, 103);
        // Ends the dialog with the Cancel result after Reset has already filled its list; the
        // stored bar must not have been touched.
        dialog.EndDialog(kIdCancel);
    }
    EXPECT_EQ(Bar(), (Buttons{406, 411, -1, 414, -2}));
    TCustomDialog dialog(nullptr);
    Press(dialog, 103);
    EXPECT_EQ(dialog.Definition()->currentRow(), 0);
    Press(dialog, kIdOk);
    EXPECT_EQ(Bar(), (Buttons{406, 407, -1, 411, 413, 414, 415, 416, -1, 422, 423, -1, 419, -1, 420, -2}));
}

TEST_F(ToolBarDialogTest, ThePageKeysMoveByTheWholeItemsInSightAndTheCtrlKeysMoveToo) {
    TCustomDialog dialog(nullptr);
    dialog.show();
    // The page size is taken from the viewport's height, so the dialog has to be laid out on the
    // screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    TToolListBox* palette = dialog.Palette();
    const int page = palette->viewport()->height() / kToolItemHeight;
    // With a page of one item, the cases that stop at the first and last rows would pass without
    // any bounding.
    ASSERT_GT(page, 1);
    // Ctrl+C and Ctrl+R page down and up, Ctrl+X and Ctrl+E step by one. From row 27 a page would
    // pass the end, so it stops at 28.
    const struct {
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers shift;
        int to;
    } cases[] = {
        {0, Qt::Key_PageDown, Qt::NoModifier, page},   {0, Qt::Key_C, Qt::ControlModifier, page},
        {page + 1, Qt::Key_PageUp, Qt::NoModifier, 1}, {page + 1, Qt::Key_R, Qt::ControlModifier, 1},
        {1, Qt::Key_PageUp, Qt::NoModifier, 0},        {27, Qt::Key_PageDown, Qt::NoModifier, 28},
        {5, Qt::Key_E, Qt::ControlModifier, 4},        {5, Qt::Key_X, Qt::ControlModifier, 6},
    };
    for (const auto& c : cases) {
        palette->setCurrentRow(c.from);
        QTest::keyClick(palette, c.key, c.shift);
        EXPECT_EQ(palette->currentRow(), c.to) << c.from << " key " << c.key;
    }
}

TEST_F(ToolBarDialogTest, TheButtonsFollowTheListInUseAndTheDescriptionTheSelection) {
    TCustomDialog dialog(nullptr);
    // Button 104 goes with the palette; 105, 106 and 107 go with the bar's list.
    EXPECT_TRUE(Enabled(dialog, 104));
    for (const int id : {105, 106, 107}) EXPECT_FALSE(Enabled(dialog, id)) << id;
    EXPECT_EQ(dialog.ItemText(100), g_languageWord ? GuiToCp932(QString::fromUtf8("ｾﾊﾟﾚｰﾀ")) : "Separator");

    TToolListBox* list = dialog.Definition();
    // Tells the dialog directly that this list is in use; the dialog is not shown here, so the
    // test does not rely on real keyboard focus.
    list->focused();
    EXPECT_FALSE(Enabled(dialog, 104));
    EXPECT_TRUE(Enabled(dialog, 105));
    EXPECT_FALSE(Enabled(dialog, 106)) << "the first item";
    EXPECT_TRUE(Enabled(dialog, 107));
    // Row 3 is the last of the four items, 414.
    list->setCurrentRow(3);
    EXPECT_TRUE(Enabled(dialog, 106));
    EXPECT_FALSE(Enabled(dialog, 107)) << "the last item";
    EXPECT_EQ(dialog.ItemText(100), GuiToCp932(GuiHintStatusText(414)));
    EXPECT_FALSE(dialog.ItemText(100).empty());
    // The bar's list is still the one in use, but without a selection there is nothing to delete
    // or move.
    list->setCurrentRow(-1);
    for (const int id : {105, 106, 107}) EXPECT_FALSE(Enabled(dialog, id)) << id;

    dialog.Palette()->focused();
    EXPECT_TRUE(Enabled(dialog, 104));
    for (const int id : {105, 106, 107}) EXPECT_FALSE(Enabled(dialog, id)) << id;
}

}  // namespace
