// The option dialog over its template: OK writes the items back and closes
// only when they parsed, Cancel and Esc leave the variables as they were,
// Help keeps it open; the register window's change dialog on it.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/option_dialog.h"
#include "engine/messages.h"
#include "execution/register_window.h"
#include "gui/dialog_base.h"
#include "shell/dialog_driver.h"
#include "shell/shell_fixture.h"
#include "support/session.h"

namespace {

// Exercises the register change dialog, and through it the general option dialog, on a local value
// and then on the register window. GuiRegChangeDialog blocks until it is closed, so WhenOpen has
// to be called first to queue the steps that will run inside it. The call returns true and writes
// the value only when OK could parse the text. A Session is set up first in each test.
constexpr uint16_t kRegChangeValue = 100;

TEST(OptionDialog, OkWritesTheValueAndABadOneKeepsTheDialogOpen) {
    TestApplication();
    Session s;
    uint32_t value = 0x1234;
    bool stayedOpen = false;
    WhenOpen([&](DialogBase& dialog) {
        EXPECT_EQ(dialog.ItemText(kRegChangeValue), "00001234");
        EXPECT_EQ(dialog.windowTitle(), "R5(tp)");
        dialog.SetItemText(kRegChangeValue, "nosuchname");
        // Cleared just before OK so that a code found afterwards comes from the failed parse; the
        // dialog must still be visible as well.
        g_statusMessageCode = 0;
        Press(dialog, kOptOk);
        stayedOpen = dialog.isVisible() && g_statusMessageCode != 0;
        // The text is an expression with hexadecimal numbers: 10+2 gives 0x12, not 12. Return
        // presses OK here.
        dialog.SetItemText(kRegChangeValue, "10+2");
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    EXPECT_TRUE(GuiRegChangeDialog("R5(tp)", value));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(value, 0x12u);
}

TEST(OptionDialog, CancelEscAndHelpLeaveTheValue) {
    TestApplication();
    Session s;
    uint32_t value = 7;
    WhenOpen([](DialogBase& dialog) {
        // 99 is a good value that OK would accept, so the 7 that remains is due to Cancel and not
        // to a failed parse.
        dialog.SetItemText(kRegChangeValue, "99");
        Press(dialog, kOptCancel);
    });
    EXPECT_FALSE(GuiRegChangeDialog("R1", value));
    WhenOpen([](DialogBase& dialog) {
        dialog.SetItemText(kRegChangeValue, "99");
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(GuiRegChangeDialog("R1", value));
    EXPECT_EQ(value, 7u);
    // Help keeps the dialog open.
    bool open = false;
    WhenOpen([&open](DialogBase& dialog) {
        Press(dialog, kOptHelp);
        // Compared while the steps still run: the same dialog must be the active modal one after
        // Help. Cancel then ends it, or the call below would not return.
        open = OpenDialog() == &dialog;
        Press(dialog, kOptCancel);
    });
    EXPECT_FALSE(GuiRegChangeDialog("R1", value));
    EXPECT_TRUE(open);
}

TEST(OptionDialog, TheRegisterWindowChangesAValueThroughIt) {
    TestApplication();
    Session s;
    // The register window reaches the dialog through this global pointer, which is set to null
    // again after the edit.
    g_regChangeDialog = GuiRegChangeDialog;
    WhenOpen([](DialogBase& dialog) {
        dialog.SetItemText(kRegChangeValue, "ABCD");
        Press(dialog, kOptOk);
    });
    EXPECT_EQ(RegWindowEditLine(0, 5), 1);
    g_regChangeDialog = nullptr;
    // Read back through the R command, so the new value has reached the register itself; it is
    // shown as eight digits, with ABCD filled up by zeros.
    EXPECT_NE(Session::Text(s.Type("R")).find("0000ABCD"), std::string::npos);
}

}  // namespace
