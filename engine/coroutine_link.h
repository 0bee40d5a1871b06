// Engine-core services that the text screen, the requests and the window
// events use beside the coroutine's own interface (engine/coroutine.h).
#pragma once

#include <cstdint>

bool EngIsActive();
// For hosts that run engine routines on their own stack (tests): marks the
// engine active without a fiber; EngYield then calls the yield handler as the
// window side's turn.
void EngSetActive(bool active);
using YieldHandler = void (*)();
void EngSetYieldHandler(YieldHandler handler);

// The text capture of output made while the engine is not active; a sink, when
// set, takes the bytes instead of the bounded capture buffer.
void EngCapturePutc(uint8_t c);
using CaptureSink = void (*)(uint8_t);
void EngSetCaptureSink(CaptureSink sink);

uint8_t EngPromptChar();
