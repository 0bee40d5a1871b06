#include "windows/list_windows.h"

#include "app/console_window.h"
#include "app/request_dispatch.h"
#include "app/shell_globals.h"
#include "app/window_classes.h"
#include "windows/break_window.h"
#include "windows/btrace_window.h"
#include "windows/desktop_host.h"
#include "windows/reg_window.h"
#include "windows/stack_window.h"

namespace {

template <typename Window>
void Install(uint16_t kind) {
    GuiInstallWindowClass(
        kind, [](uint16_t, const QString& title) -> TVDWindow* { return new Window(title, GuiDesktopHost()); });
}

void ServeRefreshWindows(EngineRequest&, TVDWindow*) { GuiRefreshSubWindows(); }

void ServeRefreshBreaks(EngineRequest& request, TVDWindow*) {
    if (auto* window = dynamic_cast<TBreakWindow*>(GuiListWindow(kKindBreak)))
        window->RefreshFromRequest(request.param1);
}

// A watch added: the watch window shows it and comes to the front, and the
// window that was active is the one to come back to.
void ServeShowWatch(EngineRequest&, TVDWindow*) {
    g_returnToKind = static_cast<uint16_t>(g_activeKind + 1);
    if (TSubWindow* watch = GuiListWindow(kKindWatch)) watch->Refresh();
    if (g_activeKind == kKindWatch)
        g_returnToKind = 0;
    else
        GuiActivateWindow(kKindWatch);
}

}  // namespace

void GuiInstallListWindows() {
    Install<TRegWindow>(kKindRegister);
    Install<TStackWindow>(kKindStack);
    Install<TBtraceWindow>(kKindBacktrace);
    Install<TBreakWindow>(kKindBreak);
    GuiInstallRequestRow(kRequestRefreshWindows, ServeRefreshWindows);
    GuiInstallRequestRow(kRequestRefreshBreaks, ServeRefreshBreaks);
    GuiInstallRequestRow(kRequestShowWatch, ServeShowWatch);
}
