// Operations on the code pane's cursor row: run to it, toggle its break
// point, the next source module, and the expression under the code cursor.
#pragma once

#include <cstddef>
#include <cstdint>

// The address of the cursor row (code-cursor mode only): an instruction row
// in disassembly, the start of the row's line in source. Beeps when it has none.
bool ConCursorLineAddress(uint32_t& address);
void ConRunToCursor();
void ConToggleBreakAtCursor();
void ConShowNextModule();

// The C expression under the cursor of a source row (mode as CvExpressionAt);
// false when there is none.
bool ConWordAtCursor(char* out, std::size_t capacity, int mode);
// Runs a command handler on `text` as its command line, the command cursor kept.
void ConRunWithText(const char* text, void (*command)());
