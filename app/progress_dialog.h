// A load's progress on the desktop. A load the window side started (the
// menu, the tool bar, the load dialog) shows dialog 200 over the frame,
// application-modal, its caption the file's name without the directory, a
// bar and "N %"; Esc in it cancels the load at the loader's next piece. A load
// typed in the command window shows "\r  N %" on the console, overwritten in
// place, and "\rComplete", "\rCancel  " or "\rError   " at its end.
#pragma once

#include <QString>
#include <string_view>

struct WindowSide;

// Installs the load entries into the window side.
void GuiAddLoadProgress(WindowSide& side);
// Whether the dialog is up (Load and Reload then do nothing).
bool GuiProgressShown();
// The dialog's caption for a load module's name.
std::string_view GuiProgressCaption(std::string_view name);
// What the last dialog showed, for the test probe: its caption and its last
// percentage (-1 before the first).
struct ProgressShown {
    QString caption;
    int percent = -1;
};
const ProgressShown& GuiLastProgress();
