// The identifier the monitor reports for the one supported board type. The
// host refuses any other; the simulated board reports this one.
#pragma once

#include <cstdint>

inline constexpr uint32_t kExpectedBoardIdentifier = 0x0850E1A1;
