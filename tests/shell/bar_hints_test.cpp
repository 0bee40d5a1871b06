// The Hints command's toggle, the flag the project file keeps, and the bars'
// buttons showing their tips by the mode.
#include <QDeadlineTimer>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolTip>

#include "app/bar_hints.h"
#include "app/mdi_app.h"
#include "gui/command_router.h"
#include "shell_fixture.h"

namespace {

constexpr uint16_t kHints = 419;

TEST(BarHints, HintsTogglesTheModeAndTheSavedFlag) {
    TestApplication();
    TMDIApp app;
    g_layout = LayoutTable{};
    // The first paint's start: the saved flag's opposite, then the toggle.
    for (const uint16_t saved : {uint16_t{0}, uint16_t{1}, uint16_t{3}}) {
        g_hintMode = saved ? kHintsOnEntering : kHintsWhilePressed;
        ASSERT_TRUE(GuiRouteCommand(kHints));
        const uint32_t started = saved ? kHintsWhilePressed : kHintsOnEntering;
        EXPECT_EQ(g_hintMode, started) << saved;
        EXPECT_EQ(g_layout.pressHintsFlag, saved ? 1 : 0) << saved;
        EXPECT_EQ(GuiCommandStateNow(kHints).checked, started == kHintsOnEntering) << saved;
        // Twice restores the mode it started from.
        ASSERT_TRUE(GuiRouteCommand(kHints));
        EXPECT_NE(g_hintMode, started);
        ASSERT_TRUE(GuiRouteCommand(kHints));
        EXPECT_EQ(g_hintMode, started);
        EXPECT_EQ(g_layout.pressHintsFlag, saved ? 1 : 0);
    }
}

TEST(BarHints, ButtonsShowTheirTipsByTheMode) {
    TestApplication();
    QToolBar bar;
    QAction* step = bar.addAction("Step");
    step->setToolTip("step tip");
    GuiInstallBarHints(&bar);
    bar.show();
    QWidget* button = bar.widgetForAction(step);
    ASSERT_NE(button, nullptr);
    const QPoint inside(2, 2);
    const auto hover = [&] {
        QHelpEvent help(QEvent::ToolTip, inside, button->mapToGlobal(inside));
        QApplication::sendEvent(button, &help);
    };
    const auto mouse = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(inside), QPointF(button->mapToGlobal(inside)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(button, &event);
    };

    // A tip lingers a moment after it was hidden: each phase has its own text.
    g_hintMode = kHintsOnEntering;
    hover();
    EXPECT_EQ(QToolTip::text(), "step tip");

    g_hintMode = kHintsWhilePressed;
    step->setToolTip("pressed tip");
    hover();
    EXPECT_NE(QToolTip::text(), "pressed tip");
    mouse(QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_EQ(QToolTip::text(), "pressed tip");
    mouse(QEvent::MouseButtonRelease, Qt::NoButton);
    const QDeadlineTimer deadline(5000);
    while (QToolTip::isVisible() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(QToolTip::isVisible());
}

}  // namespace
