/*
 * Routes the backtrace window's menu commands, keys and activation to its model, and repaints
 * after a handled key. Activation rebuilds the call chain, so the frames are read again each time
 * the window comes forward.
 */
#include "windows/btrace_window.h"

#include "engine/run_state.h"

TBtraceWindow::TBtraceWindow(const QString& title, WindowHost& host)
    : TSubWindow(kKindBacktrace, title, host), model_(host) {
    // Inspecting needs a listed frame as well as a stopped target; the column toggles need just
    // the stop.
    OnListCommand(
        kCmdBacktraceInspect, [this] { return model_.Command(kCmdBacktraceInspect); },
        [this] { return g_targetRunState == kRunStopped && model_.itemCount > 0; });
    for (const uint16_t id : {kCmdBacktraceSource, kCmdBacktraceAddress})
        OnListCommand(
            id, [this, id] { return model_.Command(id); }, [] { return g_targetRunState == kRunStopped; },
            [this, id] { return model_.Checked(id); });
}

bool TBtraceWindow::WindowAction(ListAction action, uint16_t) {
    if (!model_.Key(action)) return false;
    PaintPending();
    return true;
}

bool TBtraceWindow::WindowCharacter(uint8_t character) {
    // Tab and Ctrl+I are one character.
    if (character != '\t') return false;
    // The result is ignored, so Tab is used up even when no frame can be shown.
    model_.Command(kCmdBacktraceInspect);
    PaintPending();
    return true;
}

void TBtraceWindow::Activating() { model_.Activate(); }
