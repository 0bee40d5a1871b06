/*
 * Turns one scroll event into a call of the code view's paging, line-step or drawing routines, all
 * working on the shared g_codeView state. The cursor row and cursor mode are set aside first and
 * put back afterwards. A thumb position is scaled by the source's line count, or by the size of
 * the map range that holds the first row's address.
 */
#include "execution/code_pane_scroll.h"

#include <algorithm>

#include "codec/codec.h"
#include "engine/messages.h"
#include "engine/pending.h"
#include "engine/request.h"
#include "execution/code_view.h"
#include "execution/target_config.h"

namespace {

constexpr uint32_t kPerMille = 1000;
constexpr uint64_t kLargeRange = 0x100000;
// The last rows of a range that a thumb position may show.
constexpr uint32_t kRangeTail = 48;

CodeViewState& V = g_codeView;

void ThumbInSource(uint16_t position) {
    const uint32_t count = ConSourceLineCount();
    const uint32_t rows = static_cast<uint32_t>(ConCodeEndRow() - ConCodeFirstRow());
    const uint32_t line = std::max<uint32_t>(position * count / kPerMille, 1);
    if (line + rows > count)
        ConPageDown(true);
    else
        ConShowSource(V.file, line);
}

void ThumbInDisassembly(uint16_t position) {
    const uint64_t address = V.rowPosition[ConCodeFirstRow()];
    const TargetConfig& c = g_targetConfig;
    const int pairs = c.mapWords ? c.mapWords / 2 : 1;
    for (int i = 0; i < pairs; ++i) {
        const uint64_t low = c.map[2 * i], high = c.map[2 * i + 1];
        if (high < low || address < low || address > high) continue;
        const uint64_t size = high - low + 1;
        // Large ranges divide first and so move in whole steps: 0x100000 bytes at position 500
        // give 1048 * 500 = 524000.
        const uint64_t offset = size >= kLargeRange ? size / kPerMille * position : size * position / kPerMille;
        // A range of fewer than 48 bytes would put this below its start; the max with low in the
        // next statement prevents that.
        const uint64_t last = high + 1 > kRangeTail ? high + 1 - kRangeTail : low;
        g_listAddress = static_cast<uint32_t>(std::min<uint64_t>((low + offset) & ~uint64_t{3}, std::max(last, low)));
        ConInCodeViewport([] {
            ConClearPcHighlight();
            ConShowDisasm(kStageInstruction);
        });
        return;
    }
}

}  // namespace

void ConCodePaneScroll(uint16_t event) {
    const uint16_t keptMode = g_codeCursorMode;
    const uint16_t keptRow = V.cursorRow;
    // ConSetCursorMark reads the cursor mode and row, so the mark must come off before either is
    // changed below.
    ConInCodeViewport([] { ConSetCursorMark(false); });
    g_codeCursorMode = 1;
    switch (event) {
        case kEventPageDown: ConPageDown(false); break;
        case kEventPageUp: ConPageUp(false); break;
        case kEventTop: ConPageUp(true); break;
        case kEventBottom: ConPageDown(true); break;
        case kEventLineDown:
            V.cursorRow = static_cast<uint16_t>(ConCodeEndRow() - 1);
            ConLineDown();
            break;
        case kEventLineUp:
            V.cursorRow = ConCodeFirstRow();
            ConLineUp();
            break;
        case kEventThumbPosition:
            if (V.mode == kCodeSource)
                ThumbInSource(g_engineKeyInput.scrollPos);
            else if (V.mode == kCodeDisassembly)
                ThumbInDisassembly(g_engineKeyInput.scrollPos);
            break;
        default: break;
    }
    V.cursorRow = keptRow;
    ConInCodeViewport([] { ConSetCursorMark(true); });
    g_codeCursorMode = keptMode;
    ConPostCodeScrollPos();
}
