// One-line stand-ins; see pending.h.
#include "engine/pending.h"

#include "engine/messages.h"
#include "engine/retmain.h"

void ConPostKeyContext() {}
uint16_t g_codeCursorMode = 0;
