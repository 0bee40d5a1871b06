// One-line stand-ins; see pending.h.
#include "engine/pending.h"

void ConPostKeyContext() {}
uint16_t g_codeCursorMode = 0;
