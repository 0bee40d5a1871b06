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
#include "engine/gui_event.h"
#include "engine/request.h"

void ConFeedKeys(const char* text, int start) {
    std::strncpy(gEngineShared.keyFeed.data(), text, gEngineShared.keyFeed.size() - 1);
    gEngineShared.keyFeedPointer = start ? gEngineShared.keyFeed.data() : nullptr;
}
void ConDropFedKeys() { gEngineShared.keyFeedPointer = nullptr; }

int ConGetKey() {
    const char*& fed = gEngineShared.keyFeedPointer;
    if (fed != nullptr) {
        if (unsigned char c = static_cast<unsigned char>(*fed++)) return c;
        fed = nullptr;
    }
    if (!g_engineCoroutine.active) {
        EngAbortInternal();  // a window-side call cannot wait for a key
    }
    ++gEngineShared.keyWaitDepth;
    EngStartKeyPoll();
    for (;;) {
        EngPollGui(kStateIdle);
        if (g_keyChar != 0) break;
        if (gEngineKeyInput.keyCode & 0x8000) {
            if (gEngineShared.keyWaitDepth == 1) {
                EngHandleGuiEvent();
            } else {
                gEngineKeyInput.keyCode = 0;
            }
        }
    }
    --gEngineShared.keyWaitDepth;
    return std::exchange(g_keyChar, 0);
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
void EngLoadHistoryFile() {}
void EngSaveHistoryFile() {}
uint16_t g_codeCursorMode = 0;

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
void MacEchoLine(const char*) {}

void BrdInitTarget(int) {}
void BrdCmdMonitor() { EngAbort(kMsgCommandError); }
void BrdPrintMonitorBanner() {}
void RunCompleteStop() {}
void RunStopHook() {}
void RunPollStop() {}
void RunRequestStop() {}
void BrdReset() {}
void RunSuspend() {}
void RunResume() {}
void RegService(int, int, int, int) { g_engineError = 1; }
bool RegIsRegisterName(const char*, std::size_t) { return false; }
void TgtDropReadCache() {}
const char* BrkCommandText(uint16_t) { return ""; }

void SymSortIndex() {}
