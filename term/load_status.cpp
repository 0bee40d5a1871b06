/*
 * Formats load progress into the shared message buffer, then posts that buffer as a status
 * message.
 */
#include "term/load_status.h"

#include <cstdio>

#include "engine/messages.h"
#include "engine/status_word.h"

namespace {

void ShowPercent(std::uint16_t percent) {
    std::snprintf(g_messageBuffer.data(), g_messageBuffer.size(), "Load %u%%", percent);
    EngPostMessage(0, kPostBufferWaitPoll);
}

}  // namespace

void TermAddLoadProgress(WindowSide& side) {
    side.loadBegin = [](const char*) { ShowPercent(0); };
    side.loadStep = ShowPercent;
    // Posts nothing, so the end leaves the last percentage posted.
    side.loadEnd = [](int) {};
}
