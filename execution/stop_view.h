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
// One line step: instruction steps (over calls when `over` and the start line
// is known) until the PC stands at the start of a line, a break point or a
// key stops it, or the board stopped abnormally. 1 when a stop ended it.
int RunStepLine(bool over);
// True when a statement row of the line tables starts at pc (where a line step may stop).
bool RunAtLineStart(uint32_t pc);
// True when the PC has a source line and the code pane shows source.
bool RunLineStepsApply();
