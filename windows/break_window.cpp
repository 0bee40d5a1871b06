/*
 * Connects the break-point list with its menu commands, keys and dialog. Commands ask the model
 * whether they are enabled and, apart from setting a break point, run inside it. Setting needs the
 * widget as the dialog's parent, so SetBreakPoint runs the dialog between the model's
 * BeginSetBreakPoint and EndSetBreakPoint.
 */
#include "windows/break_window.h"

#include <QAction>
#include <QMenu>

#include "gui/gui_text.h"
#include "gui/menus.h"
#include "windows/break_point_dialog.h"

TBreakWindow::TBreakWindow(const QString& title, WindowHost& host) : TSubWindow(kKindBreak, title, host), model_(host) {
    OnListCommand(
        kCmdBreakSet,
        [this] {
            SetBreakPoint();
            return true;
        },
        [this] { return model_.Enabled(kCmdBreakSet); });
    // The handlers run long after this loop has ended, so each captures its id by value.
    for (const uint16_t id :
         {kCmdBreakToggle, kCmdBreakDelete, kCmdBreakDeleteAll, kCmdBreakLoad, kCmdBreakSave, kCmdBreakAccess})
        OnListCommand(
            id, [this, id] { return model_.Command(id); }, [this, id] { return model_.Enabled(id); });
}

void TBreakWindow::RefreshFromRequest(uint32_t argument) {
    model_.RefreshFromRequest(argument);
    PaintPending();
}

void TBreakWindow::SetBreakPoint() {
    if (!model_.BeginSetBreakPoint()) return;
    const BreakPointSetter set = [this](std::string_view address, std::string_view passCount,
                                        std::string_view command) {
        return model_.DialogOk(address, passCount, command);
    };
    // A cancelled dialog skips the closing update, since the list has not changed.
    if (GuiBreakPointDialog(this, set)) model_.EndSetBreakPoint();
}

void TBreakWindow::InitMenuPopup(QMenu* menu) {
    for (QAction* action : menu->actions())
        if (GuiActionCommand(action) == kCmdBreakToggle) action->setText(GuiFromCp932(model_.ToggleLabel()));
}

bool TBreakWindow::WindowAction(ListAction action, uint16_t) {
    // Ins counts as handled even when the model refuses or the dialog is cancelled.
    if (action == ListAction::KeyIns)
        SetBreakPoint();
    else if (!model_.Key(action))
        return false;
    PaintPending();
    return true;
}
