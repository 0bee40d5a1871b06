// The desktop's side of the list windows' models: run commands and window
// events through GuiRunCommand (the current code window's tick runs them),
// the current code window, the window to come back to, the tick at once and
// the beep.
#pragma once

#include "windows/core/window_host.h"

WindowHost& GuiDesktopHost();
