// How plain numbers and unit letters are read from a command line.
#pragma once

#include <cstdint>

// Number radix for plain numbers: 16 at start, 10 or 16 through `N`. Written
// by the `N` command, by the windows' radix requests and the frame's layout,
// and held at a fixed radix for their length by routines that read numbers
// in one (option and configuration texts, decimal scans).
extern std::uint16_t g_numberRadix;
// Unit letter read behind a command word: 'B', 'W', 'D', 'L' or 'S'; 'B' when
// none. Written by EngReadUnit and by the memory and code-listing commands
// that choose a unit of their own.
extern std::uint16_t g_unitLetter;
