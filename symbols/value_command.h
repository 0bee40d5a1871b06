// The ? and VAL commands (command code 0xB9) and INS.
#pragma once

#include <array>
#include <cstdint>

#include "engine/line_buffer.h"

// Splits an optional scope off behind the last top-level comma of text (the
// comma becomes the text's end) and evaluates it; the PC when there is none.
// false when the scope is not a valid address expression.
bool ExprParseScopeArg(char* text, std::uint32_t& scope);
// ?: prints the value; VAL: the same with assignment allowed.
void ValCmdValue();
// INS expr[,scope]: evaluates and hands the value to the window side for
// inspection (engine request 1 with these texts).
void EngCmdIns();
struct ValInspectTexts {
    LineBuffer value{};       // " (type)expression = value"
    LineBuffer expression{};  // the expression
};
// Written by the inspect command (EngCmdIns).
extern ValInspectTexts g_inspectTexts;
