// Words other rooms and the window side set through accessors.
#pragma once

#include <cstdint>

// Launch the environment set-up program when the program ends. Written by the
// desktop's start-up and frame through EngSetRunSetupAtExit.
extern std::uint16_t g_runSetupAtExit;
void EngSetRunSetupAtExit(std::uint16_t on);
// Break point 1 to 16 whose attached command is the next input line; 0xFFFF
// only clears a pending number. Written by run control through
// EngSetPendingBreakCommand when a break point stops the run; the command
// loop takes it back to 0 as it reads the command.
extern std::uint16_t g_pendingBreakCommand;
void EngSetPendingBreakCommand(std::uint16_t number);
// The running display of the code windows. Written by the code window's tick
// through EngSetRunRefresh.
extern std::uint16_t g_runRefresh;
void EngSetRunRefresh(std::uint16_t value);
