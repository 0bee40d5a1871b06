// The desktop's side of the tool library: loaded from the program's own
// directory after the main window is assembled, its posted requests ticked
// through the first code window's timer (its request 28 is the memory
// window's row), and unloaded when the frame goes.
#pragma once

void GuiLoadToolLibrary();
void GuiUnloadToolLibrary();
