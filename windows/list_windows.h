// The list windows' classes for the frame, installed before its first paint
// creates the windows, and the rows of the engine's requests they serve
// (6: refresh the list windows, 7: update the break window; 10 is the watch
// window's own).
#pragma once

void GuiInstallListWindows();
