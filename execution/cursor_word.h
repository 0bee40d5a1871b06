// What the code pane's inspect, watch, clipboard and command-line keys take
// from under a text cursor: the C expression of a source line, the field of a
// disassembly row.
#pragma once

#include <cstddef>

// From `line` (length characters) with the cursor at `column`: mode 0 takes
// a bracket's contents when the cursor is on '[' or ']'; mode 1 takes them
// only when the cursor is not on an identifier. Writes at most capacity - 1
// characters and a NUL; false when there is nothing or it does not fit.
bool CvExpressionAt(const char* line, std::size_t length, std::size_t column, int mode, char* out,
                    std::size_t capacity);

// The field of a disassembly listing line (address at 0, code at 9,
// instruction from 21) that starts at `column`: its word up to a blank or TAB;
// from column 20 on the operands follow after one blank, without blanks,
// up to a ';', and without the stretches from byte 255 to byte 254 or the
// symbol names the disassembler puts after an operand. False for '?' there
// (no instruction), nothing, or a field that does not fit.
bool CvInstructionField(const char* line, std::size_t column, char* out, std::size_t capacity);
