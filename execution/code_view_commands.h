// Operations on the code pane's cursor row: run to it, toggle its break
// point, the next source module, and the expression or instruction field
// under the code cursor.
#pragma once

#include <cstddef>
#include <cstdint>

// The address of the cursor row (code-cursor mode only): an instruction row
// in disassembly, the start of the row's line in source. Beeps when it has none.
bool ConCursorLineAddress(uint32_t& address);
void ConRunToCursor();
void ConToggleBreakAtCursor();
void ConShowNextModule();
// Shows module n's source from the place it was left, unless it is shown in
// source mode already.
void ConShowModule(int module);

// The C expression under the cursor of a source row (mode as CvExpressionAt);
// false when there is none.
bool ConWordAtCursor(char* out, std::size_t capacity, int mode);
// F6 and a double click: an Inspect window on the word under the code cursor,
// or a notice when there is none or the target runs.
void ConInspectCursorWord();
// Runs a command handler on `text` as its command line, the command cursor kept.
void ConRunWithText(const char* text, void (*command)());

// The field of the disassembly row under the cursor that the cursor column
// (0 address, 9 code, 21 instruction) names; beeps and is false when the
// cursor row holds no instruction or an invalid one.
bool ConInstructionAtCursor(char* out, std::size_t capacity);
// The disassembly cursor column, cycled 0 -> 9 -> 21 -> 0 by Ctrl-F.
// Written by ConCycleDisCursorColumn.
extern int16_t g_disCursorColumn;
void ConCycleDisCursorColumn();
