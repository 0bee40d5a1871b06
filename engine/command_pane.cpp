#include "engine/command_pane.h"

#include <algorithm>
#include <array>

#include "engine/coroutine_link.h"
#include "engine/request.h"
#include "engine/scrollback_ring.h"
#include "engine/textscreen.h"

namespace {

TextScreen& S = g_textScreen;
ScrollbackRing& R = g_ring;

bool g_bottomPosted = false;

// Rows of the command pane; 0 while another viewport is selected, so that the
// pane operations leave the screen alone then.
int PaneRows() {
    if (S.currentViewport != kViewportCommand || S.lastRow <= S.firstRow) return 0;
    return S.lastRow - S.firstRow;
}

// Start of ring line k (1 = the oldest line).
uint32_t LinePosition(int k) { return k <= 1 ? R.oldest : ConRingStepLines(k - 1, R.oldest); }

// Shows lines (bottom - page + 1) .. bottom in the rows above the input line.
void DrawPage(int bottom) {
    const int page = PaneRows() - 1;
    const int top = std::max(1, bottom - page + 1);
    uint32_t pos = LinePosition(top);
    int line = top;
    for (uint16_t r = S.firstRow; r + 1u < S.lastRow; ++r, ++line) {
        if (line <= bottom && pos != R.newestLine) {
            pos = ConRingDrawLine(r, pos);
        } else {
            ConClearToEol(0, r);
        }
    }
}

void SetViewAboveTop(int bottom) {
    const int top = std::max(1, bottom - (PaneRows() - 1) + 1);
    R.view = top <= 1 ? R.oldest : LinePosition(top - 1);
    R.viewMoved = 1;
}

void SetViewBelowBottom(int bottom) {
    R.view = LinePosition(bottom + 1);
    R.viewMoved = 0;
}

// Scrolls the rows above the input line by one, the input line staying put.
void ScrollAboveInputLine(int down) {
    const uint16_t last = S.lastRow;
    S.lastRow = static_cast<uint16_t>(last - 1);
    ConScrollViewport(down);
    S.lastRow = last;
    g_engineShared.scrollResult |= 1;
}

}  // namespace

void ConRedrawCommandPane(int keep) {
    if (PaneRows() == 0) return;
    const uint16_t first = S.firstRow;
    const uint16_t last = S.lastRow;
    const int page = last - first - 1;
    const uint16_t column = S.column;

    uint32_t pos = R.oldest;
    if (keep) pos = ConRingStepLines(-((R.lineCount - R.viewLine) + page + 1), R.newestLine);
    uint16_t r = first;
    while (r + 1u < last && pos != R.newestLine) pos = ConRingDrawLine(r++, pos);
    const uint32_t view = pos;

    // The unfinished line moves behind the rows added below.
    std::array<uint8_t, 1023> unfinished;
    std::size_t length = 0;
    for (uint32_t p = R.newestLine; p != R.write && length < unfinished.size(); p = (p + 1) % kRingSize)
        unfinished[length++] = R.bytes[p];
    R.write = R.newestLine;

    // Rows the ring has no line for (a pane grown beyond its history) stay
    // blank, each an empty line in the ring so that rows and lines still
    // match; the input line below keeps the one prompt.
    for (; r + 1u < last; ++r) {
        ConClearToEol(0, r);
        ConRingStore('\n');
    }
    for (std::size_t i = 0; i < length; ++i) ConRingStore(unfinished[i]);
    ConRingDrawLine(static_cast<uint16_t>(last - 1), R.newestLine);
    ConSetCursor(column, static_cast<uint16_t>(last - 1));

    R.view = view;
    R.viewMoved = 0;
    if (!keep) R.viewLine = static_cast<int16_t>(page);
    ConPostCommandScrollPos();
}

void ConCommandPageUp(int toStart) {
    if (toStart) {
        ConRedrawCommandPane(0);
        return;
    }
    const int page = PaneRows() - 1;
    if (page <= 0 || R.viewLine <= page) return;
    R.viewLine = static_cast<int16_t>(std::max(R.viewLine - page, page));
    DrawPage(R.viewLine);
    SetViewAboveTop(R.viewLine);
    ConPostCommandScrollPos();
}

void ConCommandPageDown(int toEnd) {
    if (toEnd) {
        R.viewLine = R.lineCount;
        ConRedrawCommandPane(1);
        return;
    }
    const int page = PaneRows() - 1;
    if (page <= 0 || R.view == kRingLive || R.viewLine >= R.lineCount) return;
    R.viewLine = static_cast<int16_t>(std::min<int>(R.viewLine + page, R.lineCount));
    DrawPage(R.viewLine);
    SetViewBelowBottom(R.viewLine);
    ConPostCommandScrollPos();
}

void ConCommandLineUp() {
    const int page = PaneRows() - 1;
    if (page <= 0 || R.viewLine <= page) return;
    ScrollAboveInputLine(1);
    --R.viewLine;
    ConRingDrawLine(S.firstRow, LinePosition(R.viewLine - page + 1));
    SetViewAboveTop(R.viewLine);
    ConPostCommandScrollPos();
}

void ConCommandLineDown() {
    const int page = PaneRows() - 1;
    if (page <= 0 || R.viewLine >= R.lineCount) return;
    ScrollAboveInputLine(0);
    ++R.viewLine;
    ConRingDrawLine(static_cast<uint16_t>(S.lastRow - 2), LinePosition(R.viewLine));
    SetViewBelowBottom(R.viewLine);
    ConPostCommandScrollPos();
}

void ConCommandScrollTo(uint16_t perMille) {
    const int page = PaneRows() - 1;
    const int line = static_cast<int>(static_cast<int32_t>(perMille) * R.lineCount / 1000);
    R.viewLine = static_cast<int16_t>(std::min<int>(std::max(line, page), R.lineCount));
    ConRedrawCommandPane(1);
}

uint16_t ConCommandScrollPos() {
    const int rows = PaneRows();
    if (R.lineCount <= rows || R.viewLine <= rows) return 0;
    return static_cast<uint16_t>((R.viewLine - rows) * 1000 / (R.lineCount - rows));
}

void ConPostCommandScrollPos() {
    const bool bottom = R.viewLine == R.lineCount;
    if (bottom && g_bottomPosted) return;
    if (!EngIsActive()) return;
    g_bottomPosted = bottom;
    g_engineRequest.param1 = 1;
    g_engineRequest.param2 = ConCommandScrollPos();
    EngPostRequest(kRequestScrollPos);
}
