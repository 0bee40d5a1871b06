// The window operations that the engine's requests and the other windows
// share: cycling through the windows, zooming the active one, the shift keys
// in the engine's bits, and redrawing windows by kind.
#pragma once

#include <cstdint>

// The next (or, backward, the previous) window that is not minimised, by
// kind 0 to 13 with the inspect kind passed over; nothing while an inspect
// window is active.
void GuiCycleWindow(bool backward);
// The active window is restored when maximised, else maximised.
void GuiToggleZoom();
// The shift keys held now: 1 Shift, 8 Alt, 0x10 Ctrl.
uint16_t GuiShiftState();
