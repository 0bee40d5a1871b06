#include "engine/polling.h"

#include "engine/coroutine.h"
#include "engine/messages.h"
#include "engine/screen_pending.h"
#include "platform/host.h"

namespace {

uint32_t g_lastPoll = 0;
uint32_t g_pollDelay = 300;
int g_lastPollResult = 0;

}  // namespace

int EngPollGui(uint16_t reason) {
    g_engineCoroutine.state = reason;
    EngYield();
    g_engineCoroutine.state = kEngineRunning;
    g_boxMode = 0;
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
    if (now - g_lastPoll > g_pollDelay) {
        g_lastPoll = now;
        g_pollDelay = 100;
        g_lastPollResult = EngPollGui(kEngineBusyPoll);
    }
    return g_lastPollResult;
}
