#include "symbols/symbol_lookup.h"

// The public, module and scope tables receive their records from the program
// loaders and the symbol-defining statement; those record layouts are not held
// yet, so every lookup here finds nothing. The evaluator already takes these
// paths, so a lookup that finds a record needs no change on its side.

int SymLocalAddress(std::string_view, std::uint32_t&, std::uint32_t) { return 0; }
int SymLookupAddress(std::string_view, std::uint32_t&) { return 0; }
std::uint32_t SymFindLocal(std::string_view, std::uint32_t) { return 0; }
std::uint32_t SymFindStatic(std::string_view, std::uint32_t) { return 0; }
std::uint32_t SymFindPublic(std::string_view, int) { return 0; }
