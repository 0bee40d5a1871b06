/*
 * Turns keys, characters and menu commands in two list windows into operations on their row
 * models, and repaints what those operations changed. Commands run the model directly through
 * OnListCommand, while keys arrive in WindowAction, and characters are first translated into the
 * same actions. Inspecting also passes along a screen point and a global flag. Adding a watch from
 * another window comes back as a request that uses g_returnToKind to remember where the focus was.
 */
#include "windows/watch_window.h"

#include <QMdiArea>

#include "app/console_window.h"
#include "app/ins_watch_dialog.h"
#include "app/request_dispatch.h"
#include "app/shell_globals.h"
#include "app/window_classes.h"
#include "windows/desktop_host.h"
#include "windows/ins_window.h"

namespace {

constexpr uint8_t kTab = '\t';
constexpr uint8_t kCtrlW = 0x17;

// Tab (and Ctrl+I) inspects the row as F6 does, Ctrl+W watches it as F7 does.
ListAction RowCharacterAction(uint8_t character) {
    if (character == kTab) return ListAction::KeyF6;
    if (character == kCtrlW) return ListAction::KeyF7;
    return ListAction::None;
}

// Inspect posts event 0x8100 with the row's point for request 1 to take.
bool InspectRow(RowListModel& model, const TSubWindow& window) {
    // Raised before the call, so the flag already stands if the event is taken at once; lowered
    // again when nothing was posted, or a later request would find a stale flag.
    g_inspectPointGiven = true;
    const bool posted = model.Inspect(GuiInspectPoint(window));
    if (!posted) g_inspectPointGiven = false;
    return posted;
}

// Request 10: a watch was added; the watch window shows its last row and the
// focus comes back to the window it was added from.
void ServeShowWatch(EngineRequest&, TVDWindow*) {
    // Stored as kind plus one because kind 0 is a real window and 0 must mean "no return": from
    // kind 4 this holds 5. It is set before Refresh, which reads it, and cleared afterwards when
    // the watch window itself was active.
    g_returnToKind = static_cast<uint16_t>(g_activeKind + 1);
    if (TSubWindow* watch = GuiListWindow(kKindWatch)) watch->Refresh();
    if (g_activeKind == kKindWatch)
        g_returnToKind = 0;
    else
        GuiActivateWindow(kKindWatch);
}

}  // namespace

InspectPoint GuiInspectPoint(const TSubWindow& window) {
    const GuiCellCanvas* canvas = window.Canvas();
    // With cells 8 wide and 16 high and the cursor on row 2, the point is (8, 48), the top of row
    // 3.
    const QPoint cell(canvas->CellWidth(), (window.View().cursorRow + 1) * canvas->CellHeight());
    QMdiArea* area = window.mdiArea();
    // mapTo needs the viewport to be an ancestor of the canvas; outside an MDI area the point
    // stays in canvas coordinates.
    const QPoint at = area ? canvas->mapTo(area->viewport(), cell) : cell;
    return {at.x(), at.y()};
}

TWatchWindow::TWatchWindow(uint16_t kind, const QString& title, WindowHost& host)
    : TSubWindow(kind, title, host), model_(host) {
    // Builds one enabling test per command; the id is captured by value because the test runs long
    // after this call ends.
    const auto enabled = [this](uint16_t id) { return [this, id] { return model_.Enabled(id); }; };
    OnListCommand(
        kCmdInspect, [this] { return InspectRow(model_, *this); }, enabled(kCmdInspect));
    OnListCommand(
        kCmdWatch, [this] { return model_.Watch(); }, enabled(kCmdWatch));
    OnListCommand(
        kCmdWatchMembers, [this] { return model_.ToggleMembers(); }, enabled(kCmdWatchMembers));
    OnListCommand(
        kCmdWatchAdd, [this] { return AddWatch(); }, enabled(kCmdWatchAdd));
    OnListCommand(
        kCmdWatchDelete, [this] { return model_.DeleteWatch(); }, enabled(kCmdWatchDelete));
    OnListCommand(
        kCmdWatchDeleteAll, [this] { return model_.DeleteAllWatches(); }, enabled(kCmdWatchDeleteAll));
}

