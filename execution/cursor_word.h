// The C expression under a text cursor: what the code pane's inspect, watch,
// clipboard and command-line keys take from a source line.
#pragma once

#include <cstddef>

// From `line` (length characters) with the cursor at `column`: mode 0 takes
// a bracket's contents when the cursor is on '[' or ']'; mode 1 takes them
// only when the cursor is not on an identifier. Writes at most capacity - 1
// characters and a NUL; false when there is nothing or it does not fit.
bool CvExpressionAt(const char* line, std::size_t length, std::size_t column, int mode, char* out,
                    std::size_t capacity);
