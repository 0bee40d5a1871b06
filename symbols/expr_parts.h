// The evaluator's inner parts, shared by its source files.
#pragma once

#include <cstdint>

#include "symbols/typed_value.h"

// A number in the radix at the cursor; no digit is error 1. '_' may separate
// digits after the first in radices 16 and 2.
std::uint32_t ExprParseNumber(const char*& cursor, std::uint32_t radix);
// A character literal behind its opening quote.
std::uint32_t ExprCharLiteral();
// Where a name that starts at text ends.
const char* ExprIdentifierEnd(const char* text);
// One operand that no prefix operator begins.
void ExprPrimary(TypedValue& value);
// The prefix operator at the cursor ('!' to '-' as the table has them, and '~');
// false when the character begins no prefix operator.
bool ExprPrefixOperator(TypedValue& value);
// The binary operator at the cursor; true ends the operand loop with the
// character left unread.
bool ExprBinaryOperator(TypedValue& left);
