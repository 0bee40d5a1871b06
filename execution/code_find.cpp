#include "execution/code_find.h"

#include <algorithm>
#include <cstring>

#include "codec/codec.h"
#include "engine/command_cursor.h"
#include "engine/command_pane.h"
#include "engine/line_buffer.h"
#include "engine/messages.h"
#include "engine/pending.h"
#include "engine/request.h"
#include "engine/scrollback_ring.h"
#include "engine/status_word.h"
#include "engine/textscreen.h"
#include "execution/code_view.h"
#include "execution/pane_lines.h"
#include "execution/runctl.h"

namespace {

CodeViewState& V = g_codeView;
TextScreen& S = g_textScreen;

// What each pane keeps of its last hit.
struct FindMemory {
    bool valid = false;
    int16_t options = 0;      // as the window side answered them
    int16_t matchColumn = 0;  // where the last hit starts
    // Command pane: the view and the line of the hit.
    uint32_t view = 0;
    int16_t viewLine = 0;
    uint32_t hitLine = 0;
    // Disassembly: the top row and the cursor row of the hit.
    uint32_t topAddress = 0;
    uint8_t topStage = 0;
    uint16_t cursorRow = 0;
};
FindMemory g_finds[2];  // 0 the command pane, 1 the code pane

constexpr uint8_t kAttrMatch = 32;

uint16_t Width(bool code) {
    const uint16_t columns = code ? g_engineKeyInput.codeColumns : g_engineKeyInput.commandColumns;
    return std::min<uint16_t>(columns ? columns : S.columnsInUse, kScreenColumns);
}

// Marks text[start, end) where row shows it: `base` is the screen column of
// the text's first byte after `scroll` columns, TABs go to the next stop of 8
// counted from tabBase, bytes above 253 take no cell. A match that starts at
// the right edge or beyond shows as ">>>" there instead.
void MarkMatch(uint16_t row, const char* text, uint32_t start, uint32_t end, int base, int scroll, int tabBase,
               uint16_t width) {
    int column = 0;  // text columns, before the scroll
    int first = -1;
    for (uint32_t i = 0; i < end && text[i] != 0; ++i) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        if (c > 253) continue;
        const int at = base + column - scroll;
        if (i == start) first = at;
        const int next = c == '\t' ? column + 8 - ((base + column - tabBase) % 8 + 8) % 8 : column + 1;
        if (i >= start)
            for (int x = at; x < base + next - scroll; ++x)
                if (x >= 0 && x < width) ConSetCellAttr(static_cast<uint16_t>(x), row, kAttrMatch);
        column = next;
    }
    if (first >= width - 1 && width >= 3) {
        for (uint16_t x = 0; x < 3; ++x) {
            uint8_t* cell = S.Cell(static_cast<uint16_t>(width - 3 + x), row);
            cell[0] = '>';
            cell[1] = kAttrMatch;
        }
    }
    ConMarkDirtyRect(0, row, width, static_cast<uint16_t>(row + 1));
}

void FillCommandRequest(FindMemory& m, uint32_t& options, EngineRequest& q) {
    const ScrollbackRing& r = g_ring;
    if (m.valid && r.view == m.view && r.viewLine == m.viewLine) {
        q.param5 = m.hitLine + 1;
    } else {
        m.hitLine = r.viewLine > 0 ? static_cast<uint32_t>(r.viewLine - 1) : 0;
        m.matchColumn = 0;
        q.param5 = 0;
    }
    q.param3 = m.hitLine;
    q.param4 = static_cast<uint32_t>(m.matchColumn);
    q.param6 = 1;
    q.param1 |= kFindCommandPane;
    q.param2 = options;
}

void FillDisassemblyRequest(FindMemory& m, uint32_t options, EngineRequest& q) {
    const uint16_t first = ConCodeFirstRow();
    const uint32_t cursor = V.cursorRow >= first ? V.cursorRow - first : 0u;
    if (m.valid && m.topAddress == V.rowPosition[first] && m.topStage == V.rowStage[first - 1] &&
        m.cursorRow == V.cursorRow) {
        q.param5 = cursor + 1;
    } else {
        m.matchColumn = 0;
        q.param5 = 0;
    }
    q.param1 |= kFindDisassemblyPane;
    q.param2 = options | kFindDisassemblyRows;
    q.param3 = cursor;
    q.param4 = static_cast<uint32_t>(m.matchColumn);
    q.param8 = ConCodeEndRow() - 1u;
    q.param9 = 0;
    q.param10 = V.cursorRow;
}

void ShowSourceHit(uint32_t line, uint32_t start, uint32_t end, const char* text) {
    if (line == 0) return;  // source lines count from 1
    const uint16_t first = ConCodeFirstRow(), rows = static_cast<uint16_t>(ConCodeEndRow() - first);
    const uint32_t top = line > rows / 2u ? line - rows / 2u : 1;
    ConSetCursorMark(false);
    V.cursorRow = static_cast<uint16_t>(first + (line - top));
    ConDrawSource(V.file, top, false);
    V.textColumn = static_cast<uint16_t>(std::min<uint32_t>(start, 0xFFF0) + 5);
    ConKeepCursorVisible();
    MarkMatch(V.cursorRow, text, start, end, 5, V.hscroll, 5, Width(true));
}

