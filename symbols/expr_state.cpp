/*
 * Keeps the shared parse state, moves its cursor and intersects its PC range.
 */
#include "engine/char_tests.h"
#include "symbols/expr_state.h"

ExprState g_expr;

void ExprSkipBlanks() {
    while (*g_expr.cursor == ' ' || *g_expr.cursor == '\t') ++g_expr.cursor;
}

bool ExprMatchWord(const char* word) {
    const char* at = g_expr.cursor;
    for (; *word != '\0'; ++word, ++at) {
        // Only the text is upper-cased, so word must hold capitals.
        if (EngUpper(*at) != *word) return false;
    }
    g_expr.cursor = at;
    return true;
}

// Bounds only tighten.
void EngNarrowScopeRange(std::uint32_t low, std::uint32_t high) {
    if (low > g_expr.pcLow) g_expr.pcLow = low;
    if (high != 0 && high < g_expr.pcHigh) g_expr.pcHigh = high;
}
