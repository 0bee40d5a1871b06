#include "symbols/scope_records.h"

SymFrameAccess g_symFrame;

int SymAddScopeRecord(const ScopeRecord&) { return 1; }
std::uint32_t SymScopeCount() { return 0; }
ScopeRecord* SymScopeRecord(std::uint32_t) { return nullptr; }
std::uint32_t SymFindScope(std::uint32_t, int, std::uint32_t) { return 0; }
std::uint32_t SymParentScope(std::uint32_t) { return 0; }
std::uint32_t SymFindFunctionScope(std::uint32_t) { return 0; }
std::uint32_t SymFindLocal(std::string_view, std::uint32_t, ScopeRecord*) { return 0; }
std::uint32_t SymFindStatic(std::string_view, std::uint32_t) { return 0; }
std::uint32_t SymFindStaticAt(std::uint32_t, std::uint32_t) { return 0; }
std::uint32_t SymFindVariableAt(std::uint32_t, std::uint32_t, std::uint32_t) { return 0; }
int SymLocalAddress(std::string_view, std::uint32_t&, std::uint32_t) { return 0; }
const char* SymVariableOperandText(std::uint32_t, std::uint32_t, std::uint32_t) { return nullptr; }