void TWatchWindow::Refresh() {
    // A watch added from another window: the view goes to its last row.
    model_.returnPending = g_returnToKind != 0;
    // Runs after the flag is set, so the model has it while the list is re-read. A refresh with
    // g_returnToKind at 0 clears it.
    TSubWindow::Refresh();
}

bool TWatchWindow::AddWatch() {
    // The model calls back for the expression, so it decides whether the dialog opens; text stays
    // empty if the dialog writes nothing.
    const bool added = model_.AddWatch([this] {
        std::string text;
        GuiInsWatchString(this, kInsWatchWatch, text);
        return text;
    });
    if (added) Refresh();
    return added;
}

bool TWatchWindow::WindowAction(ListAction action, uint16_t) {
    switch (action) {
        // Returns directly because AddWatch refreshes the whole window itself when a watch was
        // added.
        case ListAction::KeyIns: AddWatch(); return true;
        case ListAction::KeyDel: model_.DeleteWatch(); break;
        case ListAction::KeyF3: model_.DeleteAllWatches(); break;
        case ListAction::KeyF6: InspectRow(model_, *this); break;
        case ListAction::KeyF7: model_.Watch(); break;
        case ListAction::ActivateLine: model_.ToggleMembers(); break;
        default: return false;
    }
    // Reached even when the model refused the operation: the key still counts as taken.
    PaintPending();
    return true;
}

bool TWatchWindow::WindowCharacter(uint8_t character) {
    const ListAction action = RowCharacterAction(character);
    return action != ListAction::None && WindowAction(action, 0);
}

TLocalWindow::TLocalWindow(uint16_t kind, const QString& title, WindowHost& host)
    : TSubWindow(kind, title, host), model_(host) {
    const auto enabled = [this](uint16_t id) { return [this, id] { return model_.Enabled(id); }; };
    OnListCommand(
        kCmdInspect, [this] { return InspectRow(model_, *this); }, enabled(kCmdInspect));
    OnListCommand(
        kCmdWatch, [this] { return model_.Watch(); }, enabled(kCmdWatch));
    OnListCommand(
        kCmdLocalMembers, [this] { return model_.ToggleMembers(); }, enabled(kCmdLocalMembers));
    // The last function reads the checked state from the model, so it also follows a toggle made
    // with F9.
    OnListCommand(
        kCmdLocalOffset, [this] { return model_.ToggleOffset(); }, enabled(kCmdLocalOffset),
        [this] { return model_.Checked(kCmdLocalOffset); });
}

bool TLocalWindow::WindowAction(ListAction action, uint16_t) {
    switch (action) {
        case ListAction::KeyF6: InspectRow(model_, *this); break;
        case ListAction::KeyF7: model_.Watch(); break;
        case ListAction::KeyF9: model_.ToggleOffset(); break;
        case ListAction::ActivateLine: model_.ToggleMembers(); break;
        // Ins, Del and F3 end here, since this window has no list of its own to edit.
        default: return false;
    }
    PaintPending();
    return true;
}

bool TLocalWindow::WindowCharacter(uint8_t character) {
    const ListAction action = RowCharacterAction(character);
    return action != ListAction::None && WindowAction(action, 0);
}

void GuiInstallWatchWindows() {
    // The factories fetch the desktop host when a window is created, not at installation.
    GuiInstallWindowClass(kKindWatch, [](uint16_t kind, const QString& title) -> TVDWindow* {
        return new TWatchWindow(kind, title, GuiDesktopHost());
    });
    GuiInstallWindowClass(kKindLocal, [](uint16_t kind, const QString& title) -> TVDWindow* {
        return new TLocalWindow(kind, title, GuiDesktopHost());
    });
    GuiInstallRequestRow(kRequestShowWatch, ServeShowWatch);
}
