#include "engine/retmain.h"

#include <cstdlib>
#include <utility>

#include "engine/command_file.h"
#include "engine/command_log.h"
#include "engine/console_routing.h"
#include "engine/coroutine.h"
#include "engine/error_words.h"
#include "engine/key_wait.h"
#include "engine/macro_switches.h"
#include "engine/messages.h"
#include "engine/pending.h"
#include "engine/request.h"
#include "engine/run_state.h"
#include "engine/scoped_word.h"
#include "engine/textscreen.h"
#include "platform/fresh_words.h"

RetmainWords g_retmain;

namespace {

void FreshRetmainWords() { g_retmain = {}; }
const bool kFreshAdded = AddFreshWords(FreshRetmainWords);

}  // namespace

namespace {

std::function<void()> g_fatalHandler;

void ResetCodeCursorAndViewport() {
    g_codeCursorMode = 0;
    ConResetViewport();
}

[[noreturn]] void EndAfterAbortBox(const char* text) {
    HostErrorBox(0, text);
    if (g_fatalHandler) {
        g_fatalHandler();
    }
    std::exit(EXIT_FAILURE);
}

}  // namespace

int g_engineExitStatus = 0;

void EngFatalExit() {
    if (g_engineCoroutine.active && g_engineCoroutine.started) {
        // Leaving the process from the engine's stack would unwind that stack
        // from inside; the faces end the program their own way instead.
        g_engineExitStatus = EXIT_FAILURE;
        EngTerminate();
    }
    std::exit(EXIT_FAILURE);
}

void EngSetFatalHandler(std::function<void()> handler) { g_fatalHandler = std::move(handler); }

int EngSetRetmain() { return 0; }

void EngMarkRetmain() { g_retmain.armed = 1; }

void EngJumpRetmain() {
    if (!g_engineCoroutine.active) {
        // A routine the window side called directly: only a bracket may catch.
        EngCheckRetmainHeld();
    } else {
        if (g_targetRunState != kRunStopPending) {
            ResetCodeCursorAndViewport();
        }
        if (!g_retmain.armed) {
            EndAfterAbortBox("ABORT(RETMAIN0)");
        }
    }
    throw RetmainJump{};
}

uint32_t EngRetmainHeld() { return g_retmain.held; }

void EngPushRetmain() { ++g_retmain.held; }

void EngPopRetmain() {
    if (g_retmain.held) {
        --g_retmain.held;
    }
}

void EngCheckRetmainHeld() {
    if (!g_retmain.held) {
        EndAfterAbortBox("ABORT(RETMAIN1)");
    }
}

namespace {

// The bracket's save point and the caller's error flag, given back however
// the routine is left: an exception other than the jump passes through the
// bracket to the caller, but not with the save point still pushed.
class BracketScope {
public:
    BracketScope() : error_(g_engineError, 0) { EngPushRetmain(); }
    ~BracketScope() { EngPopRetmain(); }
    BracketScope(const BracketScope&) = delete;
    BracketScope& operator=(const BracketScope&) = delete;

private:
    ScopedWord<int16_t> error_;
};

}  // namespace

bool EngCallBracketed(const std::function<void()>& routine) {
    const BracketScope bracket;
    if (g_engineKeyInput.errorWord != 0) return false;
    try {
        routine();
    } catch (const RetmainJump&) {
        return false;
    }
    return true;
}

void EngAbort(int16_t n) {
    ConDropFedKeys();
    g_consoleRouting.printBuffer = nullptr;
    g_listing = 1;
    g_macroEcho = 1;
    EngReportError(n);
    // The line ends here, not where the last-error word is copied: every
    // error sets it (the flag of message 34 is cleared below).
    g_lastError = g_engineError != 0 ? g_engineError : 1;
    if (n == kMsgCommandError) {
        g_engineError = 0;
    }
    MacCloseCommandFile();
    MacCloseLog();
    EngJumpRetmain();
}

void EngAbortInternal() {
    ConResetViewport();
    EngAbort(kMsgInternalError);
}

void EngTerminate() {
    for (;;) {
        g_engineRequest.code = kRequestExit;
        g_engineKeyInput.state = kStateTerminated;
        EngYield();
    }
}

void EngExitHook() {}
