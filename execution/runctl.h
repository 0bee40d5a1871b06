// Run control: starts the program on the board and waits for it to stop (the
// go command with its start address, temporary break and wait option; the
// step commands by instruction; the free run in the background), pauses a
// running program for memory access, asks it to stop (ESC, the window side)
// and reports each stop. The board wrappers do the low-level work.
#pragma once

#include <cstdint>

#include "engine/messages.h"
#include "execution/run_words.h"

// Step unit: 0 instructions, 2 source lines (P adds 1: over calls).
extern uint16_t g_stepUnit;

// True while the program runs or is paused for an engine access.
bool RunTargetRunning();
// As if ESC had been pressed: a running program stops at the next poll.
void RunPostEsc();
// For screen keys and window-side commands: posts "ﾀｰｹﾞｯﾄCPUは実行中です" and
// answers 1 while the program runs.
int RunRefuseWhileRunning();

// Commands.
void RunCmdG();
void RunCmdT();
void RunCmdP();
void RunCmdESC();

// The run primitive: mode low byte 0 go, 1 step; 256 resume a paused run;
// kModeWithinStep a run that is part of a step, whose loop started the key
// poll once for all its runs. Returns when the program stopped, or at once
// for a run in the background.
inline constexpr int kModeWithinStep = 512;
void RunGo(int mode);
// One instruction step (over a call when asked, execution/step_over.h); 1
// when the step ended on a break point that stops or on a stop request.
int RunStepInstruction(bool over);
// count steps of the unit; quiet shows nothing but the final reason.
void RunStepLoop(uint32_t count, uint16_t unit, bool quiet);
// Runs until a stop that stands (pass counts restart the program).
void RunUntilStop();
// Runs to the address (through the break point there, or a board break of
// its own) and reports the stop.
void RunToAddress(uint32_t address);
int RunCheckStop();

// Stop detection. RunPollStop: 1 when the program has stopped (a served
// system call resumes it at once and counts as running).
int RunPollStop();
int RunHandleStop();
// Asks the board to stop: 0 when it stopped at once, 1 when the break was asked.
int RunRequestStop();
// The free run's poll from the engine's main loop and key wait; 1 when a
// stop that stands was found (its report is pending).
int RunPollWhileRunning(bool force);
int RunPollStep();
// Reports a stop found in the background (the command loop, run state 2).
void RunCompleteStop();

// Pausing a free run around an engine access; both do nothing otherwise.
void RunSuspend();
void RunResume();

void RunAfterStop();
// ESC waiting in the key queue: takes it and sets the stop word to 252.
void RunPollEsc();

// Stop report: flags 1 keeps the code view mode, 0x80 skips the registers.
void RunShowStop(uint16_t flags);
void RunShowStopReason(bool clear);
// Status message 108, or the board's text for code -1.
void RunReportBusError(int code);
// Called after each stop and from the command loop; nothing to do here.
void RunStopHook();
