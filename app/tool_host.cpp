#include "app/tool_host.h"

#include <QCoreApplication>

#include "app/code_timer_host.h"
#include "app/request_dispatch.h"
#include "app/setup_launch.h"
#include "app/shell_globals.h"
#include "toolif/tool_library.h"

void GuiLoadToolLibrary() {
    GuiInstallRequestRow(kRequestToolActivate, [](EngineRequest& request, TVDWindow*) {
        const int kind = static_cast<int>(request.param1);
        if (kind != g_activeKind) GuiActivateWindow(kind);
    });
    GuiWynSetTick(GuiCodeTimerTick);
    GuiWynLoad(g_programDirectory, QCoreApplication::instance(), 0);
}

void GuiUnloadToolLibrary() {
    GuiWynUnload();
    GuiWynSetTick({});
}
