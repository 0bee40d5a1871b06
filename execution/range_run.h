// Running through the code of one line entry in one run of the board instead
// of a step per instruction: board breaks on every address at which the code
// reachable from the PC leaves the entry's range, and before every
// instruction in it whose successor only its execution decides (a call, a
// jump through a register, a return, a table call, SWITCH). The line step
// then handles those places as it handles them when stepping.
#pragma once

#include <cstdint>

// Runs from the PC, which lies in [start, end), until the program reaches one
// of those places, a break point that stops, a stop request or an abnormal
// stop. False when it cannot and nothing ran: the instruction at the PC is
// one of them, or the range is too long or has too many exits; the caller
// then steps one instruction. When it ran, `stopped` is 1 for a stop that
// ends the line step (as RunStepInstruction answers).
bool RunThroughRange(uint32_t start, uint32_t end, int& stopped);
