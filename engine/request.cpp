#include "engine/request.h"

#include "engine/coroutine_link.h"

EngineRequest gEngineRequest;
EngineKeyInput gEngineKeyInput;
EngineSharedWords gEngineShared;

bool EngPostRequest(uint16_t code) {
  if (!EngIsActive()) return false;
  gEngineRequest.code = code;
  EngYield();
  return true;
}

void EngRefreshWindows() { EngPostRequest(kRequestRefreshWindows); }
