// Macro definition ('{NAME' ... '}') and the block reader that definitions
// and loops share.
#pragma once

#include "engine/line_buffer.h"

// '{NAME': reads the body and enters the macro (replacing a user macro of
// the same name).
void MacDefine();
// Reads lines up to the '}' that closes the block (nested blocks counted) and
// stores them from dest on, each followed by CR, then a NUL. Returns the byte
// behind the NUL; the closing line is left in closing when given.
char* MacReadBlock(char* dest, LineBuffer* closing);
// One line of a body or skipped branch, with the "?" prompt; 0 when the line
// source was abandoned.
int MacReadBodyLine();
// 1 when the split line's first argument opens a block.
bool MacIsBlockOpener(const char* first);
// The split line's first argument begins with text (case-insensitively).
bool MacBeginsWith(const char* first, const char* text);
