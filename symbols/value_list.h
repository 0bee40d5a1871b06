// Listings of the variables visible at a scope whose names match a pattern.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "symbols/scope_records.h"
#include "symbols/typed_value.h"

// 0 no match, 1 a match without wildcards, 2 a match through a wildcard. '?'
// matches one character, '*' any run; other characters compare as the
// name-case option says.
int ValMatchWildcard(std::string_view pattern, std::string_view name);
// Lists the locals of the scope's blocks from the innermost outwards, then
// (when the pattern is not empty and the scope is the PC) the file-level
// statics, then the typed public symbols; returns how many were listed.
int ValListScopeChain(std::uint32_t scope, const char* pattern);
// Each local visible at the scope, from the innermost block outwards (at a
// function's entry only its arguments, placed as the call left them), as the
// listing takes them, with its variable record (its frame offset or register
// as the debug information gives it); false when visit returned false and
// stopped it.
using ValLocalVisitor = std::function<bool(TypedValue value, std::string_view name, const ScopeRecord& record)>;
bool ValForEachLocal(std::uint32_t scope, const ValLocalVisitor& visit);
// The arguments of the function holding the scope, each its own parameter
// (a variable of the same name in an inlined copy or a block does not hide
// it), at the function's entry placed as the call left them; nothing when
// the function is not on the stack.
bool ValForEachArgument(std::uint32_t scope, const ValLocalVisitor& visit);
