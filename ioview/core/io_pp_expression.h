// The expressions of the definition-file preprocessor's conditionals and
// defines: unsigned 32-bit C-like integer expressions over numbers, character
// constants and the preprocessor's symbols.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// A symbol's value by name (0 for a name that is not defined).
using IoPpSymbolValue = std::function<std::uint32_t(std::string_view name)>;

struct IoPpValue {
    std::uint32_t value = 0;  // after an error: what was computed so far
    bool error = false;
};

// An empty text is 0 and no error. A ")" without its "(" ends the expression.
// Division or remainder by 0 is an error.
IoPpValue IoPpEvaluate(std::string_view text, const IoPpSymbolValue& lookup);
