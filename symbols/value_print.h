// Printing typed values through the console output: scalars in decimal and
// hexadecimal, characters with escapes, enums by name, pointers with the string
// they point to, arrays and structs with their contents.
#pragma once

#include <cstdint>

#include "symbols/typed_value.h"

// Short-form switch: 2 prints values on one line, anything else the long form.
inline constexpr std::uint16_t kValShortFormOn = 2;
// Written by the commands that print values (ValCmdValue) and by WatchBuildLocalRows.
extern std::uint16_t g_valShortForm;

enum ValForm : int { kValLongForm = 0, kValShortForm = 1 };

// What the first value printed since the expansion was cleared showed, so that
// a row can be expanded.
struct ValueExpansion {
    enum Kind : std::uint16_t { kNone = 0, kScalar = 1, kPointer = 2, kStruct = 3, kArray = 4 } kind = kNone;
    std::uint32_t stringLength = 0;  // pointers: the string pointed to (up to 200), 1 for others
    std::uint32_t count = 0;         // structs: members; arrays: elements
    std::uint32_t elementSize = 0;   // arrays
    TypedValue value;
};
// Written by the value printer as it expands a value (RecordExpansion) and by the commands that print one.
extern ValueExpansion g_valExpansion;

// The value in the form the short-form switch selects.
void ValPrintValue(const TypedValue& value);
void ValPrintTyped(const TypedValue& value, ValForm form);
// The type text, the expression, " = " and the value, or "????" in place of
// a value that cannot be shown.
void ValPrintWatchValue(const TypedValue& value, const char* expression, bool ok);
