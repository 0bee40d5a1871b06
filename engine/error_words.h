// The engine's error flag: command handlers report errors through it, and the
// command loop and error recovery read it once a line is done.
#pragma once

#include <cstdint>

// 0 none; nonzero once an error was reported. It doubles as the evaluator's
// result code (1 syntax, -1 type table full, -2 assignment refused, -3 no
// usable type), so it is signed. Written by EngReportError and by every
// handler and evaluator routine that fails; the command loop clears it
// before each line.
extern std::int16_t g_engineError;
// Copied from the error flag after each executed line (`__ERR__` in
// expressions). Written by the command loop and by RETMAIN.
extern std::int16_t g_lastError;
