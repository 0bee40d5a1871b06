// Engine words the evaluator reads: the error flag, the number radix, the last error.
#pragma once

#include <cstdint>

std::int16_t& ExprError();
std::uint16_t ExprNumberRadix();
std::int16_t ExprLastError();
void ExprSetEngineWordsForTest(std::uint16_t radix, std::int16_t lastError);
