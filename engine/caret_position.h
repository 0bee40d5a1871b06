// The caret's position: the engine writes it, the window side shows the caret there.
#pragma once

#include <cstdint>

struct CaretPosition {
    int16_t column = -1;
    int16_t row = -1;
};
// Where the window side shows the caret, -1 when hidden. Written by the
// caret services and by the key wait as it waits at the cursor.
extern CaretPosition g_caretPosition;
