// Engine routines the window side calls directly: the caret, the screen-mode
// block cursor, scroll requests and the HELP command's topic.
#pragma once

#include <cstdint>

// Stores the caret position; while the engine is active it also polls the
// target once and, when a free run stopped, leaves through RETMAIN.
void ConShowCaret(int16_t column, int16_t row);
void ConHideCaret();

// The block cursor: the cell's foreground becomes its background (and the
// next cell's too for a double-byte character); erasing shifts it back.
void ConDrawBlockCursor(uint16_t column, uint16_t row);
void ConEraseBlockCursor();

// Post request 22 (0 up, 1 down, by `lines`) and yield, while the engine is active.
void ConScrollUp(uint16_t lines);
void ConScrollDown(uint16_t lines);

// HELP: the topic of the first name that is a prefix of the argument.
void EngCmdHelp();
