#include "symbols/code_ranges.h"

CodeRangeResult SymAddCodeRange(std::uint32_t&, std::uint32_t&, std::uint32_t, std::uint32_t) { return {}; }
bool SymInCodeRange(std::uint32_t, std::uint32_t, std::uint32_t) { return false; }
bool SymCodeRangeBounds(std::uint32_t, std::uint32_t, std::uint32_t&, std::uint32_t&) { return false; }
