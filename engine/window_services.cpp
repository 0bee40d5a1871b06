/*
 * Keeps the caret position and the block cursor, and turns scrolling and HELP into requests. The
 * block cursor is drawn into the screen's own attribute cells, so g_blockCursor remembers where it
 * stands and it is erased before it appears elsewhere. Requests fill the shared g_engineRequest
 * first and post it afterwards.
 */
#include "engine/window_services.h"
#include "engine/caret_position.h"

#include "engine/command_cursor.h"
#include "engine/command_table.h"
#include "engine/coroutine.h"
#include "engine/engine_hooks.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "engine/scanners.h"
#include "engine/textscreen.h"

CaretPosition g_caretPosition;

namespace {

struct BlockCursor {
    bool drawn = false;
    uint16_t column = 0;
    uint16_t row = 0;
};
BlockCursor g_blockCursor;

// The one or two cells the cursor covers.
uint16_t CursorCells(uint16_t column, uint16_t row) {
    const uint8_t c = g_textScreen.Cell(column, row)[0];
    // A lead byte in the last column covers one cell, as there is no cell to its right.
    return (ConCharClass(c) & kClassLead) && column + 1 < kScreenColumns ? 2 : 1;
}

void ShiftCells(uint16_t column, uint16_t row, bool draw) {
    const uint16_t cells = CursorCells(column, row);
    for (uint16_t i = 0; i < cells; ++i) {
        const uint8_t a = ConGetCellAttr(static_cast<uint16_t>(column + i), row);
        // Attribute 7 becomes 0x70 and returns to 7 on erasing.
        ConSetCellAttr(static_cast<uint16_t>(column + i), row, static_cast<uint8_t>(draw ? a << 4 : a >> 4));
        ConMarkDirty(static_cast<uint16_t>(column + i), row);
    }
}

void PostScroll(uint32_t direction, uint16_t lines) {
    if (!g_engineCoroutine.active) return;
    g_engineRequest.param1 = direction;
    g_engineRequest.param2 = lines;
    EngPostRequest(kRequestScrollPos);
}

}  // namespace

void ConShowCaret(int16_t column, int16_t row) {
    // Stored before the poll, because EngJumpRetmain leaves this routine for good.
    g_caretPosition = {column, row};
    if (g_engineCoroutine.active && g_engineHooks.pollWhileRunning(false)) EngJumpRetmain();
}

void ConHideCaret() { g_caretPosition = {-1, -1}; }

void ConDrawBlockCursor(uint16_t column, uint16_t row) {
    if (!g_textScreen.cells || column >= kScreenColumns || row >= kScreenRows) return;
    if (g_blockCursor.drawn && (g_blockCursor.column != column || g_blockCursor.row != row)) ConEraseBlockCursor();
    if (g_blockCursor.drawn) return;
    // With a zero low half the shift would give 0, which shows no cursor and which the erase test
    // could not recognise.
    if ((ConGetCellAttr(column, row) & 0x0F) == 0) return;
    ShiftCells(column, row, true);
    g_blockCursor = {true, column, row};
}

void ConEraseBlockCursor() {
    if (!g_blockCursor.drawn || !g_textScreen.cells) return;
    // An empty high half means the cell was rewritten since the cursor was drawn. Shifting it back
    // would turn a fresh 7 into 0.
    if (ConGetCellAttr(g_blockCursor.column, g_blockCursor.row) & 0xF0) {
        ShiftCells(g_blockCursor.column, g_blockCursor.row, false);
    }
    g_blockCursor = {};
}

void ConScrollUp(uint16_t lines) { PostScroll(0, lines); }
void ConScrollDown(uint16_t lines) { PostScroll(1, lines); }

void EngCmdHelp() {
    ConSkipBlanks();
    uint16_t topic = 0;
    if (*g_commandCursor != 0) {
        for (const NameEntry& entry : EngNameTable()) {
            // The first match ends the search, so table order decides between names that both fit.
            // A macro match, no match or no argument leaves topic 0; code byte 0x85 gives topic 5.
            if (!ConMatchPrefix(entry.name, g_commandCursor)) continue;
            const auto code = static_cast<uint8_t>(entry.body[0]);
            // A built-in's body is its code byte and CR; a user macro's is text.
            if (code >= 0x80 && entry.body[1] == '\r') topic = static_cast<uint16_t>(code - 0x80);
            break;
        }
    }
    g_engineRequest.param1 = topic;
    EngPostRequest(kRequestHelp);
}
