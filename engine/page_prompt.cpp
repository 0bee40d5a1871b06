/*
 * Breaks long listings into pages that fit the command pane. A listing calls ConNewLinePaged for
 * its line breaks and stops when it returns 1. The line count and the stop mark last until
 * ConClearPagedLines, which must run before the next listing.
 */
#include "engine/page_prompt.h"

#include <cstdint>

#include "engine/command_log.h"
#include "engine/console.h"
#include "engine/key_wait.h"
#include "engine/keys.h"
#include "engine/messages.h"
#include "engine/textscreen.h"
#include "platform/fresh_words.h"

namespace {

// Columns wiped after the key; a wider prompt would leave remains on the line.
constexpr int kPromptWidth = 35;

// Lines of the listing under way since its last pause; written by
// ConNewLinePaged, cleared by each command.
uint32_t g_pagedLines = 0;
bool g_pagedStop = false;
const bool kFreshAdded = AddFreshWords(ConClearPagedLines);

int CommandRows() {
    const TextScreen& s = g_textScreen;
    // The current viewport's rows are kept in the screen itself, so its record may be out of date.
    const Viewport area =
        s.currentViewport == kViewportCommand ? Viewport{0, 0, s.firstRow, s.lastRow} : s.viewports[kViewportCommand];
    return area.lastRow > area.firstRow ? area.lastRow - area.firstRow : 0;
}

}  // namespace

int ConPagePrompt() {
    int key = ConPollKey();
    if (key != 0) {
        ConPutc('\n');
        return IsStopKey(key);
    }
    EngPrintMessage(kMsgPagePrompt);
    key = ConGetKey();
    for (int i = 0; i < kPromptWidth; ++i) {
        ConPutc('\b');
        ConPutc(' ');
        ConPutc('\b');
    }
    return IsStopKey(key);
}

void ConClearPagedLines() {
    g_pagedLines = 0;
    g_pagedStop = false;
}

int ConNewLinePaged() {
    if (g_pagedStop) return 1;
    const int page = CommandRows() - 1;
    if (MacLogIsOpen()) {
        if (ConBreakRequested()) return 1;
        // With 25 rows the page is 24: the prompt replaces the break when 24, 48 and so on have
        // been counted.
        ConPutc('\n');
    } else if (page > 0 && g_pagedLines != 0 && g_pagedLines % static_cast<uint32_t>(page) == 0) {
        if (ConPagePrompt()) {
            g_pagedStop = true;
            return 1;
        }
    } else {
        ConPutc('\n');
    }
    ++g_pagedLines;
    return 0;
}
