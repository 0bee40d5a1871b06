/*
 * Runs the engine without a fiber: EngYield hands the turn to the installed handler by a plain
 * call and takes the active flag back when it returns, while EngResume does nothing.
 */
#include "engine/coroutine_link.h"

namespace {
bool gActive = false;
YieldHandler gYieldHandler = nullptr;
CaptureSink gCaptureSink = nullptr;
}  // namespace

bool EngIsActive() { return gActive; }
void EngSetActive(bool active) { gActive = active; }

void EngYield() {
  if (!gActive) return;
  gActive = false;
  if (gYieldHandler) gYieldHandler();
  gActive = true;
}

void EngResume() {}

void EngCapturePutc(uint8_t c) {
  if (gCaptureSink) gCaptureSink(c);
}

uint8_t EngPromptChar() { return '>'; }

void EngSetYieldHandler(YieldHandler handler) { gYieldHandler = handler; }
void EngSetCaptureSink(CaptureSink sink) { gCaptureSink = sink; }
