/*
 * Translates Qt key events into virtual-key codes and shift bits. Digits, letters and F1 to F12
 * form unbroken runs on both sides, so an offset converts them. The other known keys go through a
 * switch, and the rest give 0.
 */
#include "gui/key_table.h"

#include <QKeyEvent>

#include "engine/request.h"

uint16_t GuiShiftBits(const QKeyEvent& event) {
    const Qt::KeyboardModifiers m = event.modifiers();
    uint16_t bits = 0;
    if (m & Qt::ShiftModifier) bits |= kShiftShift;
    if (m & Qt::AltModifier) bits |= kShiftAlt;
    if (m & Qt::ControlModifier) bits |= kShiftCtrl;
    return bits;
}

uint16_t GuiVirtualKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    // Key_7 lies 7 past Key_0, so it gives 0x30 + 7 = 0x37.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<uint16_t>(VK_0 + (key - Qt::Key_0));
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<uint16_t>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<uint16_t>(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
        case Qt::Key_Backspace: return VK_BACK;
        // Qt reports Shift+Tab as Key_Backtab; both become VK_TAB, and GuiShiftBits tells them
        // apart.
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return VK_TAB;
        // Key_Enter is the keypad's key.
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_End: return VK_END;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Insert: return VK_INSERT;
        case Qt::Key_Delete: return VK_DELETE;
        case Qt::Key_Clear: return VK_CLEAR;
        case Qt::Key_Help: return VK_HELP;
        default: return 0;
    }
}
