// The evaluator's inner parts, shared by its source files.
#pragma once

#include <cstdint>
#include <string_view>

#include "symbols/typed_value.h"

// Precedences the parts share (an operator applies when its number exceeds the
// limit of the operand being parsed).
inline constexpr std::uint32_t kPrecUnary = 120;
inline constexpr std::uint32_t kPrecAssign = 15;
inline constexpr std::uint32_t kPrecGroup = 10;

// The character a backslash escape stands for (a b t n v f r, x and
// hexadecimal digits, up to three octal digits, else the character itself);
// `at` is just behind the backslash and is left behind the escape.
std::uint32_t ExprEscapedCharacter(const char*& at);
// A number in the radix at the cursor; no digit, or a number wider than 64
// bits, is error 1. '_' may separate digits after the first in radices 16 and 2.
std::uint64_t ExprParseNumber(const char*& cursor, std::uint32_t radix);
// A character literal behind its opening quote.
std::uint32_t ExprCharLiteral();
// A floating-point constant written at text: a sign or digit first, ending at
// the end, ')' or ','; false when the text holds none. end is left behind it.
bool ExprFloatConstant(const char* text, double& value, const char*& end);
// Where a name that starts at text ends.
const char* ExprIdentifierEnd(const char* text);
// One operand that no prefix operator begins.
void ExprPrimary(TypedValue& value);
// A C-mode name: a variable visible at the scope (else at the PC) or a public
// symbol, loaded; false when nothing has the name.
bool ExprCName(TypedValue& value, std::string_view name);
// The prefix operator at the cursor ('!' to '-' as the table has them, and '~');
// false when the character begins no prefix operator.
bool ExprPrefixOperator(TypedValue& value);
// The binary operator at the cursor; true ends the operand loop with the
// character left unread.
bool ExprBinaryOperator(TypedValue& left);

// Behind '(' in C mode: a type name up to its ')' is read into type and the
// cursor left behind the ')'; false (cursor kept) when the text is no type.
// A malformed type sets the error word and answers true.
bool ExprCastType(std::uint32_t& type);
// Converts the value to the type of a cast.
void ExprApplyCast(TypedValue& value, std::uint32_t type);
// The member named at the cursor of the struct at address, as a loaded lvalue.
void ExprMember(TypedValue& value, std::uint32_t structType, std::uint32_t address);
// The element index of the array or pointer value, as a loaded lvalue.
void ExprElement(TypedValue& value, std::int32_t index);
// The lvalue a pointer (or array) value points to, loaded.
void ExprDereference(TypedValue& value);
// Types the evaluator makes: a pointer to type, an array of count elements.
// 0 (and error -1) when the type table or the pool is full.
std::uint32_t ExprPointerType(std::uint32_t type);
std::uint32_t ExprArrayType(std::uint32_t element, std::uint32_t count);
// The element size an address value steps by (1 when its element has no size);
// 0 when the value is no pointer or array.
std::uint32_t ExprStepSize(const TypedValue& value);
