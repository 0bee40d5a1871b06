// Stand-ins for the text screen and the engine request words, which another
// change builds. Until then the command area is a line sink (engine/line_sink.h).
// Delete this file and screen_pending.cpp when the real text screen lands.
#pragma once

#include <array>
#include <cstdint>

// Current viewport number (0 = command area) and the code-cursor mode word.
extern uint16_t g_currentViewport;
extern uint16_t g_codeCursorMode;

// The text-screen sink of console output; a viewport write; back to the command area.
void ConOutputChar(int c);
void ConScreenPutc(int c);
void ConResetViewport();
// Posts request 6 (refresh the list windows) while the engine is active.
void EngRefreshWindows();

// The engine-to-window request record.
struct EngineRequest {
    uint16_t code = 0;
    std::array<uint32_t, 16> param{};
};
extern EngineRequest g_engineRequest;

// The window side's input words, and the engine's copies of them.
struct EngineKeyInput {
    uint16_t ascii = 0;
    uint16_t keyCode = 0;
    uint16_t shift = 0;
};
extern EngineKeyInput g_engineKeyInput;
extern uint8_t g_keyChar;
extern uint8_t g_keyNumber;
extern uint8_t g_keyShift;
