// Operations on the code pane's cursor row: run to it, toggle its break
// point, and the next source module.
#pragma once

#include <cstdint>

// The address of the cursor row (code-cursor mode only): an instruction row
// in disassembly, the start of the row's line in source. Beeps when it has none.
bool ConCursorLineAddress(uint32_t& address);
void ConRunToCursor();
void ConToggleBreakAtCursor();
void ConShowNextModule();
