// Moving the code pane: pages and lines in both modes (backward disassembly
// included), the text cursor in source mode, the jump history and the scroll
// position posted to the window side.
#include <algorithm>
#include <cstring>

#include "codec/codec.h"
#include "engine/char_tests.h"
#include "engine/pending.h"
#include "engine/request.h"
#include "engine/textscreen.h"
#include "execution/code_symbols.h"
#include "execution/code_view.h"
#include "execution/runctl.h"
#include "execution/target_config.h"
#include "execution/target_memory.h"
#include "platform/fresh_words.h"

namespace {

// The moves below read rowStage[r] as the stage that row r left behind, so rowStage[first - 1] is
// what the top row was drawn from. rowPosition[end] is one slot past the pane and holds the
// position where drawing goes on.
CodeViewState& V = g_codeView;

// One remembered view. The default kind of -1 doubles as the end mark of the list, so a stored
// view must have another kind.
struct JumpEntry {
    int16_t kind = -1;  // module index of a source view, -2 disassembly, -1 end
    uint32_t position = 0;
    uint8_t stage = 0;
    uint16_t pcRow = 0;
};
constexpr int kJumpEntries = 32;
// Written by ConClearJumpHistory and ConPushJumpHistory; ConJumpHistory moves the index.
JumpEntry g_jumps[kJumpEntries];
// Slot 0 is the newest entry; a larger index is an older view.
int16_t g_jumpIndex = 0;

void FreshJumpWords() {
    for (JumpEntry& jump : g_jumps) jump = {};
    g_jumpIndex = 0;
}
// The constant exists for its initializer, which registers the reset function during static
// initialization.
const bool kFreshAdded = AddFreshWords(FreshJumpWords);

// The end row is exclusive, so the difference is the number of rows drawn.
uint16_t Rows() { return static_cast<uint16_t>(ConCodeEndRow() - ConCodeFirstRow()); }

bool Mapped(uint32_t address) {
    const bool mapped = TgtIsMapped(address) != 0;
    // Clears the map error after the probe, so that merely asking about an address leaves none
    // behind.
    g_mapError = 0;
    return mapped;
}

// The lowest address of the map range that holds an address (0 outside the map).
uint32_t MapRangeStart(uint32_t address) {
    const TargetConfig& c = g_targetConfig;
    // The map is a list of low/high pairs with both ends inclusive; an odd word at the end is
    // ignored.
    for (int i = 0; i + 1 < c.mapWords; i += 2)
        if (c.map[i] <= address && address <= c.map[i + 1]) return c.map[i];
    return 0;
}

// Every row start from `from` up to `top`: the rows a disassembly from there would draw.
int CollectRows(uint32_t from, uint32_t top, uint32_t* starts, uint8_t* stages, int capacity) {
    int n = 0;
    uint8_t before = kStageInstruction;
    char text[kDisTextBytes + kCvNameBytes];
    char file[kCvNameBytes];
    uint32_t line = 0;
    // The address moves on after an instruction row; a label and a source line first take rows of
    // their own at the same address. Rows at `top` itself are left out, because ConRowsBack counts
    // those before it calls here.
    for (uint32_t a = from; a < top && n < capacity;) {
        if (before == kStageInstruction && CvLabelAt(a, text)) {
            before = kStageLabel;
        } else if (before != kStageSource && CvLineAt(a, true, file, line)) {
            before = kStageSource;
        } else {
            DisFetchInstruction(a);
            // Halfwords that match no opcode count as one halfword, so the walk still advances
            // over data.
            const uint32_t next = a + 2u * static_cast<uint32_t>(DisMatchOpcode() ? g_disInstruction.halfwords() : 1);
            g_mapError = 0;
            starts[n] = a;
            stages[n++] = before;
            before = kStageInstruction;
            a = next;
            continue;
        }
        starts[n] = a;
        stages[n++] = before;
    }
    return n;
}

}  // namespace

