// The line reader of the window side's search and selection: the text of a
// line of the code pane (source or disassembly) or of the command pane.
#include "execution/pane_lines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "codec/codec.h"
#include "engine/command_cursor.h"
#include "engine/request.h"
#include "engine/scrollback_ring.h"
#include "execution/code_symbols.h"
#include "execution/code_view.h"

namespace {

CodeViewState& V = g_codeView;

// The search's own copy of the disassembly rows, moved on past the pane.
uint32_t g_rowPosition[kCodeRowEntries + 1];
uint8_t g_rowStage[kCodeRowEntries + 1];
uint8_t g_stageBefore = kStageInstruction;  // of the row before the first copied one
uint32_t g_rowsShifted = 0;
// Written by CodePaneLine; ConStartPaneSearch clears it for a new search.
bool g_rowsCopied = false;

// The command pane's line last read and its number.
uint32_t g_ringLine = 0;
uint32_t g_ringNumber = 0;
// Written by CommandPaneLine; ConStartPaneSearch sets it for a new search.
bool g_ringFresh = true;

void Deliver(char* buffer, const char* text) {
    std::snprintf(buffer, kPaneLineBytes, "%s", text);
    std::snprintf(g_commandBuffer.data(), g_commandBuffer.size(), "%s", buffer);
}

// Row `index` of the copied rows as text: its label, source line or instruction.
void DisassemblyRowText(uint32_t index, char* out) {
    const uint32_t a = g_rowPosition[index];
    const uint8_t before = index > 0 ? g_rowStage[index - 1] : g_stageBefore;
    char text[kDisTextBytes + kCvNameBytes];
    char file[kCvNameBytes];
    uint32_t line = 0;
    if (before == kStageInstruction && CvLabelAt(a, text)) {
        std::snprintf(out, kPaneLineBytes, "%s:", text);
        g_rowStage[index] = kStageLabel;
        g_rowPosition[index + 1] = a;
    } else if (before != kStageSource && CvLineAt(a, true, file, line)) {
        g_srcOutputMode = kSrcFetch;
        const int shown = SrcShowLine(file, line);
        std::snprintf(out, kPaneLineBytes, "%.200s:%04u:%.800s", file, line % 10000, shown ? g_srcLine : "");
        g_rowStage[index] = kStageSource;
        g_rowPosition[index + 1] = a;
    } else {
        g_listAddress = a;
        DisFormatLine(text);
        std::snprintf(out, kPaneLineBytes, "%s", text);
        g_rowStage[index] = kStageInstruction;
        g_rowPosition[index + 1] = g_listAddress;
    }
}

uint16_t CodePaneLine(char* buffer, uint32_t n) {
    if (V.mode == kCodeSource) {
        g_srcOutputMode = kSrcFetch;
        if (n < 1 || SrcShowLine(V.file, n) == 0) return kPaneLineNone;
        Deliver(buffer, g_srcLine);
        return 0;
    }
    if (V.mode != kCodeDisassembly) return kPaneLineNone;
    const uint32_t first = ConCodeFirstRow(), rows = ConCodeEndRow() - first;
    if (!g_rowsCopied) {
        std::memcpy(g_rowPosition, &V.rowPosition[first], (rows + 1) * sizeof g_rowPosition[0]);
        std::memcpy(g_rowStage, &V.rowStage[first], rows * sizeof g_rowStage[0]);
        g_stageBefore = V.rowStage[first - 1];
        g_rowsShifted = 0;
        g_rowsCopied = true;
    }
    if (n < g_rowsShifted) return kPaneLineNone;
    // Past the pane the copied rows move up, so that the search goes on
    // (each row's position was set when the row before it was read).
    uint32_t index = n - g_rowsShifted;
    while (index >= rows) {
        g_stageBefore = g_rowStage[0];
        std::memmove(g_rowPosition, g_rowPosition + 1, rows * sizeof g_rowPosition[0]);
        std::memmove(g_rowStage, g_rowStage + 1, (rows - 1) * sizeof g_rowStage[0]);
        ++g_rowsShifted;
        --index;
    }
    const uint32_t kept = g_listAddress;
    char text[kPaneLineBytes];
    DisassemblyRowText(index, text);
    g_listAddress = kept;
    Deliver(buffer, text);
    return 0;
}

uint16_t CommandPaneLine(char* buffer, uint32_t n) {
    const ScrollbackRing& r = g_ring;
    if (r.bytes == nullptr || r.lineCount <= 0) return kPaneLineNone;
    uint32_t position = 0;
    if (g_ringFresh) {
        const uint32_t count = static_cast<uint32_t>(r.lineCount);
        if (n > count) return kPaneLineNone;
        // Stepping back k lines from a line start meets k + 1 line ends.
        position = n == count ? r.newestLine : ConRingStepLines(-static_cast<int>(count - n) - 1, r.newestLine);
        g_ringFresh = false;
    } else if (n <= g_ringNumber) {
        if (g_ringLine == r.oldest) return kPaneLineNone;
        position = ConRingStepLines(-2, g_ringLine);
    } else {
        position = ConRingStepLines(1, g_ringLine);
        if (position == r.newestLine) return kPaneLineNone;
    }
    g_ringLine = position;
    g_ringNumber = n;
    char text[kPaneLineBytes];
    std::size_t length = 0;
    for (uint32_t p = position, i = 0; i < kRingSize && p != r.write && length + 1 < sizeof text; ++i) {
        const uint8_t b = r.bytes[p];
        p = (p + 1) % kRingSize;
        if (b == '\n') break;
        text[length++] = static_cast<char>(b);
    }
    text[length] = 0;
    Deliver(buffer, text);
    return 0;
}

}  // namespace

void ConStartPaneSearch() {
    g_rowsCopied = false;
    g_ringFresh = true;
}

uint16_t ConGetPaneLine(char* buffer, uint32_t n) {
    buffer[0] = 0;
    return g_engineKeyInput.eventWindow >= kWindowKindCode ? CodePaneLine(buffer, n) : CommandPaneLine(buffer, n);
}

PaneSearchRows ConPaneSearchRows() { return {g_rowPosition, g_rowStage, g_stageBefore, g_rowsShifted}; }
