// Words of the run control and the system-call service that the board
// wrappers, the stop decoding and the register refresh read.
#pragma once

#include <cstdint>

// The board run state (run control) and the values the wrappers test.
extern uint16_t g_boardRunState;
inline constexpr uint16_t kRunStateStopped = 0;
inline constexpr uint16_t kRunStateSyscallResume = 3;  // running on after a served system call

// The run control's stop word: 252 once ESC asked for the stop.
inline constexpr uint16_t kStopWordEsc = 252;
extern uint16_t g_stopWord;

// The system-call entry while the system-call service is on, else 0.
extern uint32_t g_syscEntry;
