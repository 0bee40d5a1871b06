// What a list window asks of the desktop around it: deferred engine work
// posted for the next tick, the code window, the window to come back to,
// the engine's tick at once, and the beep. The widgets implement it over the
// frame; tests record it.
#pragma once

#include <cstdint>

#include "app/core/window_layout.h"  // the window kinds

class WindowHost {
public:
    virtual ~WindowHost() = default;
    // Run command 1 to 7, or a window event (bit 15 set), acted on by the
    // engine at its next tick.
    virtual void RunCommand(uint16_t code) = 0;
    virtual void ActivateCodeWindow() = 0;
    // The window the focus comes back to after the engine acted: kind + 1.
    virtual void ReturnTo(uint16_t kindPlusOne) = 0;
    // The current code window's tick, run now until the engine waits again.
    virtual void RunEngineTick() = 0;
    virtual void Beep() = 0;
};
