// veldran: the debugger's desktop face. Usage: veldran [-Ddirectory] [@file] [engine options] [load module]
#include "app/gui_main.h"
#include "windows/list_windows.h"

int main(int argc, char** argv) {
    GuiInstallListWindows();
    return GuiMain(argc, argv);
}
