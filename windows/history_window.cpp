/*
 * Connects the history model's command states to the menu and passes the engine's refresh request
 * on to the window.
 */
#include "windows/history_window.h"

#include "app/request_dispatch.h"
#include "app/shell_globals.h"
#include "app/window_classes.h"
#include "windows/desktop_host.h"

THistoryWindow::THistoryWindow(const QString& title, WindowHost& host) : TSubWindow(kKindHistory, title, host) {
    // Running one of these commands does nothing and reports false; the model decides just whether
    // it is enabled.
    for (const uint16_t id :
         {kCmdHistoryDisplay, kCmdHistoryJump, kCmdHistoryStopGo, kCmdHistoryTraceAddress, kCmdHistoryTraceMode}) {
        OnListCommand(
            id, [] { return false; }, [this, id] { return model_.CommandEnabled(id); });
    }
}

void GuiInstallHistoryWindow() {
    GuiInstallWindowClass(kKindHistory, [](uint16_t, const QString& title) -> TVDWindow* {
        return new THistoryWindow(title, GuiDesktopHost());
    });
    GuiInstallRequestRow(kRequestHistoryRefresh, [](EngineRequest&, TVDWindow*) {
        // With no list window of this kind the request is dropped.
        if (TSubWindow* history = GuiListWindow(kKindHistory)) history->Refresh();
    });
}
