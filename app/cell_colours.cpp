/*
 * Maps a cell's attribute and selection state to a background and text pair; a selection wins over
 * the attribute.
 */
#include "app/cell_colours.h"

CellColours CellColoursOf(const WindowLayout& record, uint8_t attribute, bool selected) {
    if (selected) return {record.textColour, record.backColour};
    switch (attribute) {
        case kAttributeMark: return {record.backColour, record.markColour};
        case kAttributeMarkBackground: return {record.markColour, record.backColour};
        case kAttributeInverse:
        // The mask keeps the top byte zero: a back colour of 0x00FFFFFF gives background 0, not
        // 0xFF000000.
        case kAttributeCursorLine: return {~record.backColour & 0xFFFFFFu, ~record.textColour & 0xFFFFFFu};
        default: return {record.backColour, record.textColour};
    }
}

QColor GuiColour(uint32_t colourRef) {
    return QColor(static_cast<int>(colourRef & 0xFF), static_cast<int>((colourRef >> 8) & 0xFF),
                  static_cast<int>((colourRef >> 16) & 0xFF));
}
