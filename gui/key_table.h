// Keys as the window system's virtual-key codes and shift bits, so that the
// windows' key handling reads as the debugger's own key tables do.
#pragma once

#include <cstdint>

class QKeyEvent;

enum GuiVirtualKey : uint16_t {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_CLEAR = 0x0C,
    VK_RETURN = 0x0D,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_HELP = 0x2F,
    VK_0 = 0x30,   // '0'..'9', then 'A'..'Z' as their letters
    VK_F1 = 0x70,  // F1..F12 are 0x70..0x7B
    VK_F10 = 0x79,
};

// Shift bits of the debugger's key words: 1 Shift, 8 Alt, 0x10 Ctrl.
uint16_t GuiShiftBits(const QKeyEvent& event);
// The virtual key of the event, 0 when it has none.
uint16_t GuiVirtualKeyOf(const QKeyEvent& event);
