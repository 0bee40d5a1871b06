// The option dialog: its controls from the engine's words, and what OK,
// Cancel and Help do with them.
#include <QTest>
#include <QTimer>

#include "app/opt_dlg.h"
#include "app/setup_launch.h"
#include "gui/help_window.h"
#include "shell/shell_fixture.h"
#include "symbols/public_symbols.h"
#include "symbols/value_option.h"

namespace {

// Opens the option dialog on two global engine words, the display options and the exact-names
// switch, and checks the controls they set and the words each button leaves. Run queues the
// changes and the click on a timer, then blocks until the dialog ends. Help does not end it, so
// Run then cancels the dialog itself. The destructor puts both words back, since later tests share
// them.
struct OptDlgTest : ::testing::Test {
    OptDlgTest() { TestApplication(); }
    ~OptDlgTest() override {
        g_displayOptions = kDisplayOptionsAtStart;
        g_symExactNames = 1;
    }
    // Runs the dialog, `whileOpen` once it is up, then presses `button`.
    int Run(const std::function<void(TOptDlg&)>& whileOpen, int button) {
        TOptDlg dialog(nullptr);
        // The references are good for as long as they are used, because the callback runs inside
        // dialog.Run, before this function returns.
        QTimer::singleShot(0, &dialog, [&dialog, &whileOpen, button] {
            whileOpen(dialog);
            QTest::mouseClick(dialog.Control(button), Qt::LeftButton);
            if (button == kIdHelp) dialog.EndDialog(kIdCancel);
        });
        return dialog.Run();
    }
};

TEST_F(OptDlgTest, SetUpChecksTheModeAndTheCaseFromTheEngineWords) {
    // The low digit picks the radio button: 0 checks 103, 1 checks 102 and 2 checks 101. The 4 and
    // the A above it must not affect the choice.
    struct Case {
        uint16_t word, exact;
        int radio;
    } const cases[] = {{0x40, 1, 103}, {0x41, 0, 102}, {0x0A2, 1, 101}};
    for (const Case& c : cases) {
        g_displayOptions = c.word;
        g_symExactNames = c.exact;
        const TOptDlg dialog(nullptr);
        for (const int radio : {101, 102, 103})
            EXPECT_EQ(dialog.IsChecked(radio), radio == c.radio) << c.word << " radio " << radio;
        EXPECT_EQ(dialog.IsChecked(105), c.exact != 0) << c.word;
        EXPECT_EQ(dialog.windowTitle(), "各種状態の設定");
    }
}

TEST_F(OptDlgTest, OkKeepsBits4To7ClearsTheHighByteAndSetsTheCaseWord) {
    // Worked through: the high byte AB is cleared, the 7 in bits 4 to 7 stays, and radio 101 makes
    // the low digit 2, which gives 0x0072.
    g_displayOptions = 0xAB70;
    g_symExactNames = 1;
    EXPECT_EQ(Run(
                  [](TOptDlg& d) {
                      d.SetChecked(101, true);
                      d.SetChecked(105, false);
                  },
                  kIdOk),
              kIdOk);
    EXPECT_EQ(g_displayOptions, 0x0072);
    EXPECT_EQ(g_symExactNames, 0);
    // Radio 103 with OK would have given 0x0070, so the unchanged 0x0072 shows that Cancel drops
    // the choice.
    EXPECT_EQ(Run([](TOptDlg& d) { d.SetChecked(103, true); }, kIdCancel), kIdCancel);
    EXPECT_EQ(g_displayOptions, 0x0072) << "Cancel changes nothing";
    g_programDirectory = std::string(VELDRAN_BIN_DIR) + "/";
    Run([](TOptDlg&) {}, kIdHelp);
    g_programDirectory.clear();
    EXPECT_TRUE(GuiHelpPageShown().endsWith("/help/dlg-options.html")) << GuiHelpPageShown().toStdString();
}

}  // namespace
