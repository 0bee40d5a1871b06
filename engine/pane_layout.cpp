/*
 * Divides the screen rows into title, code pane, separator and command pane. ConLayoutPanes first
 * corrects the wanted sizes in g_paneSizes, then rewrites the viewport records and reloads the
 * live screen words from the current one.
 */
#include "engine/pane_layout.h"

#include <algorithm>

#include "engine/request.h"
#include "engine/textscreen.h"

PaneSizes g_paneSizes;
uint32_t g_paneLayoutCount = 0;

namespace {

void FitCursor(Viewport& v) {
    // lastRow is exclusive, so a cursor outside the pane goes to the row before it.
    if (v.row < v.firstRow || v.row >= v.lastRow) v.row = static_cast<uint16_t>(v.lastRow - 1);
}

}  // namespace

void ConLayoutPanes(uint16_t kind) {
    TextScreen& s = g_textScreen;
    PaneSizes& p = g_paneSizes;
    p.codeRows = std::clamp<uint16_t>(p.codeRows, 1, kPaneMaxRows);
    p.commandRows = std::clamp<uint16_t>(p.commandRows, 1, kPaneMaxRows);
    // Title row and separator row come on top of the two panes.
    if (p.codeRows + 2 + p.commandRows > kScreenMaxRowsInUse) {
        if (kind == kWindowKindCommand) {
            p.codeRows = static_cast<uint16_t>(kScreenMaxRowsInUse - 2 - p.commandRows);
        } else {
            p.commandRows = static_cast<uint16_t>(kScreenMaxRowsInUse - 2 - p.codeRows);
        }
    }
    // With 20 code and 10 command rows, code takes rows 1 to 20, the separator row 21 and the
    // command pane 22 to 31; 32 rows are in use.
    const uint16_t commandFirst = static_cast<uint16_t>(p.codeRows + 2);
    s.rowsInUse = static_cast<uint16_t>(commandFirst + p.commandRows);
    s.columnsInUse = kScreenColumns;
    s.clipWidth = kScreenColumns;

    // The current viewport's cursor and rows live in the screen, not the record.
    ConSelectViewport(s.currentViewport, s.currentViewport);
    Viewport& code = s.viewports[kViewportCode];
    code.firstRow = 1;
    code.lastRow = static_cast<uint16_t>(p.codeRows + 1);
    Viewport& command = s.viewports[kViewportCommand];
    command.firstRow = commandFirst;
    command.lastRow = s.rowsInUse;
    FitCursor(code);
    FitCursor(command);
    s.viewports[kViewportWhole].firstRow = 0;
    s.viewports[kViewportWhole].lastRow = kScreenRows;
    const Viewport& v = s.viewports[s.currentViewport];
    s.firstRow = v.firstRow;
    s.lastRow = v.lastRow;
    ConSetCursor(v.column, v.row);
    ++g_paneLayoutCount;
}
