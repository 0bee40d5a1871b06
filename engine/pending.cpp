// One-line stand-ins; see pending.h. The keyboard stand-ins are real enough for
// the line-mode terminal: keys come from the key feed or from the window
// side's input words, and a line is read without editing keys beyond BS.
#include "engine/pending.h"

#include <cstring>
#include <utility>

#include "engine/command_file.h"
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
    // An open command file is read as typed.
    if (g_commandFileOpen) {
        if (const int c = MacReadCommandChar()) return c;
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

void ConPostKeyContext() {}
uint16_t g_codeCursorMode = 0;

void MacDefineSymbol() { EngAbort(kMsgCommandError); }

void BrdCmdMonitor() { EngAbort(kMsgCommandError); }
void RunCompleteStop() {}
void RunStopHook() {}
void RunPollStop() {}
void RunRequestStop() {}
void RunSuspend() {}
void RunResume() {}
const char* BrkCommandText(uint16_t) { return ""; }

void SymSortIndex() {}
