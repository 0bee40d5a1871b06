#include "engine/polling.h"

#include "engine/coroutine.h"
#include "engine/messages.h"
#include "engine/request.h"
#include "platform/host.h"

uint8_t g_keyChar = 0;
uint8_t g_keyNumber = 0;
uint8_t g_keyShift = 0;

namespace {

uint32_t g_lastPoll = 0;
uint32_t g_pollDelay = 300;
int g_lastPollResult = 0;

}  // namespace

int EngPollGui(uint16_t reason) {
    gEngineKeyInput.state = reason;
    EngYield();
    gEngineKeyInput.state = 0;
    g_boxMode = 0;
    if (gEngineKeyInput.keyCode & 0xFF00) {
        // A window event: the key reader takes it from the input words.
        g_keyChar = 0;
        return 1;
    }
    g_keyChar = static_cast<uint8_t>(gEngineKeyInput.ascii);
    g_keyNumber = static_cast<uint8_t>(gEngineKeyInput.keyCode);
    g_keyShift = static_cast<uint8_t>(gEngineKeyInput.shift);
    gEngineKeyInput.ascii = 0;
    gEngineKeyInput.keyCode = 0;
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
        g_lastPollResult = EngPollGui(kStatePolling);
    }
    return g_lastPollResult;
}
