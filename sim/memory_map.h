// The simulated board's memory map. Addresses wrap to 26 bits, as on the chip,
// so 0xFFFFF000 is the I/O area seen through the top mirror.
#pragma once

#include <cstdint>

namespace v850sim {

inline constexpr uint32_t kAddressMask = 0x03FFFFFF;

inline constexpr uint32_t kRomBase = 0x00000000;
inline constexpr uint32_t kRomSize = 0x00020000;
inline constexpr uint32_t kExtRamBase = 0x03E00000;
inline constexpr uint32_t kExtRamSize = 0x00080000;
inline constexpr uint32_t kIntRamBase = 0x03FFC000;
inline constexpr uint32_t kIntRamSize = 0x00003000;
inline constexpr uint32_t kIoBase = 0x03FFF000;
inline constexpr uint32_t kIoSize = 0x00001000;

// The top 32 KB of external RAM (from 0x03E78000) is the monitor's work area
// by convention: programs keep their stack below it. This monitor keeps its
// state outside target memory, so the area is plain RAM.

// Live peripheral registers; every other I/O address is plain storage.
// A free-running counter: each read returns a value one higher than the last,
// plus the instructions executed since.
inline constexpr uint32_t kIoFreeRunCounter = 0x03FFF100;
// A latch with a read side effect: writes set bits, a word read returns the
// bits and clears them.
inline constexpr uint32_t kIoLatch = 0x03FFF104;

}  // namespace v850sim
