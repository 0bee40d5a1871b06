// Engine-core services the screen and the requests rely on, until the engine
// coroutine and the host services are in place.
#pragma once

#include <cstdint>

bool EngIsActive();
void EngSetActive(bool active);
void EngYield();
void EngResume();
void EngCapturePutc(uint8_t c);
uint8_t EngPromptChar();

// Temporary window side of a yield: called by EngYield while the engine is
// active, with the active flag cleared, as a resume would return to it.
using YieldHandler = void (*)();
void EngSetYieldHandler(YieldHandler handler);
using CaptureSink = void (*)(uint8_t);
void EngSetCaptureSink(CaptureSink sink);
