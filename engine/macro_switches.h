// Macro-language switches that console output and error recovery read.
#pragma once

#include <cstdint>

// Set while a macro-language statement runs. Written by the command loop
// around a statement and cleared by the macro runner when a body ends.
extern std::uint8_t g_statementRunning;
// LIST/NLIST: console output is shown only while 1. Written by the macro
// statements and store, the engine's start, key waits and RETMAIN.
extern std::uint8_t g_listing;
// LALL/SALL. Written by the macro statements, the macro store and RETMAIN.
extern std::uint8_t g_macroEcho;
// 1 while PRINTF/PF formats its text ('&' escape). Held by the PRINTF
// statement, cleared by the macro runner.
extern std::uint8_t g_printfMode;
