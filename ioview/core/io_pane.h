// The detail pane without its window: the cell grid it draws into and its own
// state, the register, group and text-entry views built into the grid, the
// error line, and the page copy. A widget sets the visible size, asks for a
// redraw and paints the runs it gets back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ioview/core/io_cell_grid.h"
#include "ioview/core/io_records.h"

// The pane's own error when its cells could not be had.
inline constexpr std::uint16_t kIoPaneNoMemory = 1442;

struct IoPane {
    IoCellGrid grid;
    std::uint32_t editedValue = 0;
    std::uint16_t dataChanged = 0;  // the shown value was edited and not written or read since
    std::uint16_t rdPressed = 0;
    std::uint16_t wrPressed = 0;
    std::uint16_t pressedButton = 0;  // 0 none, 1 RD, 2 WR
    std::uint16_t inputMode = 16;     // 16, 10, or 0x8000 + strArg for a text field
    std::uint16_t inputShift = 0;
    std::uint32_t inputMask = 0xFFFFFFFF;
};

// The pane, made on first use; null when its memory could not be had (the
// viewer's paneError is then set).
IoPane* IoThePane();

// The pane's columns of the register view.
inline constexpr std::uint16_t kIoValueColumn = 11;
inline constexpr std::uint16_t kIoWrColumn = 22;
inline constexpr std::uint16_t kIoRdColumn = 26;
inline constexpr std::uint16_t kIoBitColumn = 37;
// The access width the pane draws: a register without a size as a word.
std::uint16_t IoDrawnSize(const IoRegisterEntry& entry);
std::uint16_t IoBitCount(const IoRegisterEntry& entry);
// The column of a bit of the register view's bit rows.
std::uint16_t IoBitCellColumn(const IoRegisterEntry& entry, std::uint16_t bit);

// The shown value's bits under the mask packed from bit 0 up, and back.
std::uint32_t IoExtractField(std::uint32_t value, std::uint32_t mask);
std::uint32_t IoInsertBits(std::uint32_t value, std::uint32_t mask, std::uint32_t number);

// What the pane shows, built into the grid; flag 1 repaints every cell.
// Returns the runs to paint.
std::vector<IoPaintRun> IoPaneRedraw(bool repaintAll);
// The contents alone, without a flush.
void IoPaneBuildContents();
// The error line the pane shows instead of its contents; empty when none.
std::string IoPaneErrorText();
// The view as text, one row a line ended by CR LF, the matching choice of a
// selection field marked with "_".
std::string IoPanePageCopy();
// The text a value field shows: its put format, else the value in hexadecimal.
std::string IoFieldValueText(const IoField& field, std::uint32_t value);
