// veldran: the debugger's desktop face. Usage: veldran [-Ddirectory] [@file] [engine options] [load module]
#include "app/gui_main.h"

int main(int argc, char** argv) { return GuiMain(argc, argv); }
