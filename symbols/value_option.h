// OPTION: the option the command line sets, how names in expressions and
// listings compare.
#pragma once

#include <cstdint>

// The display-option word: its low 4 bits the execution mode 0 to 2 (the
// option dialog's), bit 7 and bit 6 display switches; 64 at start. Written
// by the option dialog.
extern std::uint16_t g_displayOptions;
inline constexpr std::uint16_t kDisplayOptionsAtStart = 64;
inline constexpr std::uint16_t kExecutionModeMask = 0x000F;

// OPTION ON|OFF: symbol names compare exactly (ON) or ignoring case (OFF).
void EngCmdOption();
