// veldran: the debugger's desktop face. Usage: veldran [-Ddirectory] [@file] [engine options] [load module]
#include "app/gui_main.h"
#include "windows/history_window.h"

int main(int argc, char** argv) {
    GuiInstallHistoryWindow();
    return GuiMain(argc, argv);
}
