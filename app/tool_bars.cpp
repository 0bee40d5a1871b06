/*
 * Builds the two button bars and keeps their places and visibility in step with g_layout. Both get
 * their buttons from AddButton, which ties an action to its command, so a click goes to
 * GuiRouteCommand with that number. The tool bar's content is read from g_layout at each rebuild,
 * while the window bar's is fixed. Moving a bar goes through g_layout.barFlags: GuiRecordBarFlags
 * reads the bars into it, then GuiToggleBarPosition flips one bit and applies the result.
 */
#include "app/tool_bars.h"

#include <QAction>
#include <QStatusBar>
#include <QToolBar>

#include "app/bar_hints.h"
#include "app/core/window_layout.h"
#include "app/frame.h"
#include "app/mdi_app.h"
#include "app/shell_globals.h"
#include "gui/command_router.h"
#include "gui/gui_text.h"
#include "gui/icons.h"
#include "gui/menus.h"
#include "gui/test_probe.h"

namespace {

constexpr uint16_t kCommandWindowBarPlace = 421;
constexpr uint16_t kPictureBarPlace = 420;
// The window bar: its place button, then the windows' buttons.
constexpr uint16_t kWindowButtons[] = {543, 542, 531, 532, 533, 534, 535, 536, 537, 538, 539, 541};
constexpr uint16_t kCommandCode1Window = 544;

QToolBar* MakeBar(QWidget* parent, const QString& name, bool vertical) {
    auto* bar = new QToolBar(name, parent);
    bar->setObjectName(name);
    bar->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    bar->setMovable(false);
    bar->setFloatable(false);
    // The frame's View menu shows and hides the bars; no menu of Qt's own.
    bar->toggleViewAction()->setVisible(false);
    return bar;
}

QAction* AddButton(QToolBar* bar, uint16_t command, uint16_t picture) {
    QAction* action = bar->addAction(GuiIcon(picture), GuiHintTip(command));
    GuiSetActionCommand(action, command);
    action->setStatusTip(GuiHintStatusText(command));
    action->setEnabled(false);
    QObject::connect(action, &QAction::triggered, [command] { GuiRouteCommand(command); });
    // The button widget exists only once the bar holds the action, so this follows addAction.
    GuiProbeRegisterWindow(QString("button.%1").arg(command), bar->widgetForAction(action));
    return action;
}

}  // namespace

void GuiRebuildToolBar(QToolBar* bar) {
    // actions() returns a copy, so removing from the bar does not disturb the loop.
    for (QAction* action : bar->actions()) {
        bar->removeAction(action);
        // The dialog of command 402 can be opened from a button on this bar, so the action may
        // still be handling its own click.
        action->deleteLater();
    }
    for (const int16_t id : g_layout.toolBarButtons) {
        if (id == kToolEnd) break;
        if (id == kToolSeparator)
            bar->addSeparator();
        else
            AddButton(bar, static_cast<uint16_t>(id), static_cast<uint16_t>(id));
    }
    GuiInstallBarHints(bar);
}

QToolBar* TMDIApp::BuildToolBar(QWidget* parent, bool vertical) {
    QToolBar* bar = MakeBar(parent, "ToolBar", vertical);
    GuiRebuildToolBar(bar);
    return bar;
}

QToolBar* TMDIApp::BuildWindowBar(QWidget* parent, bool vertical) {
    QToolBar* bar = MakeBar(parent, "WindowBar", vertical);
    AddButton(bar, kCommandWindowBarPlace, kPictureBarPlace);
    bar->addSeparator();
    for (const uint16_t command : kWindowButtons) AddButton(bar, command, command);
    bar->addSeparator();
    AddButton(bar, kCommandCode1Window, kCommandCode1Window);
    GuiInstallBarHints(bar);
    return bar;
}

void GuiToggleBarPosition(GuiBar which) {
    if (g_frameWindow == nullptr) return;
    // The flags are read afresh from the bars, or one hidden since the last record would be shown
    // again below.
    GuiRecordBarFlags();
    g_layout.barFlags ^= which == GuiBar::kTool ? kToolBarAtLeft : kWindowBarAtLeft;
    const struct {
        QToolBar* bar;
        uint8_t shown, atLeft;
    } bars[] = {{g_frameWindow->ToolBar(), kToolBarShown, kToolBarAtLeft},
                {g_frameWindow->WindowBar(), kWindowBarShown, kWindowBarAtLeft}};
    // Both bars are put back in turn, so the tool bar stays ahead of the window bar when they
    // share an edge.
    for (const auto& b : bars) {
        const bool left = (g_layout.barFlags & b.atLeft) != 0;
        g_frameWindow->removeToolBar(b.bar);
        b.bar->setOrientation(left ? Qt::Vertical : Qt::Horizontal);
        g_frameWindow->addToolBar(left ? Qt::LeftToolBarArea : Qt::TopToolBarArea, b.bar);
        // removeToolBar hides the bar, so its visibility has to be set again.
        b.bar->setVisible((g_layout.barFlags & b.shown) != 0);
    }
}

void GuiRecordBarFlags() {
    if (g_frameWindow == nullptr) return;
    uint8_t flags = 0;
    // isHidden asks about the bar's own state; isVisible would also be false while the frame is
    // not shown.
    if (!g_frameWindow->ToolBar()->isHidden()) flags |= kToolBarShown;
    if (g_frameWindow->toolBarArea(g_frameWindow->ToolBar()) == Qt::LeftToolBarArea) flags |= kToolBarAtLeft;
    if (!g_frameWindow->WindowBar()->isHidden()) flags |= kWindowBarShown;
    if (g_frameWindow->toolBarArea(g_frameWindow->WindowBar()) == Qt::LeftToolBarArea) flags |= kWindowBarAtLeft;
    g_layout.barFlags = flags;
    g_layout.statusBarFlag = g_frameWindow->statusBar()->isHidden() ? 0 : 1;
}
