// Name lookups the evaluator makes in the symbol database. Lookups return
// 1-based record numbers or 1 for found, 0 for not found.
#pragma once

#include <cstdint>
#include <string_view>

// Address of a local or static variable visible at the code address.
int SymLocalAddress(std::string_view name, std::uint32_t& address, std::uint32_t codeAddress);
// Address of a public symbol (default lookup mode).
int SymLookupAddress(std::string_view name, std::uint32_t& address);
// Variable records visible at the code address: locals, function-level statics.
std::uint32_t SymFindLocal(std::string_view name, std::uint32_t codeAddress);
std::uint32_t SymFindStatic(std::string_view name, std::uint32_t codeAddress);
// Public record by name; mode 0 default, 1 names with a leading '_' only, 2 exact.
std::uint32_t SymFindPublic(std::string_view name, int mode);
