// Run control: starts the program on the board and waits for it to stop (the
// go command with its start address, temporary break and wait option; the
// step commands by instruction; the free run in the background), pauses a
// running program for memory access, asks it to stop (ESC, the window side)
// and reports each stop. The board wrappers do the low-level work.
//
// The run's life cycle
//
// Run state (g_targetRunState, engine/run_state.h), and who moves it:
//   0 stopped -> 1 running     RunGo, when the board took the run or step.
//   1 -> 0                     RunGo, when it waits and sees the stop: every
//                              step, G with an address or ",/W", run to cursor.
//   1 stays                    G without either: RunGo returns at once (go
//                              mode 2) and the command returns to the prompt.
//   1 -> 2 stop seen           RunPollStep, from RunPollWhileRunning (the
//                              command loop, the key wait, G's first 30 ms).
//   2 -> 0 reported            RunCompleteStop, from the command loop.
//   1 -> 4 paused -> 8 -> 1    RunSuspend and RunResume, around an engine
//                              access (RunPause, execution/run_pause.h).
//   any -> 0                   the watchdog gave up on a stop asked for: the
//                              board was reset and the command ends.
// Bit 0x80 marks a free run that G started without a break address.
// Board run state (g_boardRunState, run_words.h): RunGo sets go or step,
// RunHandleStop resume-after-system-call, RunGo stop-requested when ESC or
// the window side asks; back to idle at the stop (RunHandleStop), a start
// the board refused, a reset and INIT. Stop word (g_stopWord): G without an
// address sets free go, the window side sets its request and RunGo turns it
// into ESC's, the stop's report clears it.
//
// When each command is done:
//   G            at once, the program running; the run itself ends at the
//                first stop that stands (a break point still counting passes
//                restarts it), which the command loop reports. With the
//                system-call service on, G first waits while it serves calls.
//   G addr, ,/W  waits for the first stop that stands (RunUntilStop); the
//                temporary break goes again.
//   G @          waits for the stop at the return address in the caller's
//                activation (ReturnRun, execution/step_over.h), or any other
//                stop that stands; stepping by lines, the rest of the
//                caller's line then runs (a P line step) unless the PC stands
//                at a line start.
//   T, P         count steps; the count ends early on a key, a stop request, an
//                abnormal stop or a break point that stops.
//     by instruction: one board step; P over a call (step_over.h) runs to
//                its return point in the caller's activation (ReturnRun).
//     by line:   at the start of another line, back in code without lines
//                above where the line began (main returned into the start-up
//                code), or behind the prologue of a function stepped into
//                (LineStep and PrologueStep, execution/line_step.cpp).
//   run to cursor  (RunToAddress) the first stop that stands.
//
// Each way of stepping is a unit that answers the same two questions after
// every stop of the board: Mine(), is this the stop it ran for (not one that
// cut it short: a failed run, an abnormal stop, a stop request, a break point
// that stops)? Done(), has it reached its end, or does it run on?
#pragma once

#include <cstdint>

#include "engine/messages.h"
#include "execution/run_words.h"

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
// Target memory pauses through the scope of execution/run_pause.h.
void RunSuspend();
void RunResume();

void RunAfterStop();
// ESC waiting in the key queue: takes it and sets the stop word to 252.
void RunPollEsc();

// Stop report: flags 1 keeps the code view mode, 0x80 skips the registers.
void RunShowStop(uint16_t flags);
void RunShowStopReason(bool clear);
// Called after each stop and from the command loop; nothing to do here.
void RunStopHook();
