// The register window's lines: R0 to R31 and PC, then each section the
// display flags show (the system registers under a heading line; the two
// further groups, empty on this board, one line each), and the window's
// edits of a line.
#pragma once

#include <cstddef>
#include <cstdint>

// The further register groups the display flags count (a line each).
inline constexpr uint16_t kRegShowGroup200 = 0x200;
inline constexpr uint16_t kRegShowGroup400 = 0x400;

// Line n into the buffer (empty past the end).
void RegWindowLine(char* buffer, std::size_t capacity, int n);
// 33, plus 12 with the system registers, plus 1 for each further group.
int RegWindowLineCount();
// The window's edit of line n: item 0 the change dialog of its register,
// items 3, 4, 5 (kRegClear, kRegIncrement, kRegDecrement) applied to a
// general register. 0 when refused: R0, a heading, a register that cannot
// be changed, a cancelled dialog or a failed transfer.
int RegWindowEditLine(int item, int n);

// The change dialog, which the window side installs: the title (the name,
// and "(alias)" when there is one) and the value to show and change; true
// on OK. Without one no change is made.
// Written by the desktop's main window as it is built (app/mdi_app.cpp); the terminal face leaves it null.
extern bool (*g_regChangeDialog)(const char* title, uint32_t& value);
// The register service's mode 4: the dialog for the row (item 0 a general
// row, 256 a system row); on OK the value is written and read back.
int RegChangeDialog(int row);
