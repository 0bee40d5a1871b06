// The command loop: prompt, obtain a line, split it into comma-separated
// arguments and dispatch it through the name table.
#pragma once

#include <array>
#include <cstdint>

#include "engine/line_buffer.h"

// Split arguments: argument 0 is the first (command word included). When
// fewer than 40 exist, the pointer behind the last is null; the list has room
// for that terminator even with 40 arguments.
struct ArgumentList {
    std::array<const char*, kMaxArguments + 1> arg{};
    uint8_t count = 0;
    LineBuffer text{};
};
// Written by EngSplitArguments as the command loop dispatches a line.
extern ArgumentList g_arguments;

[[noreturn]] void EngCommandLoop();
void ConReadLine();
int EngNextInputLine();
void EngExecuteLine();
void EngSplitArguments();
void EngDispatchLine();
void EngLookupCommand();
void EngInvokeCommand(uint8_t code, std::size_t nameLength);
void EngRunCommandCode(uint8_t code);
void EngIllegalCommand();
