// Words of the run control and the system-call service, and the little of
// run control that the rooms beneath it ask (is the program running, the
// step unit, the bus error's report): the board wrappers, the stop decoding,
// the register refresh, break points, the stack walk, the code view and the
// system-call service read these without depending on run control itself.
#pragma once

#include <cstdint>

#include "engine/run_state.h"

// Board run state (g_boardRunState): what the board was last told to do.
enum BoardRunState : std::uint16_t {
    kBoardIdle = 0,
    kBoardGo = 1,
    kBoardStep = 2,
    kBoardSyscallResume = 3,  // resumed after a served system call
    kBoardStopRequested = 4,
};
// Written by run control, BrdInit and SyscClearEntry.
extern std::uint16_t g_boardRunState;

// Stop word (g_stopWord): who asked the program to stop. A word of its own,
// apart from the command-running word, so that finishing a command does not
// wipe the cause.
enum StopWord : std::uint16_t {
    kStopNone = 0,
    kStopByEsc = 252,
    kStopFreeGo = 254,
    kStopByWindow = 255,
};
// Written by run control; the desktop's close and ESC (app/frame.cpp, app/code_window.cpp) ask a stop.
extern std::uint16_t g_stopWord;

// The system-call entry while the system-call service is on, else 0.
// Written by SyscSetEntry and SyscClearEntry; BrdCmdINIT clears it.
extern std::uint32_t g_syscEntry;

// Step unit: 0 instructions, 2 source lines (P adds 1: over calls).
extern std::uint16_t g_stepUnit;

// True while the program runs or is paused for an engine access.
bool RunTargetRunning();
// Status message 108, or the board's text for code -1.
void RunReportBusError(int code);
