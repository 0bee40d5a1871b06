/*
 * Presents the trace history as a list that falls back to a single line when the trace cannot be
 * read. Refresh asks the engine for the range and sets the item count; LineText supplies the
 * header or the sampling notice. Both ask anew whether the trace is readable, so the answer may
 * change between them.
 */
#include "windows/core/history_model.h"

#include "engine/messages.h"
#include "resources/string_table.h"
#include "engine/polling.h"
#include "engine/retmain.h"
#include "execution/runctl.h"
#include "execution/trace.h"

HistoryModel::HistoryModel() {
    headerRows = 1;
    cursorRow = 1;
    savedCursorRow = 1;
    itemCount = 1;
}

uint16_t HistoryModel::LineText(uint16_t, uint64_t item, std::string& text) {
    text.clear();
    int readable = 1;
    EngCallBracketed([&] { readable = TrcHistoryReadable(); });
    if (!readable) {
        if (item == 0) text = StringTableEntry(kStringHistorySampling);
        return kLineNormal;
    }
    // The header belongs to the topmost visible item, so it stays in view while scrolling.
    if (item == topItem) {
        // The header of the display form.
        EngCallBracketed([&] { TrcHistoryFrameText(g_traceHistory); });
        text = g_traceHistory.text.data();
        // Moves the cursor off the header row.
        if (cursorLineRow == 0) cursorRow = cursorLineRow = 1;
        return kLineNormal;
    }
    return 0;
}

void HistoryModel::Refresh(bool) {
    int32_t count = 1;
    EngCallBracketed([&] {
        if (!TrcHistoryReadable()) {
            // An unreadable trace marks the history as waiting and leaves the count at 1.
            g_historyWait = kHistoryWaiting;
            return;
        }
        count = TrcHistoryRange(g_traceHistory);
    });
    // At least one item remains for the header; a negative count would otherwise turn into a huge
    // unsigned one.
    itemCount = static_cast<uint64_t>(count > 0 ? count : 1);
    if (!iconic) ListView::Refresh(true);
}

bool HistoryModel::CommandEnabled(uint16_t id) const {
    if (TrcUnavailable()) return false;
    switch (id) {
        // A count of 1 means there is nothing below the header to jump to.
        case kCmdHistoryJump: return itemCount != 1;
        case kCmdHistoryStopGo: return RunTargetRunning();
        case kCmdHistoryTraceAddress:
        case kCmdHistoryTraceMode: return !RunTargetRunning();
        default: return true;
    }
}
