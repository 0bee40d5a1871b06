#include "engine/request.h"

#include "engine/coroutine.h"
#include "engine/coroutine_link.h"
#include "platform/fresh_words.h"

EngineRequest g_engineRequest;
EngineKeyInput g_engineKeyInput;
EngineSharedWords g_engineShared;

namespace {

void FreshRequestWords() {
    g_engineRequest = {};
    g_engineKeyInput = {};
    g_engineShared = {};
}
const bool kFreshAdded = AddFreshWords(FreshRequestWords);

}  // namespace

bool EngPostRequest(uint16_t code) {
    if (!EngIsActive()) {
        // Inside the window side's request runner the code is left for it to answer.
        if (g_guiRequestMark) g_engineRequest.code = code;
        return false;
    }
    g_engineRequest.code = code;
    EngYield();
    return true;
}

void EngRefreshWindows() { EngPostRequest(kRequestRefreshWindows); }
