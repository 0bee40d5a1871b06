#include "app/mdi_client.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <algorithm>
#include <vector>

#include "app/core/tile_plan.h"
#include "app/core/window_layout.h"
#include "app/shell_globals.h"
#include "app/window_base.h"

TMDICltNEW::TMDICltNEW() { setFocusPolicy(Qt::StrongFocus); }

void TMDICltNEW::AddChild(QMdiSubWindow* child) {
    addSubWindow(child);
    // Ctrl+F4, Ctrl+W and the others are the windows' own keys.
    if (QMenu* menu = child->systemMenu())
        for (QAction* action : menu->actions()) action->setShortcut({});
}

bool TMDICltNEW::eventFilter(QObject* watched, QEvent* event) {
    // The area's own key handling (Ctrl+Tab among the children) stays out:
    // the windows switch by their own keys.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
        event->type() == QEvent::ShortcutOverride)
        return false;
    return QMdiArea::eventFilter(watched, event);
}

void TMDICltNEW::keyPressEvent(QKeyEvent* event) {
    auto* active = dynamic_cast<TVDWindow*>(activeSubWindow());
    // A key the window's cells have seen and left unused comes back up here
    // and ends here; any other goes on to the cells.
    const QWidget* focus = window()->focusWidget();
    const bool seen = focus && (focus == active->Canvas() || active->Canvas()->isAncestorOf(focus));
    if (!g_firstPaintDone || active == nullptr || forwarding_ || seen) return;
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                   static_cast<ushort>(event->count()));
    forwarding_ = true;
    QApplication::sendEvent(active->Canvas(), &copy);
    forwarding_ = false;
}

void TMDICltNEW::CloseInspectWindows() {
    for (QMdiSubWindow* child : subWindowList()) {
        if (auto* window = dynamic_cast<TVDWindow*>(child); window && window->Kind() == kKindInspect) window->close();
    }
}

void TMDICltNEW::PrepareArrangement() {
    CloseInspectWindows();
    if (QMdiSubWindow* active = activeSubWindow(); active && active->isMaximized()) active->showNormal();
}

void TMDICltNEW::Tile() {
    PrepareArrangement();
    const std::vector<uint8_t> shown = AppTileShownKinds([](int kind) {
        const TVDWindow* w = g_windowsByKind[static_cast<std::size_t>(kind)];
        return w != nullptr && !w->isMinimized() && !w->isHidden();
    });
    const TilePlan plan = AppTilePlan(shown, width(), height());
    if (plan.windows.empty()) return;
    g_layout[kKindClient].rect = plan.reference;
    for (const TilePlacement& placement : plan.windows) {
        WindowLayout& record = g_layout[placement.kind];
        record.rect = placement.rect;
        record.show = kShowApplyRecorded;
        g_windowsByKind[placement.kind]->SavePlacement();
    }
    ArrangeIcons();
}

void TMDICltNEW::Cascade() {
    PrepareArrangement();
    for (int kind = 0; kind < kChildKinds; ++kind) {
        const TVDWindow* w = g_windowsByKind[static_cast<std::size_t>(kind)];
        if (w != nullptr && kind != kKindInspect && !w->isMinimized()) g_layout[kind].placeMode = kPlaceActual;
    }
    CascadeShown();
    ArrangeIcons();
    g_layout[kKindClient].rect = {0, 0, width() - 2, height() - 2};
}

void TMDICltNEW::CascadeShown() {
    std::vector<QMdiSubWindow*> shown;
    for (QMdiSubWindow* child : subWindowList(QMdiArea::StackingOrder))
        if (!child->isMinimized() && !child->isHidden()) shown.push_back(child);
    if (shown.empty()) return;
    // One caption's height a step, bottom window first, so the active one
    // ends on top and furthest down; each as large as the steps leave room.
    const int step = shown.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, shown.front());
    const int spread = step * static_cast<int>(shown.size() - 1);
    const int w = std::max(viewport()->width() - spread, viewport()->width() / 2);
    const int h = std::max(viewport()->height() - spread, viewport()->height() / 2);
    int at = 0;
    for (QMdiSubWindow* child : shown) {
        if (at + w > viewport()->width() || at + h > viewport()->height()) at = 0;
        child->setGeometry(at, at, w, h);
        at += step;
    }
}

void TMDICltNEW::ArrangeIcons() {
    // Rows of icons from the bottom left, the next row above the last.
    int x = 0, row = 0;
    for (QMdiSubWindow* child : subWindowList(QMdiArea::CreationOrder)) {
        if (!child->isMinimized() || child->isHidden()) continue;
        const QSize size = child->size();
        if (x > 0 && x + size.width() > viewport()->width()) {
            x = 0;
            ++row;
        }
        child->move(x, viewport()->height() - (row + 1) * size.height());
        x += size.width();
    }
}
