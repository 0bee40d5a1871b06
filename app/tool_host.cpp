#include "app/tool_host.h"

#include <QCoreApplication>

#include "app/code_timer_host.h"
#include "app/setup_launch.h"
#include "toolif/tool_library.h"

// Request 28, which the library posts, is the memory window's row (a window
// to the front, the memory window to an address).
void GuiLoadToolLibrary() {
    GuiWynSetTick(GuiCodeTimerTick);
    GuiWynLoad(g_programDirectory, QCoreApplication::instance(), 0);
}

void GuiUnloadToolLibrary() {
    GuiWynUnload();
    GuiWynSetTick({});
}
