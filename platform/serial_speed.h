// The serial speeds the link knows, as the start-up options and the link's own
// option parser both read them: a code 0 to 3, a rate in units of 100 bit/s,
// or a rate in bit/s.
#pragma once

#include <cstdint>

// The rate in units of 100 bit/s, or 0 when the value names no speed of the link.
constexpr uint32_t SerialSpeedWord(uint64_t value) {
    switch (value) {
        case 0: return 96;
        case 1: return 192;
        case 2: return 384;
        case 3: return 1152;
        case 96:
        case 192:
        case 384:
        case 576:
        case 768:
        case 1152: return static_cast<uint32_t>(value);
        case 9600:
        case 19200:
        case 38400:
        case 57600:
        case 76800:
        case 115200: return static_cast<uint32_t>(value / 100);
        default: return 0;
    }
}
