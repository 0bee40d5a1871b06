#include "engine/key_wait.h"

#include <cstring>
#include <utility>

#include "engine/command_file.h"
#include "engine/coroutine.h"
#include "engine/engine.h"
#include "engine/engine_hooks.h"
#include "engine/key_journal.h"
#include "engine/key_translate.h"
#include "engine/keys.h"
#include "engine/polling.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "engine/scoped_word.h"

namespace {

constexpr uint16_t kPlaybackPollsPerEnter = 15;
uint16_t g_playbackPolls = 0;

}  // namespace

void ConFeedKeys(const char* text, int start) {
    std::strncpy(g_engineShared.keyFeed.data(), text, g_engineShared.keyFeed.size() - 1);
    g_engineShared.keyFeedPointer = start ? g_engineShared.keyFeed.data() : nullptr;
}

void ConDropFedKeys() { g_engineShared.keyFeedPointer = nullptr; }

int ConGetKey() {
    // An open command file is read as typed, behind a running key feed.
    const char*& fed = g_engineShared.keyFeedPointer;
    if (fed != nullptr && *fed == 0) fed = nullptr;
    if (g_commandFileOpen && fed == nullptr) {
        if (const int c = MacReadCommandChar()) return c;
    }
    // The depth must come down however this wait is left.
    uint16_t& depth = g_engineShared.keyWaitDepth;
    const ScopedWord<uint16_t> waiting(depth, static_cast<uint16_t>(depth + 1));
    EngStartKeyPoll();
    for (;;) {
        if (!g_engineCoroutine.active && fed == nullptr) {
            EngAbortInternal();  // a window-side call cannot wait for a key
        }
        if (const int c = ConTranslateKey()) return c;
        // A free-running program is polled while the engine waits; a stop
        // found while a command line is read is reported at once.
        if (g_engineHooks.pollWhileRunning(false) && g_readingCommand) EngJumpRetmain();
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
