// The list windows' classes for the frame, installed before its first paint
// creates the windows, and the rows of the engine's requests they serve
// (6: refresh the list windows, 7: update the break window, 10: show the
// watch window after a watch was added).
#pragma once

void GuiInstallListWindows();
