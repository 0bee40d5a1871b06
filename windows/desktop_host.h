// The desktop's side of the list windows' models: run commands and window
// events written into the engine's input words as typed keys, the engine
// ticked from the event loop until it waits again, its requests for the list
// windows served on the way, the code window and the window to come back to.
#pragma once

#include "engine/request.h"
#include "windows/core/window_host.h"

WindowHost& GuiDesktopHost();
// Resumes the engine until it waits for a key again, serving its requests.
void GuiTickEngine();
// The list windows' requests: 6 (refresh the list windows) and 7 (update the
// break window); false for the others.
bool GuiServeListRequest(EngineRequest& request);
