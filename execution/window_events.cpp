/*
 * Carries out the list windows' deferred events on the engine side. Inspect and backtrace events
 * take their text from the key-feed buffer, a watch reads the work text, and break-point events
 * read an argument word from the request. Break-point changes go to the board as well as the table
 * and end with a refresh request and a redraw; a backtrace row moves the code pane to its source
 * line or address.
 */
#include "engine/error_words.h"
#include "execution/window_events.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "codec/codec.h"
#include "engine/gui_event.h"
#include "engine/messages.h"
#include "engine/pending.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "engine/status_word.h"
#include "execution/breakpoints.h"
#include "execution/code_view.h"
#include "execution/code_view_commands.h"
#include "execution/runctl.h"
#include "symbols/value_command.h"
#include "symbols/watch_list.h"

namespace {

// The parameter text the window parked in the key-feed buffer becomes the
// work text, bounded.
const char* TakeFeedText() {
    auto& work = g_engineShared.workText;
    const auto& feed = g_engineShared.keyFeed;
    // The length is limited by the feed buffer alone, so the work text must be at least as large.
    const std::size_t n = ::strnlen(feed.data(), feed.size() - 1);
    std::copy_n(feed.begin(), n, work.begin());
    work[n] = 0;
    return work.data();
}

const char* WorkText() {
    auto& work = g_engineShared.workText;
    work.back() = 0;
    return work.data();
}

void Inspect() { ConRunWithText(TakeFeedText(), EngCmdIns); }

void Watch() {
    if (EngAddWatch(kWatchFromText, WorkText()) != 0) EngPostMessage(NoticeId(kStringCannotWatch), kPostNotice);
}

void BreakEvent() { ExeBreakOperation(g_engineRequest.param1); }

void BacktraceEvent() { ExeShowBacktraceRow(TakeFeedText()); }

void ToggleBreak(BreakPoint& record) {
    const uint8_t kept = record.state;
    // The new state is set before the board is asked; if the board reports an error, the kept
    // state returns, so table and board agree.
    record.state = kept == kBreakEnabled ? kBreakDisabled : kBreakEnabled;
    g_engineError = 0;
    if (record.state == kBreakEnabled) {
        BrkSetOnBoard(record.address);
    } else {
        BrkRemoveFromBoard(record.address);
    }
    if (g_engineError) record.state = kept;
}

// The number at text, decimal; 0 when none.
uint32_t DecimalAfter(const char* text) {
    while (*text && (*text < '0' || *text > '9')) ++text;
    uint32_t n = 0;
    // The bound is tested before each digit, so the result is at most 999999 and cannot overflow.
    for (; *text >= '0' && *text <= '9' && n < 100000; ++text) n = n * 10 + static_cast<uint32_t>(*text - '0');
    return n;
}

void ShowSourceFrame(const char* row) {
    const char* start = row + 1;
    const std::size_t length = std::strcspn(start, " :");
    char file[kSrcPathBytes];
    std::snprintf(file, sizeof file, "%.*s", static_cast<int>(std::min(length, sizeof file - 1)), start);
    const uint32_t line = std::max<uint32_t>(DecimalAfter(start + length), 1);
    ConInCodeViewport([&] {
        const uint16_t first = ConCodeFirstRow();
        const uint32_t third = static_cast<uint32_t>(ConCodeEndRow() - first) / 3;
        const uint32_t top = line > third ? line - third : 1;
        if (ConDrawSource(file, top, true) != 0) return;
        // The old mark comes off while cursorRow still names its row.
        if (g_codeCursorMode) ConSetCursorMark(false);
        g_codeCursorMode = 1;
        g_codeView.cursorRow = static_cast<uint16_t>(first + (line - top));
        g_codeView.cursorColumn = g_codeView.textColumn = 5;
        g_codeView.hscroll = 0;
        ConSetCursorMark(true);
    });
}

}  // namespace

void ExeBreakOperation(uint32_t argument) {
    const uint32_t operation = argument & kBreakOperationMask;
    // The window gets its low bits back only for an update: 0x2001 leaves 1, whereas 0x4003, which
    // deletes row 3, leaves 0.
    g_engineRequest.param1 = operation == kBreakUpdateOnly ? argument & ~kBreakOperationMask : 0;
    if (operation != kBreakUpdateOnly) {
        if (RunTargetRunning()) EngAbort(kMsgTargetRunning);
        if (operation == kBreakDeleteAll) {
            BrkRemoveAllFromBoard();
            g_breaks.count = 0;
        } else {
            // Only rows of existing user break points are taken.
            const uint32_t row = argument & kBreakRowMask;
            if (row < 1 || row > static_cast<uint32_t>(std::min<int>(g_breaks.count, kUserBreakMax)))
                EngAbort(kMsgNoSuchSetting);
            if (operation == kBreakDelete) {
                BrkDeleteAt(g_breaks.record[row - 1].address);
            } else if (operation == kBreakToggle) {
                ToggleBreak(g_breaks.record[row - 1]);
            }
        }
    }
    EngPostRequest(kRequestRefreshBreaks);
    ConRedrawCode();
}

void ExeShowBacktraceRow(const char* row) {
    const std::size_t length = std::strlen(row);
    if (length > 1 && row[1] != ' ' && g_codeView.mode == kCodeSource) {
        ShowSourceFrame(row);
        return;
    }
    // Rows have fixed columns: a colon at 19 and the hexadecimal address from 21. The length test
    // comes first so that both columns exist; a row without digits there changes nothing.
    if (length <= 21 || row[19] != ':') return;
    char* end = nullptr;
    const unsigned long address = std::strtoul(row + 21, &end, 16);
    if (end == row + 21) return;
    ConSetCodeMode(kCodeDisassembly);
    g_codeView.cursorRow = 1;
    g_listAddress = static_cast<uint32_t>(address);
    ConInCodeViewport([] { ConDrawDisassembly(); });
}

void ExeInstallGuiEvents() {
    EngSetGuiEventHandler(kEventInspect, Inspect);
    EngSetGuiEventHandler(kEventWatch, Watch);
    EngSetGuiEventHandler(kEventBreakOperation, BreakEvent);
    EngSetGuiEventHandler(kEventBacktraceRow, BacktraceEvent);
}
