// The interactive face of the terminal: the engine's text screen shown as a
// code pane over a command pane, keys turned into engine input, and the
// engine's requests served as far as a terminal can.
#pragma once

// Runs until the engine ends or the terminal goes away; false when standard
// input or output is no terminal (the caller then keeps to line mode).
bool RunFullScreen();
