// veldran: the debugger's desktop face. Usage: veldran [-Ddirectory] [@file] [engine options] [load module]
#include "app/gui_main.h"
#include "ioview/io_window.h"
#include "windows/history_window.h"
#include "windows/ins_window.h"
#include "windows/list_windows.h"
#include "windows/memory_window.h"
#include "windows/watch_window.h"

int main(int argc, char** argv) {
    GuiInstallListWindows();
    GuiInstallWatchWindows();
    GuiInstallMemoryWindow();
    GuiInstallInspectWindows();
    GuiInstallHistoryWindow();
    IoInstallWindowClass();
    return GuiMain(argc, argv);
}
