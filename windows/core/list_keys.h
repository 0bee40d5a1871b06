// The keys and characters every list window takes, as data: a widget maps
// its key events onto ListKey and its characters onto bytes, looks the
// action up here and hands it to the window (ListView::Perform for the moves
// the view makes itself; the rest are the widget's or the window's).
#pragma once

#include <cstdint>

enum class ListKey : uint8_t {
    Home,
    Clear,
    PageUp,
    PageDown,
    Left,
    Up,
    Right,
    Down,
    Insert,
    Delete,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
};

enum class ListAction : uint8_t {
    None,
    ActivateCodeWindow,  // Home, Clear
    PageUp,
    PageDown,
    Left,
    Up,
    Right,
    Down,
    ScrollTop,
    ScrollEnd,  // Ctrl+Q Ctrl+R, Ctrl+Q Ctrl+C
    CopyPage,   // Ctrl+Ins
    KeyIns,
    KeyDel,
    KeyF1,
    KeyF2,
    KeyF3,
    KeyF4,
    KeyF5,
    KeyF6,
    KeyF7,
    KeyF8,
    KeyF9,
    KeyF10,
    ContextMenu,  // Alt+F10
    CtrlQ,
    Find,
    FindNext,
    NextKind,
    PreviousKind,
    ActivateLine,  // Enter
    Stop,          // Esc: run command 4
};

// Shift bits of a key, as the engine's input words carry them.
inline constexpr uint16_t kListShift = 0x01;
inline constexpr uint16_t kListAlt = 0x08;
inline constexpr uint16_t kListCtrl = 0x10;

// The action of a key with its shift bits; None when the shift word is
// exactly Ctrl+Alt (that is the window-selection chord).
ListAction ListKeyAction(ListKey key, uint16_t shift);
// The action of a character; ctrlQPending is the view's flag, which every
// character clears after noting it.
ListAction ListCharAction(uint8_t character, bool ctrlQPending);
