// The find dialog: its direction from and into the window's search-mode
// word, the find history it offers and keeps, and its buttons; the centring
// of dialogs over the frame.
#include <QComboBox>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <optional>

#include "app/find_dialog.h"
#include "app/setup_launch.h"
#include "gui/help_window.h"
#include "platform/cp932.h"
#include "shell/shell_fixture.h"

namespace {

// Runs the find dialog with real clicks and checks what it writes to its two in-out arguments, the
// mode word and the text, and to the shared search history. The constructor reads the direction
// from the mode word and zeroes it, and only OK with a text puts a direction back, so successive
// dialogs on the same variables show what each close left behind. Answer does the typing and
// clicking from a timer while Run blocks. The history is global, so the tests that fill it empty
// it again at their end. The remaining tests call the history and centring helpers on plain
// widgets.
QRadioButton* Radio(FindDialog& dialog, int id) { return dynamic_cast<QRadioButton*>(dialog.Control(id)); }
QComboBox* Combo(FindDialog& dialog) { return dynamic_cast<QComboBox*>(dialog.Control(100)); }

// Runs the dialog, typing `text` and pressing the button `id` once it is up.
int Answer(FindDialog& dialog, const QString& text, int id) {
    // Queued before Run, which blocks; the timer can fire only inside the dialog's loop, when the
    // controls are ready to be clicked.
    QTimer::singleShot(0, &dialog, [&dialog, text, id] {
        Combo(dialog)->setEditText(text);
        auto* button = dialog.Control(id);
        QTest::mouseClick(button, Qt::LeftButton);
        // Help leaves the dialog open.
        if (id == kIdHelp) dialog.EndDialog(kIdCancel);
    });
    return dialog.Run();
}

TEST(FindDialog, TheDirectionComesFromTheSearchModeWordWhichSetUpClears) {
    TestApplication();
    // The word 1 checks radio 103 and 0 checks radio 102. In 0x8001 the top bit is set as well,
    // and that disables radio 102 while 103 stays checked.
    struct Case {
        uint16_t mode;
        bool towardStartEnabled, towardEndChecked;
    } const cases[] = {{1, true, true}, {0, true, false}, {0x8001, false, true}};
    for (const Case& c : cases) {
        // The dialog takes the word by reference and clears it, so each case works on a copy of
        // the table's value.
        uint16_t mode = c.mode;
        std::string text;
        FindDialog dialog(nullptr, mode, text);
        EXPECT_EQ(mode, 0) << c.mode;
        EXPECT_EQ(Radio(dialog, 102)->isEnabled(), c.towardStartEnabled) << c.mode;
        EXPECT_TRUE(Radio(dialog, 103)->isEnabled()) << c.mode;
        EXPECT_EQ(Radio(dialog, 103)->isChecked(), c.towardEndChecked) << c.mode;
        EXPECT_EQ(Radio(dialog, 102)->isChecked(), !c.towardEndChecked) << c.mode;
        EXPECT_EQ(dialog.windowTitle(), "文字列検索");
    }
}

TEST(FindDialog, OkKeepsTheTextAndDirectionCancelLeavesTheNextDialogTowardTheStart) {
    TestApplication();
    // One known entry makes both effects visible: it is offered in the list, and it must slip to
    // second place when OK adds a new text.
    g_inputHistories[kHistorySearch] = {"total"};
    uint16_t mode = 1;
    std::string text;
    {
        FindDialog dialog(nullptr, mode, text);
        ASSERT_EQ(Combo(dialog)->count(), 1) << "the history is offered";
        EXPECT_EQ(Answer(dialog, "ring_put", kIdOk), kIdOk);
    }
    EXPECT_EQ(text, "ring_put");
    EXPECT_EQ(mode, 1) << "toward the end, as it was checked";
    EXPECT_EQ(g_inputHistories[kHistorySearch], (std::vector<std::string>{"ring_put", "total"}));
    {
        FindDialog dialog(nullptr, mode, text);
        EXPECT_EQ(Answer(dialog, "main", kIdCancel), kIdCancel);
    }
    // The word was 1 before the second dialog. Its constructor cleared it and Cancel wrote nothing
    // back, so the 0 stays and the next dialog checks radio 102.
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(g_inputHistories[kHistorySearch].size(), 2u) << "a cancelled text is not kept";
    {
        FindDialog dialog(nullptr, mode, text);
        EXPECT_TRUE(Radio(dialog, 102)->isChecked()) << "after a cancel the next find starts toward the start";
        // OK was clicked, yet Run returns kIdCancel, so a caller that tests for kIdOk does not
        // search for an empty text.
        EXPECT_EQ(Answer(dialog, "", kIdOk), kIdCancel) << "an empty text is a cancel";
    }
    // The help page is looked up under the program directory, which needs its closing slash; it is
    // emptied again after the click so that later tests do not see it.
    g_programDirectory = std::string(VELDRAN_BIN_DIR) + "/";
    {
        FindDialog dialog(nullptr, mode, text);
        Answer(dialog, "main", kIdHelp);
    }
    g_programDirectory.clear();
    EXPECT_TRUE(GuiHelpPageShown().endsWith("/help/dlg-find.html")) << GuiHelpPageShown().toStdString();
    g_inputHistories[kHistorySearch].clear();
}

TEST(FindDialog, TheSearchOfAWindowAsksItAndFindsTheText) {
    TestApplication();
    QMdiArea area;
    g_layout = LayoutTable{};
    auto* w = new TextWindow(kKindWatch, {"alpha", "beta", "gamma"});
    area.addSubWindow(w);
    w->searchForward = 1;
    // GuiSearchLines opens its dialog itself and blocks in it, so the click is queued first and
    // finds the dialog as the active modal widget.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<FindDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        Combo(*dialog)->setEditText("gam");
        QTest::mouseClick(dialog->Control(kIdOk), Qt::LeftButton);
    });
    EXPECT_EQ(GuiSearchLines(*w, 0, 0, 3), 1);
    // The lines count from 1: "gam" is found in "gamma", the third line.
    EXPECT_EQ(w->matchLine, 3u);
    g_inputHistories[kHistorySearch].clear();
}

