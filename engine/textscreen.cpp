/*
 * Turns a stream of bytes into character and attribute cells of the one global screen.
 * ConScreenPutc resolves a pending colour escape first, then controls, then double-byte pairs, and
 * stores what fits the viewport while the cursor moves on regardless. The selected viewport's
 * cursor and rows live in the screen's own fields; ConSelectViewport parks them in the viewport
 * table when another is loaded. Changes gather in two dirty rectangles, split at the code
 * viewport's last row, until ConTakeDirty empties them. ConAllocScreen must run before any cell is
 * touched.
 */
#include "engine/textscreen.h"

#include <algorithm>
#include <cstring>

#include "engine/console_routing.h"
#include "engine/coroutine_link.h"
#include "engine/request.h"
#include "engine/scrollback_ring.h"
#include "platform/cp932.h"
#include "platform/fresh_words.h"

TextScreen g_textScreen;
uint16_t g_statusRequest = 0;

namespace {

TextScreen& S = g_textScreen;

// The screen and its scroll-back are allocated anew by each start.
void FreshScreenWords() {
    // This also frees the cells and leaves the pointer null until ConAllocScreen runs, a state
    // that the block cursor routines test for.
    g_textScreen = {};
    g_statusRequest = 0;
    g_ring = {};
}
// The constant is there for its initializer, which registers the reset during static
// initialization.
const bool kFreshAdded = AddFreshWords(FreshScreenWords);

constexpr std::array<uint8_t, 256> MakeClassTable() {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        uint8_t bits = 0;
        if (Cp932IsLeadByte(static_cast<uint8_t>(c))) bits |= kClassLead;
        // The classes overlap, so callers must test single bits: 0xB1, for one, is both a kana and
        // a possible trail byte.
        if ((c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC)) bits |= kClassTrail;
        if (c >= 0xA1 && c <= 0xDF) bits |= kClassKana;
        if (c == 8 || c == 9 || c == 10 || c == 13 || c == 254 || c == 255) bits |= kClassControl;
        t[c] = bits;
    }
    return t;
}
constexpr std::array<uint8_t, 256> kClassTable = MakeClassTable();

// Indexed by the byte that follows kColourEscape. Entry 0 only fills the place, since
// ConScreenPutc accepts 1 to 7.
constexpr std::array<uint8_t, 8> kEscapeColours = {0, 0x20, 0x30, 0x60, 0x70, 0x02, 0x03, 0x06};

// A cell takes two bytes, so row 2, column 5 is at 2 * 400 + 10 = 810. Whoever changes row or
// column must bring this up to date.
void UpdateOutputPos() { S.outputPos = S.row * kScreenRowBytes + S.column * 2u; }

bool RowInViewport() { return S.row >= S.firstRow && S.row < S.lastRow && S.row < kScreenRows; }

// Does no range check: callers first make sure that the row is in the viewport and the column
// inside the clip width.
void StoreCell(uint16_t column, uint8_t c) {
    uint8_t* cell = S.Cell(column, S.row);
    cell[0] = c;
    cell[1] = static_cast<uint8_t>(S.attribute);
}

void Advance(uint16_t n) {
    S.column = static_cast<uint16_t>(S.column + n);
    UpdateOutputPos();
}

// The common tail of every byte that is not a control: stored when it fits in
// the viewport and the clip width; the cursor advances either way.
void PutSingle(uint8_t c) {
    if (RowInViewport() && S.column < S.clipWidth) StoreCell(S.column, c);
    Advance(1);
}

void Backspace() {
    // Never goes back to the previous row, and a cursor that has run past the used width stays
    // where it is.
    if (S.column == 0 || S.column >= S.columnsInUse) return;
    // The cast gives 65535, and the 16-bit addition in Advance wraps, which moves the cursor back
    // by one.
    Advance(static_cast<uint16_t>(-1));
    if (RowInViewport() && (S.clipWidth == S.columnsInUse || S.column < S.clipWidth)) {
        uint8_t* cell = S.Cell(S.column, S.row);
        cell[0] = ' ';
        cell[1] = kAttrNormal;
        ConMarkDirty(S.column, S.row);
    }
}

