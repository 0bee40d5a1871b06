// The debug windows' small dialogs over their templates: what each starts
// with, what OK hands on and when it closes, the histories they keep, and
// Cancel and Help on every one.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "app/ins_dialogs.h"
#include "app/ins_watch_dialog.h"
#include "app/mem_dialogs.h"
#include "app/shell_globals.h"
#include "gui/dialog_base.h"
#include "gui/gui_text.h"
#include "platform/cp932.h"
#include "shell/dialog_driver.h"
#include "shell/shell_fixture.h"

namespace {

// The text is code page 932 bytes and replaces whatever the combo box held. A failed ASSERT leaves
// only this helper, not the test that called it.
void Type(DialogBase& dialog, int id, const std::string& text) {
    auto* combo = dynamic_cast<QComboBox*>(dialog.Control(id));
    ASSERT_NE(combo, nullptr) << id;
    combo->setEditText(GuiFromCp932(text));
}

TEST(DebugDialogs, TheWatchDialogGivesTheTextAndRemembersIt) {
    TestApplication();
    g_inputHistories[kHistoryExpression] = {"main"};
    // The old value shows that the text is only handed out: the dialog still opens with item 101
    // empty.
    std::string text = "left over";
    // The answer is set up before the call because the call returns only after the dialog has
    // closed.
    WhenOpen([](DialogBase& dialog) {
        EXPECT_EQ(GuiToCp932(dialog.windowTitle()), Utf8ToCp932("ｳｫｯﾁ設定"));
        EXPECT_EQ(dialog.ItemText(100), Utf8ToCp932("ｳｫｯﾁ(&W)"));
        EXPECT_EQ(dialog.ItemText(101), "");
        Type(dialog, 101, "total");
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    EXPECT_TRUE(GuiInsWatchString(nullptr, kInsWatchWatch, text));
    EXPECT_EQ(text, "total");
    // The newest text goes to the front, ahead of the "main" put there at the start.
    EXPECT_EQ(g_inputHistories[kHistoryExpression], (std::vector<std::string>{"total", "main"}));
    WhenOpen([](DialogBase& dialog) {
        EXPECT_EQ(GuiToCp932(dialog.windowTitle()), Utf8ToCp932("ｲﾝｽﾍﾟｸﾄ設定"));
        Type(dialog, 101, "ring");
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    // Escape gives false and empties the text, so a caller sees neither "ring" nor the "total" of
    // the first call.
    EXPECT_FALSE(GuiInsWatchString(nullptr, kInsWatchInspect, text));
    EXPECT_EQ(text, "");
}

TEST(DebugDialogs, OkClosesOnlyWhenItsHandlerAccepts) {
    TestApplication();
    MemDialogHistories histories;
    std::vector<std::string> seen;
    // The first call finds one entry in `seen` and refuses; the second finds two and accepts. Both
    // texts are recorded before the answer is given.
    auto refuseOnce = [&seen](const std::string& a, const std::string& b) {
        seen.push_back(a + "|" + b);
        return seen.size() > 1;
    };
    WhenOpen([](DialogBase& dialog) {
        EXPECT_EQ(dialog.ItemText(101), "16");
        Type(dialog, 100, "3E00000");
        Press(dialog, kIdOk);
        EXPECT_EQ(OpenDialog(), &dialog) << "refused: still open";
        Press(dialog, kIdOk);
    });
    EXPECT_TRUE(GuiMemAdrDialog(nullptr, histories, 16, refuseOnce));
    // The refusal left both fields as they were, so the second OK hands on the same pair. The 16
    // passed as a number arrives as text.
    EXPECT_EQ(seen, (std::vector<std::string>{"3E00000|16", "3E00000|16"}));
    // OK was pressed twice, yet the address is remembered once.
    EXPECT_EQ(histories.address, (std::vector<std::string>{"3E00000"}));

    std::vector<std::string> ranges;
    // The range dialog and the change dialog share this handler, so `ranges` grows across both:
    // "bad", "5", then "12".
    auto range = [&ranges](const std::string& text) {
        ranges.push_back(text);
        return text != "bad";
    };
    WhenOpen([](DialogBase& dialog) {
        EXPECT_EQ(dialog.ItemText(100), "0,9");
        Type(dialog, 100, "bad");
        Press(dialog, kIdOk);
        Type(dialog, 100, "5");
        Press(dialog, kIdOk);
    });
    EXPECT_TRUE(GuiInsRngDialog(nullptr, "0,9", range));
    EXPECT_EQ(ranges, (std::vector<std::string>{"bad", "5"}));
    WhenOpen([](DialogBase& dialog) {
        EXPECT_EQ(dialog.ItemText(100), "") << "the change dialog starts empty";
        Type(dialog, 100, "12");
        Press(dialog, kIdOk);
    });
    EXPECT_TRUE(GuiInsChgDialog(nullptr, range));
    EXPECT_EQ(ranges.back(), "12");
    // Only the front is checked, since this history is a global and may hold texts from elsewhere.
    EXPECT_EQ(g_inputHistories[kHistoryInspectValue].front(), "12");
}

TEST(DebugDialogs, TheDataDialogStaysOpenAndOffersTheNextCell) {
    TestApplication();
    MemDialogHistories histories;
    int writes = 0;
    // A refusal returns before the count and before the next address and data are set. Otherwise
    // 03E00000 leads to 03E00001, and any other address to 03E00002.
    auto write = [&writes](const std::string& address, const std::string& data, std::string& nextAddress,
                           std::string& nextData) {
        if (data == "zz") return false;
        ++writes;
        nextAddress = address == "03E00000" ? "03E00001" : "03E00002";
        nextData = "AB";
        return true;
    };
    WhenOpen([](DialogBase& dialog) {
        EXPECT_EQ(dialog.ItemText(100), "03E00000");
        EXPECT_EQ(dialog.ItemText(102), "00");
        Press(dialog, kIdOk);
        EXPECT_EQ(dialog.ItemText(100), "03E00001");
        EXPECT_EQ(dialog.ItemText(102), "AB");
        // The refused "zz" still enters the data history, where the later "12" goes ahead of it.
        Type(dialog, 102, "zz");
        Press(dialog, kIdOk);
        EXPECT_EQ(dialog.ItemText(100), "03E00001") << "a refused write keeps the dialog as it is";
        Type(dialog, 102, "12");
        Press(dialog, kIdOk);
        EXPECT_EQ(dialog.ItemText(100), "03E00002");
        // An accepted OK moves on to the next cell instead of closing, so the dialog is left by
        // Cancel.
        Press(dialog, kIdCancel);
    });
    GuiMemEnterDialog(nullptr, histories, "03E00000", "00", write);
    // The two writes are "00" at 03E00000 and "12" at 03E00001; "zz" returned before the count.
    EXPECT_EQ(writes, 2);
    // Only changed texts are remembered.
    EXPECT_EQ(histories.data, (std::vector<std::string>{"12", "zz"}));
}

TEST(DebugDialogs, HelpKeepsEachDialogOpenAndCancelRefuses) {
    TestApplication();
    MemDialogHistories histories;
    std::string text;
    // The dialogs take different arguments, so each is wrapped as a call giving a bool. Their
    // handlers all accept, so a false result can't come from a refusal. The data dialog's wrapper
    // gives a fixed false, and for it only `stayed` tells anything.
    const std::vector<std::function<bool()>> dialogs = {
        [&] { return GuiInsWatchString(nullptr, kInsWatchWatch, text); },
        [&] { return GuiMemAdrDialog(nullptr, histories, 16, [](auto&, auto&) { return true; }); },
        [&] {
            GuiMemEnterDialog(nullptr, histories, "0", "0", [](auto&, auto&, auto&, auto&) { return true; });
            return false;
        },
        [] { return GuiInsRngDialog(nullptr, "0,1", [](auto&) { return true; }); },
        [] { return GuiInsChgDialog(nullptr, [](auto&) { return true; }); },
    };
    for (std::size_t i = 0; i < dialogs.size(); ++i) {
        // This starts false, so a dialog that never opens fails the check as well as one that Help
        // closes.
        bool stayed = false;
        WhenOpen([&stayed](DialogBase& dialog) {
            Press(dialog, kIdHelp);
            stayed = OpenDialog() == &dialog;
            Press(dialog, kIdCancel);
        });
        EXPECT_FALSE(dialogs[i]()) << "dialog " << i;
        EXPECT_TRUE(stayed) << "dialog " << i;
    }
}

TEST(DebugDialogs, AHistoryKeepsThirtyTextsOfTwentyNineCharacters) {
    TestApplication();
    QComboBox combo;
    combo.setEditable(true);
    std::vector<std::string> history;
    // The texts run from "0" to "30", one more than the history holds, so the oldest, "0", drops
    // off the end and "1" becomes the last.
    for (int i = 0; i < 31; ++i) {
        combo.setEditText(QString::number(i));
        GuiRememberComboText(&combo, history);
    }
    ASSERT_EQ(history.size(), 30u);
    EXPECT_EQ(history.front(), "30");
    EXPECT_EQ(history.back(), "1");
    // Of the 40 characters the first 29 are kept; the text is cut rather than refused.
    combo.setEditText(QString(40, 'a'));
    GuiRememberComboText(&combo, history);
    EXPECT_EQ(history.front(), std::string(29, 'a'));
}

}  // namespace

namespace {

TEST(DebugDialogs, ADialogOverAFrameAtTheScreensEdgeStaysOnTheScreen) {
    TestApplication();
    QWidget frame;
    const QRect screen = frame.screen()->geometry();
    // The first frame's centre lies 50 pixels right of the screen's edge and 25 below it. The
    // second spans -400 to -200 across and -300 to -150 down, wholly outside a screen that starts
    // at 0,0. Plain centring would put both dialogs partly or wholly out of sight.
    for (const QPoint at : {QPoint(screen.right() - 50, screen.bottom() - 50), QPoint(-400, -300)}) {
        frame.setGeometry(at.x(), at.y(), 200, 150);
        DialogBase dialog(&frame, 103);
        GuiCenterOverFrame(&dialog);
        const QRect placed(dialog.pos(), dialog.size());
        // The whole rectangle must lie within the screen, not just its corner or its centre.
        EXPECT_TRUE(screen.contains(placed)) << at.x() << "," << at.y();
    }
}

}  // namespace
