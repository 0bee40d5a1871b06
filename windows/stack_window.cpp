/*
 * Lets the menu and two function keys switch the stack model's columns through the same command
 * ids.
 */
#include "windows/stack_window.h"

#include "engine/run_state.h"

TStackWindow::TStackWindow(const QString& title, WindowHost& host) : TSubWindow(kKindStack, title, host) {
    // Both menu entries are enabled while the target is stopped; their check marks come from the
    // model.
    for (const uint16_t id : {kCmdStackSymbol, kCmdStackAddress})
        OnListCommand(
            id, [this, id] { return model_.Command(id); }, [] { return g_targetRunState == kRunStopped; },
            [this, id] { return model_.Checked(id); });
}

bool TStackWindow::WindowAction(ListAction action, uint16_t) {
    // F6 and F7 become menu ids, and 0 leaves other actions to the base class.
    const uint16_t id = action == ListAction::KeyF6   ? kCmdStackSymbol
                        : action == ListAction::KeyF7 ? kCmdStackAddress
                                                      : 0;
    if (id == 0) return false;
    model_.Command(id);
    PaintPending();
    return true;
}
