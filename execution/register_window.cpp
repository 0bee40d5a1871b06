/*
 * Maps a window line to a register row, prints that row as text and applies the window's edits to
 * it. The layout is worked out afresh from the display flags on each call, so line count, text and
 * edits agree only while the flags stay the same. Values come from the display table; an edit
 * changes that table and goes through RegService, which writes the row to the board and reads it
 * back.
 */
#include "execution/register_window.h"

#include <string>

#include "engine/console.h"
#include "engine/format.h"
#include "engine/run_state.h"
#include "execution/registers.h"
#include "execution/target_memory.h"
#include "symbols/public_symbols.h"
#include "symbols/value_rows.h"

bool (*g_regChangeDialog)(const char* title, uint32_t& value) = nullptr;

namespace {

constexpr int kGeneralLines = kRegPcRow + 1;
constexpr int kNoSection = -1;

// Where each section starts under the display flags in force.
struct WindowSections {
    int system = kNoSection;  // the heading line; its rows follow
    int group200 = kNoSection;
    int group400 = kNoSection;
    int count = kGeneralLines;
};

// With all three section flags set, the general lines are 0 to 32, the system heading is 33, its
// rows are 34 to 44, the two groups are 45 and 46, and the count is 47.
WindowSections Sections() {
    WindowSections s;
    if (g_regDisplayFlags & kRegShowSystem) {
        // Answers 12, the heading and 11 rows. The row passed must not be kRegAllRows, for which
        // this item answers 0.
        s.system = s.count;
        s.count += RegService(0, kRegSysLineCount, kRegModeTransfer, 0);
    }
    if (g_regDisplayFlags & kRegShowGroup200) s.group200 = s.count++;
    if (g_regDisplayFlags & kRegShowGroup400) s.group400 = s.count++;
    return s;
}

// The register row that line n shows; -1 for a heading or past the end.
int RowOfLine(int n) {
    if (n >= 0 && n < kGeneralLines) return n;
    const WindowSections s = Sections();
    if (s.system != kNoSection && n > s.system && n <= s.system + kRegRows - kRegFirstSysRow)
        return kRegFirstSysRow + (n - s.system - 1);
    return -1;
}

uint32_t Value(int row) { return g_registers.display[RegRow(row).cell]; }

// What the general lines add: the value in decimal, the word it points to,
// the symbol at it.
void PrintExtras(uint32_t value) {
    if (g_regDisplayFlags & kRegShowDecimal) ConPrintf("(%11ld)", static_cast<long>(static_cast<int32_t>(value)));
    if (g_regDisplayFlags & kRegShowPointee) {
        // A register may hold any number, so a failed look at the word behind it must not leave a
        // map error.
        const int16_t keptMapError = g_mapError;
        const uint32_t word = TgtReadWord(value);
        g_mapError = keptMapError;
        ConPrintf(" *[%08lx]", static_cast<unsigned long>(word));
        if (g_regDisplayFlags & kRegShowDecimal) ConPrintf("(%11ld)", static_cast<long>(static_cast<int32_t>(word)));
    }
    if ((g_regDisplayFlags & kRegShowSymbol) && g_targetRunState == kRunStopped) {
        if (const char* name = SymAddressToText(value, false)) ConPrintf(" %s", name);
    }
}

}  // namespace

void RegWindowLine(char* buffer, std::size_t capacity, int n) {
    if (capacity == 0) return;
    buffer[0] = 0;
    const int row = RowOfLine(n);
    if (row < 0) return;
    const ValRowCapture capture(buffer, capacity);
    ConPrintf(" %-16s", RegRowLabel(row).c_str());
    ConPrintf("%08lX  ", static_cast<unsigned long>(Value(row)));
    RegPrintFlags(row);
    if (row < kGeneralLines) PrintExtras(Value(row));
}

int RegWindowLineCount() { return Sections().count; }

int RegWindowEditLine(int item, int n) {
    const int row = RowOfLine(n);
    if (row <= 0) return 0;
    // A system row opens the dialog whatever the item is; clear, increment and decrement reach
    // general rows only.
    if (row >= kGeneralLines || item == 0) return RegChangeDialog(row);
    // Items 1 and 2 must stop here, since RegService would take them as a plain write or read.
    if (item != kRegClear && item != kRegIncrement && item != kRegDecrement) return 0;
    if (!RegRowChangeable(row)) return 0;
    return RegService(0, item, kRegModeTransfer, row) == 0 ? 1 : 0;
}

int RegChangeDialog(int row) {
    if (!RegRowChangeable(row) || !g_regChangeDialog) return 0;
    uint32_t value = Value(row);
    if (!g_regChangeDialog(RegRowLabel(row).c_str(), value)) return 0;
    // The write compares the display cell with the board copy, so the new value has to be stored
    // first.
    g_registers.display[RegRow(row).cell] = value;
    if (RegService(0, kRegWrite, kRegModeTransfer, row) != 0) return 0;
    return RegService(0, kRegRead, kRegModeTransfer, row) == 0 ? 1 : 0;
}