// Finds the row n rows above the pane's top row (n from 1) and returns the stage to draw it from,
// with its address in `address`. Instructions differ in length, so there is no stepping backward:
// it starts well below the top address, collects rows forward up to the top and counts n back from
// the end.
uint8_t ConRowsBack(int n, uint32_t& address) {
    const uint16_t first = ConCodeFirstRow();
    const uint32_t top = V.rowPosition[first];
    const uint8_t topStage = V.rowStage[first];
    char name[kCvNameBytes];
    char file[kCvNameBytes];
    uint32_t line = 0;
    // Rows of the same address above the top: its source row, then its label.
    if (topStage == kStageInstruction && CvLineAt(top, true, file, line)) {
        // The source row counts as one step. Drawing from the label stage at the same address
        // brings it back as the first row without its label.
        if (--n == 0) {
            address = top;
            return kStageLabel;
        }
    }
    if (topStage != kStageLabel && CvLabelAt(top, name)) {
        if (--n == 0) {
            address = top;
            return kStageInstruction;
        }
    }
    uint32_t starts[512];
    uint8_t stages[512];
    // The walk never starts below the map range that holds the top.
    const uint32_t floor = MapRangeStart(top);
    // The first guess allows 4 bytes a row and 10 spare: for 20 rows above 0x1000 it starts 90
    // bytes lower, at 0xFA6. Near address 0 it starts at 0 rather than wrapping round.
    uint32_t from = top > 4u * n + 10 ? top - 4u * n - 10 : 0;
    from = std::max(from, floor);
    for (int attempt = 0; attempt < 64; ++attempt) {
        const int count = CollectRows(from, top, starts, stages, 512);
        if (count >= n) {
            // The last n rows collected end just before the top, so the wanted one is at count -
            // n: with 30 rows and n = 20, index 10.
            address = starts[count - n];
            return stages[count - n];
        }
        // Nothing more can be gained below the floor, so fewer than n rows are accepted and the
        // first one is used. With no rows, as when the top is itself the floor, the floor is
        // returned.
        if (from == floor || count == 0) {
            address = count > 0 ? starts[0] : floor;
            return count > 0 ? stages[0] : static_cast<uint8_t>(kStageInstruction);
        }
        // Too few rows: start 16 bytes lower, but not below the floor, and walk again.
        from = std::max(starts[0] > 16 ? starts[0] - 16 : 0, floor);
    }
    address = from;
    return kStageInstruction;
}

uint32_t ConSourceLineCount() {
    // A known end is reused only while it belongs to the file in the pane. Otherwise lines are
    // fetched from the one below the pane until a fetch fails, which leaves g_srcOutputMode at
    // kSrcFetch.
    if (!g_srcDisplay.endSeen || std::strcmp(g_srcDisplay.name, V.file) != 0) {
        g_srcOutputMode = kSrcFetch;
        for (uint32_t n = std::max<uint32_t>(V.rowPosition[ConCodeEndRow()], 1);
             n < kSrcUnknownEnd && SrcShowLine(V.file, n) == 1; ++n) {}
    }
    return g_srcDisplay.endSeen ? g_srcDisplay.endLine : kSrcUnknownEnd;
}

void ConPageUp(bool toStart) {
    ConInCodeViewport([&] {
        const uint16_t first = ConCodeFirstRow();
        if (V.mode == kCodeDisassembly) {
            // Disassembly paging is refused while the target runs; source paging is not.
            if (RunTargetRunning()) return;
            uint32_t address = 0;
            const uint8_t stage = ConRowsBack(Rows(), address);
            if (!Mapped(address)) return;
            ConClearPcHighlight();
            g_listAddress = address;
            ConShowDisasm(stage);
        } else if (V.mode == kCodeSource) {
            const uint32_t top = V.rowPosition[first];
            if (top <= 1) return;
            const uint32_t line = toStart || top <= Rows() ? 1 : top - Rows();
            if (toStart) V.cursorRow = first;
            ConDrawSource(V.file, line, false);
        }
    });
}

void ConPageDown(bool toEnd) {
    ConInCodeViewport([&] {
        const uint16_t end = ConCodeEndRow();
        if (V.mode == kCodeDisassembly) {
            if (RunTargetRunning() || !Mapped(V.rowPosition[end])) return;
            V.pcRow = 0;
            g_listAddress = V.rowPosition[end];
            // The last row's stage goes along, so a page that ended on a label continues with what
            // follows that label instead of repeating it.
            ConShowDisasm(V.rowStage[end - 1]);
        } else if (V.mode == kCodeSource) {
            const uint32_t count = ConSourceLineCount();
            uint32_t line = V.rowPosition[end];
            if (toEnd) {
                line = count + 2 > Rows() ? count + 2 - Rows() : 1;
                V.cursorRow = static_cast<uint16_t>(end - 1);
            }
            if (line > count) return;
            ConDrawSource(V.file, line, false);
        }
    });
}

void ConLineUp() {
    ConInCodeViewport([&] {
        const uint16_t first = ConCodeFirstRow();
        if (g_codeCursorMode && V.cursorRow > first) {
            // The mark must come off before cursorRow changes, or it would stay on the old row.
            // The pane scrolls once the cursor is already on the first row.
            ConSetCursorMark(false);
            --V.cursorRow;
            ConSetCursorMark(true);
            ConBuildCodeTitle();
            return;
        }
        if (V.mode == kCodeDisassembly) {
            if (RunTargetRunning()) return;
            uint32_t address = 0;
            const uint8_t stage = ConRowsBack(1, address);
            // The same address and stage as the present top row means that there is nothing above,
            // so no redraw and no scroll result.
            if (!Mapped(address) || (address == V.rowPosition[first] && stage == V.rowStage[first - 1])) return;
            g_listAddress = address;
            ConShowDisasm(stage);
        } else if (V.mode == kCodeSource) {
            if (V.rowPosition[first] <= 1) return;
            ConDrawSource(V.file, V.rowPosition[first] - 1, false);
        }
        g_engineShared.scrollResult |= 1;
        ConBuildCodeTitle();
    });
}

