/*
 * Registers the factories from which the frame makes four of the list windows, and the handlers
 * for two refresh requests. The windows made here act through the shared desktop host.
 */
#include "windows/list_windows.h"

#include "app/request_dispatch.h"
#include "app/window_classes.h"
#include "windows/break_window.h"
#include "windows/btrace_window.h"
#include "windows/desktop_host.h"
#include "windows/reg_window.h"
#include "windows/stack_window.h"

namespace {

// Window needs a constructor from a title and a host. The kind passed to the factory is ignored,
// as the type already settles it.
template <typename Window>
void Install(uint16_t kind) {
    GuiInstallWindowClass(
        kind, [](uint16_t, const QString& title) -> TVDWindow* { return new Window(title, GuiDesktopHost()); });
}

void ServeRefreshWindows(EngineRequest&, TVDWindow*) { GuiRefreshSubWindows(); }

void ServeRefreshBreaks(EngineRequest& request, TVDWindow*) {
    // With no break window the request has no effect.
    if (auto* window = dynamic_cast<TBreakWindow*>(GuiListWindow(kKindBreak)))
        window->RefreshFromRequest(request.param1);
}

}  // namespace

void GuiInstallListWindows() {
    Install<TRegWindow>(kKindRegister);
    Install<TStackWindow>(kKindStack);
    Install<TBtraceWindow>(kKindBacktrace);
    Install<TBreakWindow>(kKindBreak);
    GuiInstallRequestRow(kRequestRefreshWindows, ServeRefreshWindows);
    GuiInstallRequestRow(kRequestRefreshBreaks, ServeRefreshBreaks);
}
