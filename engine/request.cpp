#include "engine/request.h"

#include "engine/coroutine_link.h"

EngineRequest g_engineRequest;
EngineKeyInput g_engineKeyInput;
EngineSharedWords g_engineShared;

bool EngPostRequest(uint16_t code) {
    if (!EngIsActive()) return false;
    g_engineRequest.code = code;
    EngYield();
    return true;
}

void EngRefreshWindows() {
    EngPostRequest(kRequestRefreshWindows);
}
