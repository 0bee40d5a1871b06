// What P steps over as a call, and when the run over it has come back. A
// call is a JARL that links and goes somewhere else than the instruction
// behind it, or a JMP [reg] whose lp already holds the address behind it:
// GCC's call through a register at -O0 loads the callee into r10, sets lp
// with "jarl .+4, lp" and "add 4, lp" and calls with "jmp [r10]".
#pragma once

#include <cstdint>

struct CallReturn {
    uint32_t address = 0;  // the return point, behind the call
    uint32_t sp = 0;       // the stack pointer at the call
};

// True when the instruction at pc is a call; `back` then holds its return
// point and the stack pointer at the call.
bool RunFindCall(uint32_t pc, CallReturn& back);
// True when the program, stopped at the return point, stands in the caller's
// activation again, not in a deeper one that the callee (recursing) made:
// the stack, which grows down, is back where the call left it.
bool RunBackInCaller(const CallReturn& back);
