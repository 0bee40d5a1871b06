// The stop side of running: starting a run or step on the board, the poll
// that asks whether the program stopped, and the decoding of the board's
// break status into a stop cause with its text.
#pragma once

#include <cstdint>

// Stop causes 160 + n for status bit n (bits 10 to 23 are kept).
enum StopCause : uint16_t {
    kCauseNone = 0,
    kCauseSynchronised = 172,  // stopped, as after synchronisation
    kCauseBreakSignal = 173,   // stopped by the break signal
    kCauseUserBreak = 174,     // a user break point was hit
    kCauseStepEnd = 175,       // a single step ended
    kCauseUndefined = 176,     // undefined exception (stop byte 0xFC)
    kCauseTrap = 177,          // exception trap (0xFD, or a stop where no break was)
    kCauseForcedByte = 179,    // forced break (0xFE)
};

// The tool-status flag: 1 from the start of a run or step (a resume after a
// system call aside) until its stop; the tool library's callbacks refuse
// what needs a stopped target meanwhile.
// Written by BrdRunOrStep and BrdPollStopped.
extern uint16_t g_toolStatus;
// Tool-library status codes of a run's start and stop.
enum ToolStatusCode : uint16_t { kToolStatusRunning = 4, kToolStatusStopped = 104, kToolStatusLoaded = 80 };

// The latest stop's cause, 0 when the status held none.
// Written by BrdDecodeStop.
extern uint16_t g_stopCause;
// Address mask of the break hit test (all ones after an ordinary stop).
// Written by BrdDecodeStop, and only to all ones: no routine narrows it.
extern uint32_t g_breakHitMask;
// 1 when the stop's cause has a text in the board text.
// Written by BrdDecodeStop.
extern uint16_t g_stopTextFlag;

// The cause that a break status word names: the lowest set bit of 10 to 23.
uint16_t BrdStopCause(uint32_t status);
// Applies a break status: sets the cause, and for a cause that is no
// ordinary stop fetches its text into the board text.
void BrdDecodeStop(uint32_t status);
// A stop the user asked for that met the program at its system-call entry
// before the break reached the board: decoded as the forced break it was.
void BrdDecodeAskedStop();

// Starts a step (step 1) or a free run (step 0): writes the changed
// registers to the board first.
void BrdRunOrStep(int step);
// One poll: 1 when the program stopped (also when no run is active), 0 while
// it runs. On a stop the registers are refreshed and the cause decoded.
int BrdPollStopped();
