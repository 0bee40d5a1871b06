#include "engine/key_wait.h"

#include <array>
#include <cstring>
#include <utility>

#include "engine/caret_position.h"
#include "engine/command_file.h"
#include "engine/command_state.h"
#include "engine/coroutine.h"
#include "engine/engine_hooks.h"
#include "engine/key_journal.h"
#include "engine/key_translate.h"
#include "engine/keys.h"
#include "engine/macro_switches.h"
#include "engine/polling.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "engine/scoped_word.h"
#include "engine/textscreen.h"

namespace {

constexpr uint16_t kPlaybackPollsPerEnter = 15;
uint16_t g_playbackPolls = 0;

}  // namespace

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

bool ConStopEndsCommandFile() {
    if (!g_engineCoroutine.active) return false;
    EngPollGuiThrottled();
    if (!IsStopKey(g_keyChar)) {
        ConKeepWaitingKey();
        return false;
    }
    g_keyChar = 0;
    MacCloseCommandFile();
    g_listing = 1;
    return true;
}

int ConGetKey() {
    const char*& fed = g_engineShared.keyFeedPointer;
    if (fed != nullptr && *fed == 0) fed = nullptr;
    // An open command file is read as typed, behind a running key feed, and is
    // the only input until it ends. The window side still gets its turn now
    // and then (it repaints and its ESC or Ctrl-C ends the file); keys typed
    // meanwhile wait behind it.
    if (g_commandFileOpen && fed == nullptr) {
        if (ConStopEndsCommandFile()) return '\r';
        if (const int c = MacReadCommandChar()) return c;
    }
    if (fed == nullptr) {
        if (const int key = TakeTypeAhead()) return key;
    }
    // The depth must come down however this wait is left.
    uint16_t& depth = g_engineShared.keyWaitDepth;
    const ScopedWord<uint16_t> waiting(depth, static_cast<uint16_t>(depth + 1));
    // The window side's caret stands where the next character will go.
    g_caretPosition = {static_cast<int16_t>(g_textScreen.column), static_cast<int16_t>(g_textScreen.row)};
    EngStartKeyPoll();
    for (;;) {
        if (!g_engineCoroutine.active && fed == nullptr) {
            EngAbortInternal();  // a window-side call cannot wait for a key
        }
        if (const int c = ConTranslateKey()) return c;
        // A free-running program is polled while the engine waits; a stop
        // found while a command line is read is reported at once.
        if (g_engineHooks.pollWhileRunning(false) && g_readingCommand) {
            // The key just taken waits for the next prompt, behind what the
            // line editor had (which it feeds again).
            ConKeepWaitingKey();
            EngJumpRetmain();
        }
    }
}

int ConPollKey() {
    if (ConKeyPlayback()) {
        // A script types no answers to a command's own key polls: a listing
        // that waits is let go on after a while.
        g_engineKeyInput.state = kStatePolling;
        EngYield();
        g_engineKeyInput.state = 0;
        if (++g_playbackPolls < kPlaybackPollsPerEnter) return 0;
        g_playbackPolls = 0;
        return '\r';
    }
    EngPollGuiThrottled();
    return std::exchange(g_keyChar, 0);
}

int ConPeekKey() {
    EngPollGuiThrottled();
    return g_keyChar;
}
