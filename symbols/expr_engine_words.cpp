/*
 * Holds the evaluator's engine words as file-local statics; the error flag goes out by reference
 * so callers can set and clear it.
 */
#include "symbols/expr_engine_words.h"

namespace {
std::int16_t g_errorFlag = 0;
std::uint16_t g_radix = 16;
std::int16_t g_lastError = 0;
}  // namespace

std::int16_t& ExprError() { return g_errorFlag; }
std::uint16_t ExprNumberRadix() { return g_radix; }
std::int16_t ExprLastError() { return g_lastError; }
void ExprSetEngineWordsForTest(std::uint16_t radix, std::int16_t lastError) {
  g_radix = radix;
  g_lastError = lastError;
}
