// One-line stand-ins; see pending.h. The keyboard stand-ins are real enough for
// the line-mode terminal: keys come from the key feed or from the window
// side's input words, and a line is read without editing keys beyond BS.
#include "engine/pending.h"

#include <cstring>
#include <utility>

#include "engine/console.h"
#include "engine/coroutine.h"
#include "engine/engine.h"
#include "engine/messages.h"
#include "engine/polling.h"
#include "engine/retmain.h"
#include "engine/screen_pending.h"

namespace {
LineBuffer g_keyFeed{};
const char* g_keyFeedPointer = nullptr;
}  // namespace

void ConFeedKeys(const char* text, int start) {
    std::strncpy(g_keyFeed.data(), text, g_keyFeed.size() - 1);
    g_keyFeedPointer = start ? g_keyFeed.data() : nullptr;
}
void ConDropFedKeys() { g_keyFeedPointer = nullptr; }

int ConGetKey() {
    if (g_keyFeedPointer != nullptr) {
        if (unsigned char c = static_cast<unsigned char>(*g_keyFeedPointer++)) return c;
        g_keyFeedPointer = nullptr;
    }
    if (!g_engineCoroutine.active) {
        EngAbortInternal();  // a window-side call cannot wait for a key
    }
    EngStartKeyPoll();
    for (;;) {
        EngPollGui(kEngineWaitingInput);
        if (g_keyChar != 0) return static_cast<unsigned char>(std::exchange(g_keyChar, 0));
    }
}

int ConPollKey() {
    EngPollGuiThrottled();
    return std::exchange(g_keyChar, 0);
}

void ConEditLine(char* buffer) {
    std::size_t length = 0;
    for (int c; (c = ConGetKey()) != '\r';) {
        if (c == '\b') {
            if (length > 0) --length;
        } else if (c >= ' ' && length < 255) {
            buffer[length++] = static_cast<char>(c);
        }
    }
    buffer[length] = 0;
    ConPuts(buffer);
}

void ConPostKeyContext() {}
void ConLayoutPanes(int) {}
void ConAllocScreen() {}
void EngLoadHistoryFile() {}

uint8_t g_macroDepth = 0;
uint8_t g_commandFileOpen = 0;
void MacAllocStore() {}
void MacRecover() {}
void MacCloseCommandFile() { g_commandFileOpen = 0; }
void MacCloseLog() { g_consoleRouting.commandLog = nullptr; }
int MacReadCommandChar() { return 0; }
void MacDefine() { EngAbort(kMsgCommandError); }
void MacEndIf() { EngAbort(kMsgCommandError); }
void MacDefineSymbol() { EngAbort(kMsgCommandError); }
void MacCall(const char*) { EngAbort(kMsgCommandError); }

void BrdInitTarget(int) {}
void BrdCmdMonitor() { EngAbort(kMsgCommandError); }
void BrdPrintMonitorBanner() {}
void RunCompleteStop() {}
void RunStopHook() {}
void RunPollStop() {}
void RunSuspend() {}
void RunResume() {}
void RegService(int, int, int, int) { g_engineError = 1; }
bool RegIsRegisterName(const char*, std::size_t) { return false; }
void TgtDropReadCache() {}

void SymInitDatabase() {}
void SymSortIndex() {}