void ConLineDown() {
    ConInCodeViewport([&] {
        const uint16_t first = ConCodeFirstRow(), end = ConCodeEndRow();
        if (g_codeCursorMode && V.cursorRow + 1 < end) {
            ConSetCursorMark(false);
            ++V.cursorRow;
            ConSetCursorMark(true);
            ConBuildCodeTitle();
            return;
        }
        if (V.mode == kCodeDisassembly) {
            // The address below the pane is tested, since that is where the new bottom row comes
            // from.
            if (RunTargetRunning() || !Mapped(V.rowPosition[end])) return;
            g_listAddress = V.rowPosition[first + 1];
            ConShowDisasm(V.rowStage[first]);
        } else if (V.mode == kCodeSource) {
            // Once the last line is visible, the position below the pane is past the count and
            // scrolling stops.
            if (V.rowPosition[end] > ConSourceLineCount()) return;
            ConDrawSource(V.file, V.rowPosition[first] + 1, false);
        }
        g_engineShared.scrollResult |= 1;
        ConBuildCodeTitle();
    });
}

namespace {

// Keeps the text column in view: the scroll moves in steps of 5.
void FollowTextColumn() {
    // Text column 5 is the first character of a line. A width of 0 is taken as 80 columns: at
    // column 79 with no scroll, 74 >= 74 scrolls by 5 and puts the cursor at screen column 74.
    // hscroll must stay a multiple of 5, or the unsigned subtraction could wrap below 0.
    const uint16_t columns = g_engineKeyInput.codeColumns ? g_engineKeyInput.codeColumns : 80;
    const uint16_t oldScroll = V.hscroll;
    while (V.hscroll > 0 && V.textColumn - 5 < V.hscroll) V.hscroll = static_cast<uint16_t>(V.hscroll - 5);
    while (V.textColumn - 5 >= V.hscroll + columns - 6) V.hscroll = static_cast<uint16_t>(V.hscroll + 5);
    V.cursorColumn = static_cast<uint16_t>(V.textColumn - V.hscroll);
    if (oldScroll != V.hscroll) ConRedrawCode();
}

// The cursor row's line (NUL-terminated in g_srcLine) and its length.
uint32_t CursorLine() {
    // Overwrites the shared g_srcLine. A line that cannot be fetched has length 0, which keeps the
    // word moves from reading the buffer.
    g_srcOutputMode = kSrcFetch;
    return SrcShowLine(V.file, V.rowPosition[V.cursorRow]) ? static_cast<uint32_t>(std::strlen(g_srcLine)) : 0;
}

bool IsWordChar(char c) { return EngIsIdentChar(static_cast<uint8_t>(c)); }
bool IsWordStop(char c) { return c == '(' || c == '['; }

bool SourceCursor() { return V.mode == kCodeSource && g_codeCursorMode; }

}  // namespace

void ConKeepCursorVisible() { FollowTextColumn(); }

void ConCursorLeft(bool toLineStart) {
    if (!SourceCursor()) return;
    V.textColumn = toLineStart || V.textColumn <= 5 ? 5 : static_cast<uint16_t>(V.textColumn - 1);
    FollowTextColumn();
}

void ConCursorRight(bool toLineEnd) {
    if (!SourceCursor()) return;
    const uint32_t length = CursorLine();
    // The cursor may stand one place behind the last character: a line of 10 characters allows
    // columns 5 to 15.
    V.textColumn = toLineEnd ? static_cast<uint16_t>(5 + length)
                             : static_cast<uint16_t>(std::min<uint32_t>(V.textColumn + 1u, 5 + length));
    FollowTextColumn();
}

void ConWordLeft() {
    if (!SourceCursor()) return;
    const uint32_t length = CursorLine();
    // A column beyond the line's end is brought back to it first. From the end of "a = count;" the
    // move skips the semicolon, then the word, and stops at index 4.
    uint32_t i = std::min<uint32_t>(V.textColumn - 5u, length);
    while (i > 0 && !IsWordChar(g_srcLine[i - 1]) && !IsWordStop(g_srcLine[i - 1])) --i;
    while (i > 0 && IsWordChar(g_srcLine[i - 1])) --i;
    V.textColumn = static_cast<uint16_t>(5 + i);
    FollowTextColumn();
}

