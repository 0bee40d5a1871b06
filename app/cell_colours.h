// The colours of a run of cells from a window's layout record: the
// attribute byte picks background and text among the record's background,
// text and mark colours (or their complements), and a selection swaps them.
#pragma once

#include <QColor>
#include <cstdint>

#include "app/core/window_layout.h"

struct CellColours {
    uint32_t background = 0;  // 0x00BBGGRR
    uint32_t text = 0;
};

// Attributes with their own colours.
enum CellAttribute : uint8_t {
    kAttributeMark = 0x03,
    kAttributeMarkBackground = 0x30,
    kAttributeInverse = 0x60,
    kAttributeCursorLine = 0x70,
    kAttributeBreakRow = 0x0F,  // at column 5: the row gets a rule along its bottom
};
inline constexpr int kBreakRuleColumn = 5;

CellColours CellColoursOf(const WindowLayout& record, uint8_t attribute, bool selected);
// A 0x00BBGGRR colour as the widgets take it.
QColor GuiColour(uint32_t colourRef);
