// Stand-in for the command-mode expression evaluator, which another change
// builds: delete this file and expr_pending.cpp when the real ExprEvalNumber
// lands, and include its header in scanners.cpp instead.
#pragma once

#include <cstdint>

// Evaluates a number expression at the cursor in command mode and advances the
// cursor behind what it read; errors set the engine error flag.
uint32_t ExprEvalNumber(char*& cursor);
