#include "engine/key_wait.h"

#include <array>
#include <cstring>
#include <utility>

#include "engine/command_file.h"
#include "engine/coroutine.h"
#include "engine/engine.h"
#include "engine/engine_hooks.h"
#include "engine/gui_event.h"
#include "engine/keys.h"
#include "engine/polling.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "engine/scoped_word.h"

bool (*g_screenKeyHandler)(uint16_t keyNumber, uint16_t shift, uint8_t control) = nullptr;

void ConFeedKeys(const char* text, int start) {
    std::strncpy(g_engineShared.keyFeed.data(), text, g_engineShared.keyFeed.size() - 1);
    g_engineShared.keyFeedPointer = start ? g_engineShared.keyFeed.data() : nullptr;
}

void ConDropFedKeys() { g_engineShared.keyFeedPointer = nullptr; }

namespace {

// Keys kept during a foreground run; a full buffer drops further keys.
std::array<uint8_t, 256> g_typeAhead{};
std::size_t g_typeAheadStart = 0;
std::size_t g_typeAheadCount = 0;

int TakeTypeAhead() {
    if (g_typeAheadCount == 0) return 0;
    const uint8_t key = g_typeAhead[g_typeAheadStart];
    g_typeAheadStart = (g_typeAheadStart + 1) % g_typeAhead.size();
    --g_typeAheadCount;
    return key;
}

}  // namespace

void ConKeepWaitingKey() {
    if (g_keyChar == 0 || g_keyChar == kKeyEscape) return;
    if (g_typeAheadCount < g_typeAhead.size()) {
        g_typeAhead[(g_typeAheadStart + g_typeAheadCount++) % g_typeAhead.size()] = g_keyChar;
    }
    g_keyChar = 0;
}

int ConTakeTypedKey() {
    if (const int key = TakeTypeAhead()) return key;
    const uint8_t key = g_keyChar;
    if (key != kKeyEscape) g_keyChar = 0;
    return key;
}

int ConGetKey() {
    const char*& fed = g_engineShared.keyFeedPointer;
    if (fed != nullptr) {
        if (unsigned char c = static_cast<unsigned char>(*fed++)) return c;
        fed = nullptr;
    }
    // An open command file is read as typed, and is the only input until it
    // ends. The window side still gets its turn now and then (it repaints and
    // its ESC or Ctrl-C ends the file); keys typed meanwhile wait behind it.
    if (g_commandFileOpen) {
        if (g_engineCoroutine.active) {
            EngPollGuiThrottled();
            if (IsStopKey(g_keyChar)) {
                g_keyChar = 0;
                MacCloseCommandFile();
                g_listing = 1;
                return '\r';
            }
            ConKeepWaitingKey();
        }
        if (const int c = MacReadCommandChar()) return c;
    }
    if (const int key = TakeTypeAhead()) return key;
    if (!g_engineCoroutine.active) {
        EngAbortInternal();  // a window-side call cannot wait for a key
    }
    // Window events are handled only by the outermost wait; the depth must
    // come down however this wait is left.
    uint16_t& depth = g_engineShared.keyWaitDepth;
    const ScopedWord<uint16_t> waiting(depth, static_cast<uint16_t>(depth + 1));
    EngStartKeyPoll();
    for (;;) {
        EngPollGui(kStateIdle);
        // A free-running program is polled while the engine waits; a stop
        // found while a command line is read is reported at once.
        if (g_engineHooks.pollWhileRunning(false) && g_readingCommand) {
            // The key just taken waits for the next prompt, behind what the
            // line editor had (which it feeds again).
            ConKeepWaitingKey();
            EngJumpRetmain();
        }
        if (g_keyChar == kKeyEscape && g_engineHooks.targetRunning()) {
            g_keyChar = 0;
            g_engineHooks.requestStop();
            continue;
        }
        // Control letters go to the screen keys first; what they leave is typed.
        if (g_keyChar >= 1 && g_keyChar <= 26 && depth == 1 && g_screenKeyHandler != nullptr &&
            g_screenKeyHandler(0, g_keyShift, g_keyChar)) {
            g_keyChar = 0;
            continue;
        }
        if (g_keyChar != 0) break;
        if (g_keyNumber != 0 && depth == 1 && g_screenKeyHandler != nullptr) {
            g_screenKeyHandler(g_keyNumber, g_keyShift, 0);
            g_keyNumber = 0;
            continue;
        }
        if (g_engineKeyInput.keyCode & 0x8000) {
            if (depth == 1) {
                EngHandleGuiEvent();
            } else {
                g_engineKeyInput.keyCode = 0;
            }
        }
    }
    return std::exchange(g_keyChar, 0);
}

int ConPollKey() {
    EngPollGuiThrottled();
    return std::exchange(g_keyChar, 0);
}

int ConPeekKey() {
    EngPollGuiThrottled();
    return g_keyChar;
}
