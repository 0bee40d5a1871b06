// The expression evaluator: one pass of precedence climbing over operator tables,
// in command mode (32-bit numbers, registers, addresses, memory words) and in
// C mode (typed values). Its result code is the engine's error flag:
// 0 none, 1 syntax or type error, -1 type table full, -2 assignment not allowed,
// -3 no usable type.
#pragma once

#include <cstdint>

#include "symbols/typed_value.h"

inline constexpr std::int16_t kExprSyntaxError = 1;
inline constexpr std::int16_t kExprTypeTableFull = -1;
inline constexpr std::int16_t kExprAssignNotAllowed = -2;
inline constexpr std::int16_t kExprNoUsableType = -3;

// Command mode at the current PC; advances the cursor behind what it read.
std::uint32_t ExprEvalNumber(const char*& cursor);
inline std::uint32_t ExprEvalNumber(char*& cursor) {
    const char* at = cursor;
    const std::uint32_t value = ExprEvalNumber(at);
    cursor += at - cursor;
    return value;
}
// C mode at the scope address (assignment allowed when assign is true); returns
// the error word.
std::int16_t ExprEvaluate(TypedValue& result, std::uint32_t scope, const char* text, bool assign);
// A whole text as a C expression at the PC: its value, or the address of a
// pointer, array or struct; false when it is no value.
bool ExprEvalCValue(const char* text, std::uint32_t& value);
// The core, re-entered by the operators: parses one operand and every operator
// binding tighter than limit into value.
std::int16_t ExprEval(TypedValue& value, std::uint32_t limit);