void ConWordRight() {
    if (!SourceCursor()) return;
    const uint32_t length = CursorLine();
    // From the start of "a = count" the rest of the word is passed, then the separators, ending at
    // index 4.
    uint32_t i = std::min<uint32_t>(V.textColumn - 5u, length);
    while (i < length && IsWordChar(g_srcLine[i])) ++i;
    while (i < length && !IsWordChar(g_srcLine[i]) && !IsWordStop(g_srcLine[i])) ++i;
    V.textColumn = static_cast<uint16_t>(5 + i);
    FollowTextColumn();
}

void ConClearJumpHistory() {
    g_jumpIndex = 0;
    g_jumps[0] = {};
}

void ConPushJumpHistory() {
    // Shifts the entries one slot older and drops the last; the ranges overlap, hence memmove.
    std::memmove(&g_jumps[1], &g_jumps[0], (kJumpEntries - 1) * sizeof g_jumps[0]);
    const uint16_t first = ConCodeFirstRow();
    // A source view without a module is stored as module 0, because negative kinds mean
    // disassembly or the end of the list.
    g_jumps[0] = {static_cast<int16_t>(V.mode == kCodeSource ? std::max<int16_t>(V.module, 0) : -2),
                  V.rowPosition[first], V.rowStage[first - 1], V.pcRow};
    g_jumpIndex = 0;
}

int ConJumpHistory(bool forward) {
    int16_t index = g_jumpIndex;
    if (forward) {
        if (index == 0) return 0;
        --index;
    } else {
        // The bound is tested first, so that index + 1 stays inside the array. A refused step
        // leaves g_jumpIndex as it was.
        if (index >= kJumpEntries - 1 || g_jumps[index + 1].kind == -1) return 0;
        ++index;
    }
    const JumpEntry& e = g_jumps[index];
    if (e.kind == -1) return 0;
    g_jumpIndex = index;
    ConInCodeViewport([&] {
        ConClearHistoryHighlight();
        ConClearPcHighlight();
        if (e.kind == -2) {
            V.request = 0;
            V.mode = kCodeDisassembly;
            g_listAddress = e.position;
            ConShowDisasm(e.stage);
        } else {
            // When the module has no file name, the position is shown in the file already in the
            // pane.
            const char* file = CvModuleFile(e.kind);
            V.request = 2;
            V.mode = kCodeSource;
            ConDrawSource(file != nullptr ? file : V.file, e.position, false);
        }
        // Older views get the history colour, the newest the PC colour; a pcRow of 0 means no row
        // to highlight.
        if (g_jumpIndex != 0 && e.pcRow != 0)
            ConSetRowHighlight(e.pcRow, kAttrHistoryRow);
        else if (e.pcRow != 0)
            ConSetRowHighlight(e.pcRow, kAttrPcRow);
    });
    return 1;
}

namespace {

uint32_t CodeScrollPosition() {
    uint32_t position = 0;
    const uint16_t first = ConCodeFirstRow();
    if (V.mode == kCodeSource) {
        const uint32_t top = V.rowPosition[first];
        // Does not read ahead for the end, unlike ConSourceLineCount; until it has been seen, the
        // unknown-end value serves as the count.
        const uint32_t count = g_srcDisplay.endSeen ? g_srcDisplay.endLine : kSrcUnknownEnd;
        position = top + Rows() < count && count > Rows() ? (top - 1) * 1000u / (count - Rows()) : 1000;
    } else {
        // Sizes in 64 bits: the whole address space is 2^32 bytes.
        const uint64_t address = V.rowPosition[first];
        const TargetConfig& c = g_targetConfig;
        const int pairs = c.mapWords ? c.mapWords / 2 : 1;
        for (int i = 0; i < pairs; ++i) {
            const uint64_t low = c.map[2 * i], high = c.map[2 * i + 1];
            // The position is relative to the range holding the address, not to the whole map;
            // outside the ranges it stays 0.
            if (high < low || address < low || address > high) continue;
            const uint64_t size = high - low + 1, offset = address - low;
            // Large offsets divide by a thousandth of the size: 0x80000000 in the full 32-bit
            // space gives 500. That divisor cannot be 0, as the size exceeds the offset.
            position = static_cast<uint32_t>(offset >= 0x100000 ? offset / (size / 1000) : offset * 1000 / size);
            break;
        }
    }
    return std::min<uint32_t>(position, 1000);
}

}  // namespace

void ConPostCodeScrollPos() {
    g_engineRequest.param1 = 0;  // the code pane (the command pane posts 1)
    g_engineRequest.param2 = CodeScrollPosition();
    EngPostRequest(kRequestScrollPos);
}

uint16_t ConCodeScrollPos() {
    uint32_t position = 0;
    ConInCodeViewport([&] { position = CodeScrollPosition(); });
    return static_cast<uint16_t>(position);
}
