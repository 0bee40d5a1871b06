// The engine's work for the list windows' deferred events: inspect an
// expression (0x8100), add a watch (0x8101), a break-point operation
// (0x8300) and show a backtrace frame in the code pane (0x8400).
#pragma once

#include <cstdint>

// Operations of event 0x8300 (the argument word's top bits); the low byte is
// the break-point row, 1 for the first user break point.
enum BreakOperation : uint16_t {
    kBreakToggle = 0,
    kBreakUpdateOnly = 0x2000,  // the low bits go back with request 7 (1: show the list's end)
    kBreakDelete = 0x4000,
    kBreakDeleteAll = 0x8000,
};
inline constexpr uint32_t kBreakOperationMask = 0xF000;
inline constexpr uint32_t kBreakRowMask = 0x00FF;

// Installs the handlers of the four events.
void ExeInstallGuiEvents();

// The event's work, also for tests: the argument as event 0x8300 reads it
// from param1.
void ExeBreakOperation(uint32_t argument);
// The backtrace row (as the backtrace window's entries hold it) in the code pane.
void ExeShowBacktraceRow(const char* row);
