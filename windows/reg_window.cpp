/*
 * Passes menu commands and keys to the register model, which also reaches the host directly.
 */
#include "windows/reg_window.h"

TRegWindow::TRegWindow(const QString& title, WindowHost& host) : TSubWindow(kKindRegister, title, host), model_(host) {
    for (const uint16_t id : {kCmdRegChange, kCmdRegInit, kCmdRegIncrement, kCmdRegDecrement, kCmdRegDecimal,
                              kCmdRegMemory, kCmdRegSymbol, kCmdRegSystem})
        OnListCommand(
            id, [this, id] { return model_.Command(id); }, [this, id] { return model_.Enabled(id); },
            [this, id] { return model_.Checked(id); });
}

bool TRegWindow::WindowAction(ListAction action, uint16_t) {
    // An action the model doesn't take goes back to the base class, which may still have a use for
    // it.
    if (!model_.Key(action)) return false;
    PaintPending();
    return true;
}
