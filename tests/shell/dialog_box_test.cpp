// Boxes answered by a script and logged; dialogs from their templates, with
// Enter, Esc and the remembered texts of a combo box.
#include <QComboBox>
#include <QTest>
#include <QTimer>

#include "gui/dialog_base.h"
#include "gui/message_box.h"
#include "platform/cp932.h"
#include "shell/shell_fixture.h"

namespace {

// Checks message boxes and dialogs without a user at the screen. A box gets its answer from a
// queued value first and then from an installed answerer, and either way the call is logged with
// its text, caption and answer. A dialog does block in Run, so each key press is put on a zero
// timer beforehand and arrives once the dialog's own event loop is turning. The last test calls
// the combo box helper directly, with no dialog.
TEST(MessageBox, AScriptedAnswerSkipsTheBoxAndTheLogKeepsIt) {
    TestApplication();
    unsigned seen = 0;
    GuiSetBoxAnswerer([&seen](const GuiBoxRecord& box) -> std::optional<int> {
        seen = box.flags;
        return IDCANCEL;
    });
    const std::string text = Utf8ToCp932("ＶＥＬＤＲＡＮを終了します");
    EXPECT_EQ(GuiMessageBox(nullptr, text, "Exit VELDRAN", MB_OKCANCEL | MB_ICONINFORMATION | MB_TASKMODAL), IDCANCEL);
    // The flags arrive whole: MB_OKCANCEL 0x1, MB_ICONINFORMATION 0x40 and MB_TASKMODAL 0x2000 add
    // up to 0x2041.
    EXPECT_EQ(seen, 0x2041u);
    // The answerer that says IDCANCEL is still installed here, so IDOK can come only from the
    // queue.
    GuiQueueBoxAnswer(IDOK);
    EXPECT_EQ(GuiMessageBox(nullptr, text, "Exit VELDRAN", MB_OKCANCEL), IDOK) << "a queued answer comes first";
    // The answerer holds a reference to the local `seen`, so it must be gone before the test
    // returns.
    GuiSetBoxAnswerer({});
    ASSERT_GE(GuiBoxLog().size(), 2u);
    const GuiBoxRecord& last = GuiBoxLog().back();
    EXPECT_EQ(last.caption, "Exit VELDRAN");
    EXPECT_EQ(last.text, text);
    EXPECT_EQ(last.answer, IDOK);
}

TEST(DialogBase, EnterPressesTheDefaultButtonAndEscGivesTheCancelId) {
    TestApplication();
    {
        DialogBase dialog(nullptr, 100);
        QTimer::singleShot(0, &dialog, [&dialog] { QTest::keyClick(&dialog, Qt::Key_Return); });
        EXPECT_EQ(dialog.Run(), kIdOk);
    }
    {
        DialogBase dialog(nullptr, 100);
        dialog.SetCancelId(7);
        QTimer::singleShot(0, &dialog, [&dialog] { QTest::keyClick(&dialog, Qt::Key_Escape); });
        EXPECT_EQ(dialog.Run(), 7);
    }
    DialogBase dialog(nullptr, 100);
    bool helped = false;
    dialog.SetHelp([&helped] { helped = true; });
    QTimer::singleShot(0, &dialog, [&dialog] {
        QTest::keyClick(&dialog, Qt::Key_F1);
        // F1 calls the help function but does not end the dialog; without this call Run would not
        // return.
        dialog.EndDialog(kIdOk);
    });
    dialog.SetItemText(100, Utf8ToCp932("製品"));
    EXPECT_EQ(dialog.ItemText(100), Utf8ToCp932("製品"));
    EXPECT_EQ(dialog.Run(), kIdOk);
    EXPECT_TRUE(helped);
}

TEST(DialogBase, ARememberedComboTextComesFirstAndOnlyOnce) {
    TestApplication();
    QComboBox combo;
    combo.setEditable(true);
    std::vector<std::string> history = {"main", "total"};
    // The text is already second in the history, so remembering it must move it to the front:
    // {main, total} becomes {total, main}, not three entries.
    combo.setEditText("total");
    GuiRememberComboText(&combo, history);
    EXPECT_EQ(history, (std::vector<std::string>{"total", "main"}));
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), "total");
    EXPECT_EQ(combo.currentText(), "total");
}

}  // namespace
