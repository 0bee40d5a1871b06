// The bars' buttons show their tool tips by the hint mode (g_hintMode): on
// entering, or only while the button is held down.
#pragma once

class QToolBar;

// For the buttons the bar holds now.
void GuiInstallBarHints(QToolBar* bar);
