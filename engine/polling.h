// The engine's polls of the window side: the only places where the engine
// yields while it works, throttled so the window side stays live during runs.
#pragma once

#include <cstdint>

// The engine's copies of the window side's key words. Written by EngPollGui and
// by the key journal's replay; the key readers take them back to 0, and a
// board's system call turns a Break into Esc.
extern uint8_t g_keyChar;
extern uint8_t g_keyNumber;
extern uint8_t g_keyShift;

// Window-side strings the watchdog leaves in the error word.

// The history window's wait for trace data (`HistoryWait`): 1 while it waits,
// 2 once data has come, when the next idle poll has it refreshed (request 27).
// Written by the history window and the trace commands, cleared by the poll.
enum HistoryWait : uint16_t { kHistoryWaitNone = 0, kHistoryWaiting = 1, kHistoryWaitArrived = 2 };
extern uint16_t g_historyWait;

// One poll: state word := reason (1 waiting for input, 9 busy), yield, take
// the key input unless a key taken before is still unread. Returns 1 when a
// character, key code or window event waits.
int EngPollGui(uint16_t reason);
// Before a key wait: the first throttled poll comes 300 ms from now.
void EngStartKeyPoll();
// Polls at most every 100 ms; otherwise answers the last result without yielding.
int EngPollGuiThrottled();

// The run watchdog, checked while waiting for a stop that was asked for: a
// target that does not stop within the interval is reported, and reset when
// it still runs after the user saw the report.
void EngRestartWatchdog();
void EngSetWatchdog(uint32_t ms);
// 1 when the watchdog fired.
int EngPollWatchdog();

// Sleeps; the engine's form takes a 16-bit count.
void EngSleep(uint16_t ms);
