// Stand-in for the command-mode expression evaluator, which another change
// builds: delete this file and expr_pending.cpp once the real ExprEvalNumber
// (symbols/expr.h, which takes a const cursor) reads the engine's error flag
// and radix, and call it from scanners.cpp instead. The cursor here is not
// const so that the two can never clash at link time meanwhile.
#pragma once

#include <cstdint>

// Evaluates a number expression at the cursor in command mode and advances the
// cursor behind what it read; errors set the engine error flag.
uint32_t ExprEvalNumber(char*& cursor);
