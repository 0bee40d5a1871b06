/*
 * Hands control to the window side and brings back keys, and watches for a target that no longer
 * answers. EngPollGui makes the exchange; the throttled form limits how often a busy engine does
 * so. EngPollWatchdog measures time between checks and uses the same exchange to get its error
 * shown.
 */
#include "engine/polling.h"

#include <utility>

#include "engine/coroutine.h"
#include "engine/engine_hooks.h"
#include "engine/messages.h"
#include "engine/retmain.h"
#include "engine/request.h"
#include "platform/host.h"

uint8_t g_keyChar = 0;
uint8_t g_keyNumber = 0;
uint8_t g_keyShift = 0;
uint16_t g_historyWait = kHistoryWaitNone;

namespace {

uint32_t g_lastPoll = 0;
uint32_t g_pollDelay = 300;
int g_lastPollResult = 0;

uint32_t g_watchdogStart = 0;  // 0: a new interval starts at the next check
uint32_t g_watchdogInterval = 1000;
uint16_t g_watchdogFired = 0;
constexpr uint32_t kWatchdogLate = 2000;

}  // namespace

int EngPollGui(uint16_t reason) {
    g_engineKeyInput.state = reason;
    if (reason == kStateIdle) {
        g_watchdogFired = 0;
        if (g_historyWait == kHistoryWaitArrived) {
            g_historyWait = kHistoryWaitNone;
            g_engineRequest.code = kRequestHistoryRefresh;
        }
    }
    EngYield();
    g_engineHooks.runToolRequest();
    g_engineKeyInput.state = 0;
    g_boxMode = 0;
    // A nonzero high byte marks a window event, whose words stay in place; an ordinary key is
    // copied out and cleared so it is delivered once.
    if (g_engineKeyInput.keyCode & 0xFF00) {
        // A window event: the key reader takes it from the input words.
        g_keyChar = 0;
        return 1;
    }
    g_keyChar = static_cast<uint8_t>(g_engineKeyInput.ascii);
    g_keyNumber = static_cast<uint8_t>(g_engineKeyInput.keyCode);
    g_keyShift = static_cast<uint8_t>(g_engineKeyInput.shift);
    g_engineKeyInput.ascii = 0;
    g_engineKeyInput.keyCode = 0;
    return g_keyChar != 0 || g_keyNumber != 0;
}

void EngStartKeyPoll() {
    g_lastPoll = HostGetTickCount();
    g_pollDelay = 300;
    g_lastPollResult = 0;
}

int EngPollGuiThrottled() {
    uint32_t now = HostGetTickCount();
    // The first poll comes after more than 300 ms, later ones after more than 100. In between, the
    // last result is repeated.
    if (now - g_lastPoll > g_pollDelay) {
        g_lastPoll = now;
        g_pollDelay = 100;
        g_lastPollResult = EngPollGui(kStatePolling);
    }
    return g_lastPollResult;
}

void EngRestartWatchdog() { g_watchdogStart = 0; }

void EngSetWatchdog(uint32_t ms) {
    g_watchdogInterval = ms;
    g_watchdogStart = 0;
}

int EngPollWatchdog() {
    const uint32_t now = HostGetTickCount();
    const uint32_t elapsed = now - g_watchdogStart;
    if (elapsed < g_watchdogInterval) return 0;
    // With an interval of 1000, a check at 1000 to 3000 ms fires; a later one starts anew, so a
    // long gap between checks does not count as a hang.
    if (elapsed > g_watchdogInterval + kWatchdogLate) {
        g_watchdogStart = now;  // the first check after a restart, or a late one
        return 0;
    }
    g_watchdogStart = 0;
    if (!g_engineCoroutine.active) {
        g_engineKeyInput.errorWord = kStringTargetHung;
        EngJumpRetmain();
    }
    bool stopped = false;
    if (!g_watchdogFired) {
        g_engineHooks.requestStop();
        stopped = g_engineHooks.pollStop() != 0;
        g_engineKeyInput.errorWord = stopped ? kStringRunFailed : kStringRunFailedReset;
        g_watchdogFired = 1;
    }
    // The reason must not be idle, since an idle poll clears g_watchdogFired and the reset below
    // would be skipped.
    EngPollGui(kStatePolling);  // a yield, never throttled: the window side shows the error
    if (g_watchdogFired && !stopped && g_engineHooks.pollStop() == 0) {
        g_engineHooks.resetBoard();
        g_engineKeyInput.errorWord = 0;
    }
    return std::exchange(g_watchdogFired, 0);
}

void EngSleep(uint16_t ms) { HostSleep(ms); }
