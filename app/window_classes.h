// The window classes by kind, which the program installs before the frame's
// first paint creates the windows (the shell itself knows no list window).
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class TVDWindow;

using WindowClass = std::function<TVDWindow*(uint16_t kind, const QString& title)>;
void GuiInstallWindowClass(uint16_t kind, WindowClass make);
// A window of the kind's class; the window base when none is installed.
TVDWindow* GuiMakeWindow(uint16_t kind, const QString& title);
