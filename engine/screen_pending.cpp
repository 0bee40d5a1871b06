/*
 * Routes command-area output to the capture while the engine coroutine is inactive and to the line
 * sink while it is active; with another viewport current, ConOutputChar drops the character.
 */
#include "engine/screen_pending.h"

#include "engine/console.h"
#include "engine/coroutine.h"
#include "engine/line_sink.h"

uint16_t g_currentViewport = 0;
uint16_t g_codeCursorMode = 0;
EngineRequest g_engineRequest;
EngineKeyInput g_engineKeyInput;
uint8_t g_keyChar = 0;
uint8_t g_keyNumber = 0;
uint8_t g_keyShift = 0;

void ConOutputChar(int c) {
    if (g_currentViewport == 0 && !g_engineCoroutine.active) {
        EngCapturePutc(c);
        return;
    }
    if (g_currentViewport == 0) {
        ConLineSinkPutc(c);
    }
}

void ConScreenPutc(int) {}

void ConResetViewport() { g_currentViewport = 0; }

void EngRefreshWindows() {
    if (g_engineCoroutine.active) {
        // The code must be in place before the yield hands over control.
        g_engineRequest.code = 6;
        EngYield();
    }
}