void ShowDisassemblyHit(FindMemory& m, uint32_t line, uint32_t start, uint32_t end, const char* text) {
    const uint16_t first = ConCodeFirstRow(), rows = static_cast<uint16_t>(ConCodeEndRow() - first);
    const PaneSearchRows copied = ConPaneSearchRows();
    uint32_t hit = line >= copied.shifted ? line - copied.shifted : 0;
    hit = std::min<uint32_t>(hit, rows - 1u);
    uint32_t top = V.rowPosition[first];
    uint8_t stageBefore = V.rowStage[first - 1];
    if (copied.shifted != 0) {
        // The hit lies past the pane: the pane moves on with the copied rows.
        const uint32_t moved = hit >= rows / 2u ? rows / 2u : 0;
        top = copied.position[moved];
        stageBefore = moved ? copied.stage[moved - 1] : copied.stageBefore;
        hit -= moved;
    }
    V.cursorRow = static_cast<uint16_t>(first + hit);
    g_listAddress = top;
    ConShowDisasm(stageBefore);
    m.topAddress = top;
    m.topStage = stageBefore;
    m.cursorRow = V.cursorRow;
    MarkMatch(V.cursorRow, text, start, end, 0, 0, 5, Width(true));
}

void ShowCommandHit(FindMemory& m, uint32_t line, uint32_t start, uint32_t end, const char* text) {
    ScrollbackRing& r = g_ring;
    const int rows = S.lastRow - S.firstRow;
    const int page = rows - 1;
    const int hit = static_cast<int>(std::min<uint32_t>(line, 0x7FFF));
    // The pane shows lines viewLine - page .. viewLine - 1, counted from 0.
    if (hit >= r.viewLine || hit < r.viewLine - page) {
        int view = std::max(hit + rows / 2, 1);
        view = std::min<int>(view, r.lineCount);
        view = std::max(view, rows - 1);
        r.viewLine = static_cast<int16_t>(view);
        ConRedrawCommandPane(1);
    }
    m.view = r.view;
    m.viewLine = r.viewLine;
    m.hitLine = line;
    const int row = S.lastRow - (r.viewLine - hit) - 1;
    if (row >= S.firstRow && row + 1 < S.lastRow)
        MarkMatch(static_cast<uint16_t>(row), text, start, end, 0, 0, 0, Width(false));
}

}  // namespace

void ConForgetFinds() {
    g_finds[0] = {};
    g_finds[1] = {};
}

namespace {

// Asks the window side to search the pane (the code pane's viewport is
// selected for the code pane) and shows the hit.
void FindInPane(bool code, uint16_t flags) {
    FindMemory& m = g_finds[code ? 1 : 0];
    EngineRequest& q = g_engineRequest;
    // The caller's "again" goes to the window side as its own bit, so that it
    // is not taken for the backward option.
    uint32_t options = flags & kFindRepeat;
    if (flags & kFindRepeat) options |= static_cast<uint16_t>(m.options);
    q.param1 = flags == kFindRepeatAgain ? static_cast<uint32_t>(kFindAgainBit) : 0u;
    q.param5 = q.param6 = 0;
    if (code && V.mode == kCodeSource) {
        const uint32_t line = V.rowPosition[V.cursorRow];
        q.param1 |= kFindSourcePane;
        q.param2 = options;
        q.param3 = line;
        q.param4 = V.textColumn >= 5 ? V.textColumn - 5u : 0u;
        q.param5 = line + 1;
    } else if (code) {
        FillDisassemblyRequest(m, options, q);
    } else {
        if (!(flags & kFindRepeat)) options |= kFindBackward;  // a new search goes up from the bottom
        FillCommandRequest(m, options, q);
    }
    q.param13 = q.param14 = q.param15 = q.param16 = 0;
    ConStartPaneSearch();
    if (!EngPostRequest(kRequestFind) || q.param13 == 0) return;
    m.valid = true;
    m.options = static_cast<int16_t>(q.param2 & kFindBackward);
    m.matchColumn = static_cast<int16_t>(std::min<uint32_t>(q.param15, 0x7FFF));
    // The line reader left the hit's text in the command-line buffer.
    char text[kLineBufferSize];
    std::memcpy(text, g_commandBuffer.data(), sizeof text);
    text[sizeof text - 1] = 0;
    const uint32_t end = std::min<uint32_t>(q.param16, static_cast<uint32_t>(std::strlen(text)));
    const uint32_t start = std::min(q.param15, end);
    if (!code)
        ShowCommandHit(m, q.param14, start, end, text);
    else if (V.mode == kCodeSource)
        ShowSourceHit(q.param14, start, end, text);
    else
        ShowDisassemblyHit(m, q.param14, start, end, text);
}

}  // namespace

void ConFindText(uint16_t flags) {
    if (!g_codeCursorMode) {
        const uint16_t column = S.column, row = S.row;
        FindInPane(false, flags);
        ConSetCursor(column, row);
        return;
    }
    if (V.mode == kCodeDisassembly && RunTargetRunning()) {
        EngPostMessage(NoticeId(kStringCommandUnavailable), kPostNotice);
        return;
    }
    if (V.mode == kCodeSource || V.mode == kCodeDisassembly) ConInCodeViewport([&] { FindInPane(true, flags); });
}
