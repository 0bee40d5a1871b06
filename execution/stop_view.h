// What a stop shows: the code pane at the PC (its source line or its
// disassembly) and the stop line in the command pane.
#pragma once

#include <cstdint>

void RunShowCodeAtPc();
// "\n<address> [symbol+offset]\t<instruction>": the PC, the function it
// lies in and the instruction there.
void RunPrintStopLine(uint32_t pc);
// Line mode, where no code pane shows the code: " file:line" of a code
// address that has a source line; nothing otherwise.
void RunPrintLinePosition(uint32_t address);