void Tab() {
    // Tab stops are multiples of 8, or 5, 13, 21 and so on in the disassembly view. The loop runs
    // at least once, so a TAB on a stop goes to the next one. Adding 8 before the second remainder
    // keeps columns left of the base right: column 2 gives -3, then 5, and the TAB ends at column
    // 5.
    const int base = (S.currentViewport == kViewportCode && !S.codeSourceMode) ? 5 : 0;
    do {
        ConMarkDirty(S.column, S.row);
        if (S.column >= S.columnsInUse) {
            Advance(1);
        } else {
            PutSingle(' ');
        }
    } while (((S.column - base) % 8 + 8) % 8 != 0);
}

void CarriageReturn() {
    S.column = 0;
    S.leadPending = 0;
    S.outputPos = S.row * kScreenRowBytes;
}

void LineFeed() {
    if (S.currentViewport == kViewportReserved) return;
    ++S.row;
    // On the last row the cursor stays and the text moves up instead: with rows 100 to 119, row
    // 120 is put back to 119 and the viewport scrolls.
    if (S.row >= S.lastRow) {
        S.row = static_cast<uint16_t>(S.lastRow - 1);
        ConScrollViewport(0);
    }
    CarriageReturn();
}

void Control(uint8_t c) {
    switch (c) {
        case 8: Backspace(); break;
        case 9: Tab(); break;
        case 10: LineFeed(); break;
        case 13: CarriageReturn(); break;
        case kColourReset: S.attribute = kAttrNormal; break;
        case kColourEscape:
            S.savedAttribute = S.attribute;
            // The attribute itself holds the escape state, so the next byte must replace this
            // value before a cell is stored.
            S.attribute = kAttrEscapePending;
            break;
    }
}

}  // namespace

uint8_t ConCharClass(uint8_t c) { return kClassTable[c]; }

void ConAllocScreen() {
    // The array starts zeroed, so an unwritten cell has attribute 0, which the block cursor leaves
    // alone.
    S.cells = std::make_unique<uint8_t[]>(kScreenBytes);
    g_ring = {};
    g_ring.bytes = std::make_unique<uint8_t[]>(kRingSize);
    S.viewports = {};
    // Only the whole-screen viewport gets rows here; the others cover none until their rows are
    // set.
    S.viewports[kViewportWhole] = {0, 0, 0, kScreenRows};
}

void ConScreenPutc(uint8_t c) {
    // Done before the byte is interpreted, so controls mark the cursor's cell as well. With a lead
    // byte pending, its trail marks the cell to the right.
    ConMarkDirty(static_cast<uint16_t>(S.column + S.leadPending), S.row);

    if (S.attribute == kAttrEscapePending) {
        if (c >= 1 && c <= 7) {
            S.attribute = kEscapeColours[c];
            return;
        }
        // A byte outside 1 to 7 is not swallowed: 255 then 'A' shows the letter in attribute 3,
        // while 255 then 2 only selects 0x30.
        S.attribute = 3;
    }

    // After a lead byte the next byte is taken as its trail, whatever its value, so it does not
    // act as a control.
    if ((kClassTable[c] & kClassControl) && !S.leadPending) {
        Control(c);
        return;
    }

    // Nothing wraps at the right edge. Text beyond it is only counted, until a carriage return or
    // line feed resets the column.
    if (S.column >= S.columnsInUse) {
        S.leadPending = 0;
        Advance(1);
        return;
    }

    if (S.leadPending) {
        // With a clip width of 80, a pair at column 78 fills 78 and 79. At column 79 only half
        // would fit, so a blank is stored; further right nothing is.
        if (RowInViewport()) {
            if (S.column + 1 < S.clipWidth) {
                StoreCell(S.column, static_cast<uint8_t>(S.leadByte));
                StoreCell(static_cast<uint16_t>(S.column + 1), c);
            } else if (S.column + 1 == S.clipWidth) {
                StoreCell(S.column, ' ');
            }
        }
        S.leadPending = 0;
        Advance(2);
        return;
    }

    if (S.doubleByteMode && (kClassTable[c] & kClassLead)) {
        // A pair cannot start in the last used column. A blank takes the lead byte's place, and
        // the trail byte then falls past the edge, so the cursor still advances by two.
        if (S.column + 1 == S.columnsInUse) {
            PutSingle(' ');
            return;
        }
        S.leadPending = 1;
        S.leadByte = c;
        return;
    }

    PutSingle(c);
}

