// The callback table handed to the tool library: reads of memory, registers
// and symbols answered on the window side, and requests to the engine for
// what only the engine may do (show code, run, stop, break points).
#pragma once

#include "toolif/wyndbg.h"

// Filled once; stays valid for the life of the program.
const ToolCallbackTable& GuiToolCallbacks();
