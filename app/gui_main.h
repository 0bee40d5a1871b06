// The desktop program's main function: the display chosen, one instance
// only, the command line as the engine's options, the frame built and run.
// The board is closed at the end whenever it was opened.
#pragma once

// The process's exit status: the application's, 255 when the start was
// refused, 1 when it failed.
int GuiMain(int argc, char** argv);