void ConScreenPuts(const char* text) {
    while (*text) ConScreenPutc(static_cast<uint8_t>(*text++));
}

void ConSetCursor(uint16_t column, uint16_t row) {
    S.column = column;
    S.row = row;
    // Drops half a character, so that it cannot be completed at the new place.
    S.leadPending = 0;
    UpdateOutputPos();
}

// Saves before it loads, so the same viewport for both changes nothing. Row limits written to the
// table for the live viewport are overwritten by the next save. currentViewport is left to the
// caller.
uint32_t ConSelectViewport(uint16_t save, uint16_t load) {
    Viewport& saved = S.viewports[save];
    saved.column = S.column;
    saved.row = S.row;
    saved.firstRow = S.firstRow;
    saved.lastRow = S.lastRow;
    const Viewport& loaded = S.viewports[load];
    S.column = loaded.column;
    S.row = loaded.row;
    S.firstRow = loaded.firstRow;
    S.lastRow = loaded.lastRow;
    UpdateOutputPos();
    return S.outputPos;
}

void ConResetViewport() {
    ConSelectViewport(S.currentViewport, kViewportCommand);
    S.currentViewport = kViewportCommand;
}

void ConPushViewport(uint16_t attribute, int pop) {
    if (!pop) {
        // A push onto three used levels does nothing, nor does a pop at level 0. A level keeps
        // only viewport, clip width and attribute; cursor and rows go to the viewport table.
        if (S.level >= S.stack.size()) return;
        S.stack[S.level++] = {S.currentViewport, S.clipWidth, S.attribute};
        S.attribute = attribute;
        S.clipWidth = S.columnsInUse;
        ConSelectViewport(S.currentViewport, kViewportWhole);
        S.currentViewport = kViewportWhole;
        return;
    }
    if (S.level == 0) return;
    const ViewportLevel& top = S.stack[--S.level];
    S.attribute = top.attribute;
    S.clipWidth = top.clipWidth;
    S.currentViewport = top.viewport;
    ConSelectViewport(kViewportWhole, top.viewport);
}

void ConMarkDirty(uint16_t column, uint16_t row) {
    // The split comes from the table entry, not from the live rows. Marking column 10, row 5 and
    // then column 3, row 7 in one area gives columns 3 to 10 and rows 5 to 7, as a rectangle grows
    // to enclose both.
    DirtyRect& d = S.dirty[row < S.viewports[kViewportCode].lastRow ? kDirtyCode : kDirtyCommand];
    const uint16_t right = static_cast<uint16_t>(column + 1);
    const uint16_t bottom = static_cast<uint16_t>(row + 1);
    if (d.Empty()) {
        d = {column, right, row, bottom};
        return;
    }
    d.left = std::min(d.left, column);
    d.right = std::max(d.right, right);
    d.top = std::min(d.top, row);
    d.bottom = std::max(d.bottom, bottom);
}

void ConMarkDirtyRect(uint16_t column0, uint16_t row0, uint16_t column1, uint16_t row1) {
    if (column1 <= column0 || row1 <= row0) return;
    const uint16_t split = S.viewports[kViewportCode].lastRow;
    const uint16_t lastColumn = static_cast<uint16_t>(column1 - 1);
    // Two opposite corners are enough to span a rectangle, but each area needs its own pair. With
    // the split at 20, rows 10 to 29 become 10 to 19 for the code area and 20 to 29 for the
    // command area.
    if (row0 < split && row1 > split) {
        ConMarkDirty(column0, row0);
        ConMarkDirty(lastColumn, static_cast<uint16_t>(split - 1));
        ConMarkDirty(column0, split);
        ConMarkDirty(lastColumn, static_cast<uint16_t>(row1 - 1));
        return;
    }
    ConMarkDirty(column0, row0);
    ConMarkDirty(lastColumn, static_cast<uint16_t>(row1 - 1));
}

