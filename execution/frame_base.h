// The innermost frame for the evaluator's frame variables: the stack pointer
// at the entry of the function holding the PC, found by following that
// function's prologue from its start up to the PC.
#pragma once

#include <cstdint>

// The stack pointer at the entry of the function that starts at start, with
// the program stopped at pc and its stack pointer at sp.
uint32_t StkEntryStackPointer(uint32_t start, uint32_t pc, uint32_t sp, uint16_t (*readHalf)(uint32_t));
// Installs the frame access of the scope searches.
void StkInstallFrameAccess();
