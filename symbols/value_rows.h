// Row formatters for the expandable views: one child of a printed value (an
// element of an array, the target of a pointer, a member of a struct) as a
// row's text, and the expression that names the child.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/console_routing.h"
#include "symbols/type_ops.h"
#include "symbols/value_print.h"

// Console output goes into the row buffer while it lives (also when an error
// jumps out); the expansion of the value printed first starts empty.
class ValRowCapture {
public:
    ValRowCapture(char* row, std::size_t capacity);
    ~ValRowCapture();
    ValRowCapture(const ValRowCapture&) = delete;
    ValRowCapture& operator=(const ValRowCapture&) = delete;

private:
    ConsoleRouting saved_;
};

// Element row i of an array (or, with index 0, the target of a pointer):
// "  [i] = " and the value in the long form, captured into the row buffer.
// The printed child's expansion is left in g_valExpansion.
void ValFormatElementRow(const ValueExpansion& parent, std::uint32_t index, char* row, std::size_t capacity);
// Member row: two blanks, the type text, the name, " = " and the value.
void ValFormatMemberRow(const ValueExpansion& parent, const MemberInfo& member, char* row, std::size_t capacity);
// The child expressions: an array element "e[i]" or "(e)[i]", the target of a
// pointer "*e" or "*(e)"; a member "e.m", or "p->m" when e is "*p".
std::string ValElementExpression(std::string_view parent, bool pointer, std::uint32_t index);
std::string ValMemberExpression(std::string_view parent, std::string_view member);