DirtyRect ConTakeDirty(DirtyArea area) {
    DirtyRect d = S.dirty[area];
    S.dirty[area] = {};
    return d;
}

void ConScrollViewport(int down) {
    const uint16_t first = S.firstRow;
    const uint16_t last = std::min<uint16_t>(S.lastRow, kScreenRows);
    // A viewport of fewer than two rows has nothing to move and is left as it is.
    if (last <= first + 1u) return;
    const bool codePane = first < S.viewports[kViewportCode].lastRow;
    // Only the two panes have windows that can move their pixels.
    const bool pane = S.currentViewport == kViewportCommand || S.currentViewport == kViewportCode;
    if (pane && EngIsActive()) {
        // Rows are sent relative to the pane, and the code pane starts below the title row. For
        // code rows 1 to 19 scrolled up, upper is 0: 18 rows move from row 1 to row 0.
        const uint32_t origin = codePane ? 1 : S.viewports[kViewportCommand].firstRow;
        const uint32_t upper = first - origin;
        EngineRequest& q = g_engineRequest;
        q.param1 = codePane ? 1 : 0;
        q.param2 = down ? upper : upper + 1;
        q.param3 = down ? upper + 1 : upper;
        q.param4 = static_cast<uint32_t>(last - first - 1);
        EngPostRequest(kRequestScrollPane);
    } else {
        // No window moves its pixels for these rows: they are repainted instead.
        ConMarkDirtyRect(0, first, S.columnsInUse, last);
    }
    const std::size_t width = std::min<uint16_t>(S.clipWidth, kScreenColumns) * 2u;
    // The copying order matters: upward from the top, downward from the bottom, so that each row
    // is read before it is overwritten. Columns beyond the clip width stay.
    if (!down) {
        for (uint16_t r = first; r + 1u < last; ++r) std::memcpy(S.Cell(0, r), S.Cell(0, r + 1), width);
    } else {
        for (uint16_t r = static_cast<uint16_t>(last - 1); r > first; --r)
            std::memcpy(S.Cell(0, r), S.Cell(0, r - 1), width);
    }
    uint8_t* row = S.Cell(0, down ? first : static_cast<uint16_t>(last - 1));
    for (std::size_t i = 0; i < width; i += 2) {
        row[i] = ' ';
        row[i + 1] = kAttrNormal;
    }
}

void ConClearToEol(uint16_t column, uint16_t row) {
    if (g_consoleRouting.printBuffer != nullptr) return;  // output goes into a buffer, not the screen
    if (column >= S.columnsInUse || row >= kScreenRows) return;
    ConMarkDirtyRect(column, row, S.columnsInUse, static_cast<uint16_t>(row + 1));
    for (uint16_t c = column; c < S.clipWidth && c < kScreenColumns; ++c) {
        uint8_t* cell = S.Cell(c, row);
        cell[0] = ' ';
        cell[1] = kAttrNormal;
    }
}

uint8_t ConGetCellAttr(uint16_t column, uint16_t row) { return S.Cell(column, row)[1]; }
void ConSetCellAttr(uint16_t column, uint16_t row, uint8_t attribute) { S.Cell(column, row)[1] = attribute; }
// The position is a byte offset like outputPos; the attribute is the second byte of the cell.
uint8_t ConGetCellAttrAt(uint32_t position) { return S.cells[position + 1]; }
void ConSetCellAttrAt(uint32_t position, uint8_t attribute) { S.cells[position + 1] = attribute; }

void ConUpdateStatusLine() { g_statusRequest = 0; }