TEST(ComboHistory, ATextTwiceIsKeptOnceOnTopAndThe31stPushesOutTheOldest) {
    TestApplication();
    QComboBox combo;
    combo.setEditable(true);
    std::vector<std::string> history;
    // The newest text goes in front, so the 30 entries run from text29 down to text0.
    for (int i = 0; i < 30; ++i) {
        combo.setEditText(QString("text%1").arg(i));
        GuiRememberComboText(&combo, history);
    }
    ASSERT_EQ(history.size(), 30u);
    // The list is full, but a repeated text only moves: text3 goes to the front and the other 29
    // keep their order, leaving text0 last.
    combo.setEditText("text3");
    GuiRememberComboText(&combo, history);
    EXPECT_EQ(history.size(), 30u);
    EXPECT_EQ(history.front(), "text3");
    EXPECT_EQ(std::count(history.begin(), history.end(), "text3"), 1);
    combo.setEditText("new");
    GuiRememberComboText(&combo, history);
    EXPECT_EQ(history.size(), 30u);
    EXPECT_EQ(history.front(), "new");
    EXPECT_EQ(history.back(), "text1") << "text0, the oldest, is gone";
    // The combo box's own list is held to the same 30 entries as the history.
    EXPECT_EQ(combo.count(), 30);
    // 28 single bytes and a double-byte character: cut before the character.
    combo.setEditText(QString(28, 'x') + "漢");
    // In code page 932 the text is 30 bytes long and 28 are kept, so the double-byte character
    // goes as a whole and no lone first byte is left at the end.
    GuiRememberComboText(&combo, history);
    EXPECT_EQ(history.front(), std::string(28, 'x'));
}

TEST(CenterOverFrame, ADialogStaysWhollyOnTheScreen) {
    TestApplication();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The frame is 400 by 300 and the dialog 200 by 100, so centring adds 100 to both frame
    // coordinates. A frame at (-390, -290) would put the dialog at (-290, -190), which is moved to
    // (0, 0); one 10 pixels short of the screen's far corner would put it 90 pixels past that
    // corner, and it is pulled back until its edges meet the screen's.
    struct Case {
        QPoint frameAt;
        std::optional<QPoint> expected;  // nullopt: centred on the frame
    } const cases[] = {
        {{100, 100}, std::nullopt},
        {{-390, -290}, QPoint(0, 0)},
        {{screen.width() - 10, screen.height() - 10}, QPoint(screen.width() - 200, screen.height() - 100)},
    };
    for (const Case& c : cases) {
        QWidget frame;
        frame.setGeometry(QRect(c.frameAt, QSize(400, 300)));
        QWidget dialog(&frame, Qt::Dialog);
        dialog.resize(200, 100);
        GuiCenterOverFrame(&dialog);
        // The centre is taken from the geometry the frame really has, window border included, not
        // from the position asked for above.
        const QRect f = frame.frameGeometry();
        const QPoint centred(f.x() + (f.width() - 200) / 2, f.y() + (f.height() - 100) / 2);
        EXPECT_EQ(dialog.pos(), c.expected.value_or(centred)) << c.frameAt.x() << "," << c.frameAt.y();
    }
}

}  // namespace
