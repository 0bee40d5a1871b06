// Printing typed values and their types through the console output.
#pragma once

#include <cstdint>

#include "symbols/typed_value.h"

// The value in the long form: "%ld (0x%lx)" for signed numbers, "%lu (0x%lx)"
// for unsigned ones (the hexadecimal part masked to the type's width), a quoted
// character and its code for chars, true or false for bool.
void ValPrintLong(const TypedValue& value);
