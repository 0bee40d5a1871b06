#include "symbols/expr_state.h"

ExprState g_expr;

void ExprSkipBlanks() {
    while (*g_expr.cursor == ' ' || *g_expr.cursor == '\t') ++g_expr.cursor;
}

bool ExprMatchWord(const char* word) {
    const char* at = g_expr.cursor;
    for (; *word != '\0'; ++word, ++at) {
        if (EngUpper(*at) != *word) return false;
    }
    g_expr.cursor = at;
    return true;
}
