// What P steps over as a call, and the run over it to its return point
// (also G @'s run to the caller). A call is a JARL that links and goes
// somewhere else than the instruction behind it, or a JMP [reg] whose lp
// already holds the address behind it: GCC's call through a register at -O0
// loads the callee into r10, sets lp with "jarl .+4, lp" and "add 4, lp" and
// calls with "jmp [r10]".
#pragma once

#include <cstdint>

struct CallReturn {
    uint32_t address = 0;  // the return point, behind the call
    uint32_t sp = 0;       // the stack pointer at the call
};

// True when the instruction at pc is a call; `back` then holds its return
// point and the stack pointer at the call.
bool RunFindCall(uint32_t pc, CallReturn& back);

// A stop that cuts any run short wherever the PC is: a failed run, an
// abnormal stop (its text is shown), a stop request (ESC, the window side).
bool RunStopCutShort();

// The run to a call's return point. After each stop of the board it answers:
// Mine(): is this the stop at the return point, not one that cut the run
// short or one elsewhere (a break point, which the caller judges)? Done(), for
// a stop of its own: does the program stand in the caller's activation
// again? A recursing callee reaches the return point in its own deeper
// activations first (the stack, which grows down, is then below where the
// call left it): those stops run on. A break point of the user's at the
// return point stops at every arrival, as the user asked.
struct ReturnRun {
    CallReturn back;
    bool ownBreak = false;  // the board break at the return point is the run's own

    bool Mine() const;
    bool Done() const;
};
