// The desktop's side of the tool library: loaded from the program's own
// directory after the main window is assembled, its posted requests ticked
// through the first code window's timer, its request to bring a window
// forward (28) served, and unloaded when the frame goes.
#pragma once

void GuiLoadToolLibrary();
void GuiUnloadToolLibrary();
