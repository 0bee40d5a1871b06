/*
 * Joins the memory model to its menu, keys, mouse and two dialogs. Menu commands and letters meet
 * in Run, which either opens a dialog or lets the model act and then paints what changed. The
 * dialogs call back into the model while they are open and share the window's histories. A tool
 * request can also bring the window forward and move it to an address.
 */
#include "windows/memory_window.h"

#include <QMouseEvent>

#include "app/request_dispatch.h"
#include "app/shell_globals.h"
#include "app/window_classes.h"
#include "engine/messages.h"
#include "windows/desktop_host.h"

TMemoryWindow::TMemoryWindow(uint16_t kind, const QString& title, WindowHost& host) : TSubWindow(kind, title, host) {
    // The callbacks run long after the loop, so each copies its id; the model answers for the
    // enabled and checked states.
    for (const uint16_t id : {kCmdMemByte, kCmdMemWord, kCmdMemDouble, kCmdMemShortFloat, kCmdMemLongFloat,
                              kCmdMemAscii, kCmdMemHex, kCmdMemDecimal, kCmdMemAddress, kCmdMemChange})
        OnListCommand(
            id, [this, id] { return Run(id); }, [this, id] { return model_.Enabled(id); },
            [this, id] { return model_.Checked(id); });
}

// The two dialog commands do their own painting from their callbacks; the other ids are left to
// the model.
bool TMemoryWindow::Run(uint16_t id) {
    if (id == kCmdMemAddress) return AskAddress();
    if (id == kCmdMemChange) return ChangeData();
    const bool changed = model_.Command(id);
    PaintPending();
    return changed;
}

bool TMemoryWindow::AskAddress() {
    // While the engine is running no dialog opens, and the command reports false.
    if (!EngCheckNotRunning()) return false;
    return GuiMemAdrDialog(this, histories_, static_cast<int32_t>(model_.Layout().items),
                           [this](const std::string& address, const std::string& columns) {
                               const bool gone = model_.AddressDialogOk(address, columns);
                               PaintPending();
                               return gone;
                           });
}

bool TMemoryWindow::ChangeData() {
    std::string address, cell;
    // The model fills in the address and the cell's text for the dialog, or refuses, in which case
    // none opens.
    if (!model_.BeginChangeData(address, cell)) return false;
    // Each accepted value also hands back the next address and its data, which is how the dialog
    // goes on from cell to cell. The window is painted after each attempt, written or not.
    GuiMemEnterDialog(
        this, histories_, address, cell,
        [this](const std::string& at, const std::string& values, std::string& nextAddress, std::string& nextData) {
            const bool written = model_.DataDialogOk(at, values, nextAddress, nextData);
            PaintPending();
            return written;
        });
    // True says that the dialog was shown, whatever was written in it.
    return true;
}

bool TMemoryWindow::WindowAction(ListAction action, uint16_t) {
    switch (action) {
        case ListAction::KeyF6:
        case ListAction::ActivateLine: ChangeData(); return true;
        case ListAction::KeyF7: AskAddress(); return true;
        default: return false;
    }
}

bool TMemoryWindow::WindowCharacter(uint8_t character) {
    const uint16_t id = MemoryCharCommand(character);
    // 0 stands for a character without a memory command; the base class then tries it as a general
    // list command.
    if (id == 0) return false;
    Run(id);
    return true;
}

bool TMemoryWindow::eventFilter(QObject* watched, QEvent* event) {
    // A release at x = 85 with cells 8 pixels wide gives column 10. The width is tested first,
    // since it is the divisor.
    if (watched == Canvas() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The cell under the release becomes the cursor cell, then the base moves the row.
        if (mouse->button() == Qt::LeftButton && Canvas()->CellWidth() > 0)
            model_.ClickColumn(static_cast<uint16_t>(static_cast<int>(mouse->position().x()) / Canvas()->CellWidth()));
    }
    return TSubWindow::eventFilter(watched, event);
}

namespace {

// Request 28 from the tool interface: the window of kind param1 to the
// front; the memory window then goes to address param2 with param3 columns.
void ServeToolActivate(EngineRequest& q, TVDWindow*) {
    // Activation is skipped if the kind is already in front. Kinds other than memory are finished
    // after this step.
    if (q.param1 != g_activeKind) GuiActivateWindow(static_cast<int>(q.param1));
    if (q.param1 != kKindMemory) return;
    if (auto* memory = dynamic_cast<TMemoryWindow*>(GuiListWindow(kKindMemory))) {
        memory->Model().GoToAddress(q.param2, q.param3);
        memory->PaintPending();
    }
}

}  // namespace

// The handler looks the window up at each request, so it can be installed before the window
// exists.
void GuiInstallMemoryWindow() {
    GuiInstallRequestRow(kRequestToolActivate, ServeToolActivate);
    GuiInstallWindowClass(kKindMemory, [](uint16_t kind, const QString& title) -> TVDWindow* {
        return new TMemoryWindow(kind, title, GuiDesktopHost());
    });
}
