// veldran: the debugger's desktop face. Usage: veldran [-Ddirectory] [@file] [engine options] [load module]
#include "app/gui_main.h"
#include "ioview/io_window.h"
#include "windows/history_window.h"
#include "windows/list_windows.h"

int main(int argc, char** argv) {
    GuiInstallListWindows();
    GuiInstallHistoryWindow();
    IoInstallWindowClass();
    return GuiMain(argc, argv);
}
