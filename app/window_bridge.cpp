/*
 * Finds the active child through g_windowsByKind and acts on it, and reads the modifier keys; a
 * window missing from that table counts as no active window.
 */
#include "app/window_bridge.h"

#include <QApplication>
#include <QMdiArea>

#include "app/shell_globals.h"
#include "app/window_base.h"
#include "engine/request.h"

namespace {

TVDWindow* ActiveWindow() {
    for (TVDWindow* w : g_windowsByKind)
        if (w && w->mdiArea() && w->mdiArea()->activeSubWindow() == w) return w;
    return nullptr;
}

}  // namespace

void GuiCycleWindow(bool backward) {
    const TVDWindow* active = ActiveWindow();
    if (active && active->Kind() == kKindInspect) return;
    int kind = active ? active->Kind() : (backward ? 0 : kKindCode1);
    for (int step = 0; step < kChildKinds; ++step) {
        // Adding kChildKinds - 1 steps back without a negative remainder: kind 0 wraps to the last
        // one. The last step reaches the starting kind again.
        kind = (kind + (backward ? kChildKinds - 1 : 1)) % kChildKinds;
        if (kind == kKindInspect) continue;
        TVDWindow* w = g_windowsByKind[static_cast<std::size_t>(kind)];
        if (w == nullptr || w->isMinimized() || w->isHidden()) continue;
        if (w->mdiArea()) w->mdiArea()->setActiveSubWindow(w);
        w->Canvas()->setFocus();
        // Drops a guard that the activation may have set, so a press counts at once.
        w->ClearSelectionMode();
        return;
    }
}

void GuiToggleZoom() {
    TVDWindow* active = ActiveWindow();
    if (active == nullptr) return;
    if (active->isMaximized())
        active->showNormal();
    else
        active->showMaximized();
}

uint16_t GuiShiftState() {
    // Asks for the keys held now, not those of the last event.
    const Qt::KeyboardModifiers held = QApplication::queryKeyboardModifiers();
    uint16_t bits = 0;
    if (held & Qt::ShiftModifier) bits |= kShiftShift;
    if (held & Qt::AltModifier) bits |= kShiftAlt;
    if (held & Qt::ControlModifier) bits |= kShiftCtrl;
    return bits;
}
