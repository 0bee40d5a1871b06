// The window side's executor of the engine's requests: after each resume the
// request's row runs and the request is cleared. The rows stand in one table by request number; the
// rooms whose windows serve a request install its row before the windows are
// made, and a request without a row gets the engine's default answer.
#pragma once

#include <cstdint>

#include "engine/request.h"

class TVDWindow;

// `dispatcher` is the window whose tick resumed the engine, null while the
// frame itself resumes it (at the start and at the end).
using RequestRow = void (*)(EngineRequest& request, TVDWindow* dispatcher);

// Replaces the row of a request number (0 to 100); null restores the default.
void GuiInstallRequestRow(uint16_t code, RequestRow row);

// Executes g_engineRequest once and clears it.
void GuiDispatchRequest(TVDWindow* dispatcher);
