// The target run state: the engine's word that run control keeps and the
// engine, the evaluator and every face read.
#pragma once

#include <cstdint>

enum RunState : std::uint16_t {
    kRunStopped = 0,
    kRunFree = 1,         // running freely in the background
    kRunStopPending = 2,  // stopped during a free run, report pending
    kRunPaused = 4,       // paused for an engine access
    kRunResuming = 8,
    kRunFreeGo = 0x80,  // marks a free run started by G without a break address
};

// RunState bits; 0 while stopped. Written by run control (execution/) and by
// the target's re-initialisation.
extern std::uint16_t g_targetRunState;
