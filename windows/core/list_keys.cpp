/*
 * Turns a key with its shift word, or a character byte, into a ListAction by a linear search of
 * one of two constant tables. Neither lookup performs the action or keeps state: the caller passes
 * in whether Ctrl+Q is pending and acts on the result. None stands both for input without a row
 * and for the refused Ctrl+Alt word.
 */
#include "windows/core/list_keys.h"

#include <array>

namespace {

// A row with chord 0 gives `plain` whatever shift word reaches the table, so Shift+Up still moves
// up.
struct KeyRow {
    ListKey key;
    ListAction plain;
    uint16_t chord;  // the shift word that gives `other` instead; 0 none
    ListAction other;
};

constexpr std::array kKeyRows{
    KeyRow{ListKey::Home, ListAction::ActivateCodeWindow, 0, ListAction::None},
    KeyRow{ListKey::Clear, ListAction::ActivateCodeWindow, 0, ListAction::None},
    KeyRow{ListKey::PageUp, ListAction::PageUp, 0, ListAction::None},
    KeyRow{ListKey::PageDown, ListAction::PageDown, 0, ListAction::None},
    KeyRow{ListKey::Left, ListAction::Left, 0, ListAction::None},
    KeyRow{ListKey::Up, ListAction::Up, 0, ListAction::None},
    KeyRow{ListKey::Right, ListAction::Right, 0, ListAction::None},
    KeyRow{ListKey::Down, ListAction::Down, 0, ListAction::None},
    KeyRow{ListKey::Insert, ListAction::KeyIns, kListCtrl, ListAction::CopyPage},
    KeyRow{ListKey::Delete, ListAction::KeyDel, 0, ListAction::None},
    KeyRow{ListKey::F1, ListAction::KeyF1, 0, ListAction::None},
    KeyRow{ListKey::F2, ListAction::KeyF2, 0, ListAction::None},
    KeyRow{ListKey::F3, ListAction::KeyF3, 0, ListAction::None},
    KeyRow{ListKey::F4, ListAction::KeyF4, 0, ListAction::None},
    KeyRow{ListKey::F5, ListAction::KeyF5, 0, ListAction::None},
    KeyRow{ListKey::F6, ListAction::KeyF6, 0, ListAction::None},
    KeyRow{ListKey::F7, ListAction::KeyF7, 0, ListAction::None},
    KeyRow{ListKey::F8, ListAction::KeyF8, 0, ListAction::None},
    KeyRow{ListKey::F9, ListAction::KeyF9, 0, ListAction::None},
    KeyRow{ListKey::F10, ListAction::KeyF10, kListAlt, ListAction::ContextMenu},
};

// Both actions must be filled in even where the prefix changes nothing; only the Ctrl+R and Ctrl+C
// rows differ.
struct CharRow {
    uint8_t character;
    ListAction plain;
    ListAction afterCtrlQ;
};

// Works for capitals only: 'E' (0x45) less '@' (0x40) gives control code 0x05.
constexpr uint8_t Ctrl(char letter) { return static_cast<uint8_t>(letter - '@'); }

constexpr std::array kCharRows{
    CharRow{Ctrl('E'), ListAction::Up, ListAction::Up},
    CharRow{Ctrl('X'), ListAction::Down, ListAction::Down},
    CharRow{Ctrl('S'), ListAction::Left, ListAction::Left},
    CharRow{Ctrl('D'), ListAction::Right, ListAction::Right},
    CharRow{Ctrl('R'), ListAction::PageUp, ListAction::ScrollTop},
    CharRow{Ctrl('C'), ListAction::PageDown, ListAction::ScrollEnd},
    CharRow{Ctrl('Q'), ListAction::CtrlQ, ListAction::CtrlQ},
    CharRow{Ctrl('F'), ListAction::Find, ListAction::Find},
    CharRow{Ctrl('L'), ListAction::FindNext, ListAction::FindNext},
    CharRow{Ctrl('O'), ListAction::NextKind, ListAction::NextKind},
    CharRow{Ctrl('B'), ListAction::PreviousKind, ListAction::PreviousKind},
    CharRow{'\r', ListAction::ActivateLine, ListAction::ActivateLine},
    CharRow{0x1B, ListAction::Stop, ListAction::Stop},
};

}  // namespace

// Insert with Ctrl+Shift (0x11) still gives CopyPage, but F10 with Alt+Shift (0x09) gives the
// plain KeyF10, since its word must equal 0x08.
ListAction ListKeyAction(ListKey key, uint16_t shift) {
    // The whole word is compared, so Ctrl+Alt+Shift (0x19) passes on to the table.
    if (shift == (kListCtrl | kListAlt)) return ListAction::None;
    for (const KeyRow& row : kKeyRows) {
        if (row.key != key) continue;
        // Ctrl+Ins takes the Ctrl bit among others; Alt+F10 wants Alt alone.
        const bool chord = row.chord == kListCtrl ? (shift & kListCtrl) != 0 : row.chord != 0 && shift == row.chord;
        return chord ? row.other : row.plain;
    }
    return ListAction::None;
}

// Reads the prefix flag but cannot clear it; the caller must, or later characters would also take
// the second column.
ListAction ListCharAction(uint8_t character, bool ctrlQPending) {
    for (const CharRow& row : kCharRows) {
        if (row.character == character) return ctrlQPending ? row.afterCtrlQ : row.plain;
    }
    return ListAction::None;
}
