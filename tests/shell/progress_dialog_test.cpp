// The load's progress dialog: its caption, the percentages it shows, Esc
// cancelling the load, and its end.
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include "app/progress_dialog.h"
#include "engine/window_side.h"
#include "loader/load_progress.h"
#include "shell/shell_fixture.h"

namespace {

// Runs one load from begin to end: GuiAddLoadProgress fills a WindowSide with the hooks,
// EngInstallWindowSide makes it current, and percentages then arrive through side.loadStep.
// ShownDialog looks for a visible top-level dialog from outside, so the same search that finds the
// dialog also shows that it has gone. An empty WindowSide is installed at the end so that later
// tests do not inherit the hooks.
QDialog* ShownDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<QDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

TEST(ProgressDialog, ShowsTheFilesNameAndEachLargerPercentageAndEscCancels) {
    TestApplication();
    WindowSide side;
    GuiAddLoadProgress(side);
    EngInstallWindowSide(side);
    // Both kinds of slash separate directories, even mixed in one path; a name without either
    // comes back whole.
    EXPECT_EQ(GuiProgressCaption("samples\\demo/demo-O0.elf"), "demo-O0.elf");
    EXPECT_EQ(GuiProgressCaption("calls.out"), "calls.out");
    g_ldProgressMode = 1;
    GuiProgressBegin("build/demo/demo-O0.elf");
    ASSERT_TRUE(GuiProgressShown());
    QDialog* dialog = ShownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "demo-O0.elf");
    EXPECT_TRUE(dialog->isModal());
    auto* bar = dialog->findChild<QProgressBar*>();
    auto* text = dialog->findChild<QLabel*>();
    ASSERT_TRUE(bar && text);
    EXPECT_EQ(text->text(), "0 %");
    struct Step {
        uint16_t percent;
        int shown;  // the bar's value afterwards
    } const steps[] = {{40, 40}, {30, 40}, {35, 35}, {90, 90}};
    // A step counts when it is larger than the step before it, not than the value shown: after 40,
    // a 30 leaves the bar at 40, but the 35 that follows exceeds 30 and is shown.
    for (const Step& s : steps) {
        side.loadStep(s.percent);
        EXPECT_EQ(bar->value(), s.shown) << s.percent;
        EXPECT_EQ(text->text(), QString("%1 %").arg(s.shown)) << s.percent;
    }
    EXPECT_FALSE(LdProgressCancelled());
    QTest::keyClick(bar, Qt::Key_Escape);
    EXPECT_TRUE(LdProgressCancelled()) << "the loader stops at its next piece";
    EXPECT_TRUE(GuiProgressShown()) << "Esc only asks";
    GuiProgressEnd(0);
    EXPECT_FALSE(GuiProgressShown());
    EXPECT_EQ(ShownDialog(), nullptr);
    EXPECT_EQ(g_ldProgressMode, 0);
    EXPECT_EQ(GuiLastProgress().caption, "demo-O0.elf");
    EXPECT_EQ(GuiLastProgress().percent, 90);
    EngInstallWindowSide(WindowSide{});
}

}  // namespace
