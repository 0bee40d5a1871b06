// The instructions of external RAM, each decoded once, by address. A write to
// the memory an instruction was decoded from forgets it, so that code written
// over code that has run (a patched loop, a trap of the monitor's, a new
// download) runs as written.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "sim/decoder.h"
#include "sim/memory_map.h"

namespace v850sim {

class CodeCache {
public:
    // The longest instruction, in bytes: a write can touch one that starts this much less one below it.
    static constexpr uint32_t kLongestInstruction = 8;

    CodeCache();

    // The slot of the instruction at an even offset into external RAM.
    Decoded& Slot(uint32_t offset) { return slots_[offset >> 1]; }
    void Remember(uint32_t offset, const Decoded& decoded) {
        slots_[offset >> 1] = decoded;
        pages_[offset >> kPageShift] = 1;
    }
    // Forgets every instruction that covers a byte of [offset, offset + count).
    void Forget(uint32_t offset, uint32_t count) {
        if (count == 0) return;
        const uint32_t low = offset >= kLongestInstruction - 1 ? offset - (kLongestInstruction - 1) : 0;
        const uint32_t high = offset + count - 1;
        if (count <= kPageBytes / 2 && !pages_[low >> kPageShift] &&
            !pages_[std::min(high, kExtRamSize - 1) >> kPageShift])
            return;
        ForgetRange(low, high);
    }
    void ForgetAll() { ForgetRange(0, kExtRamSize - 1); }

private:
    static constexpr unsigned kPageShift = 8;
    static constexpr uint32_t kPageBytes = 1u << kPageShift;

    void ForgetRange(uint32_t low, uint32_t high);

    struct Free {
        void operator()(Decoded* p) const { std::free(p); }
    };
    // Zeroed pages straight from the system: a board that runs little code touches little of it.
    std::unique_ptr<Decoded[], Free> slots_;
    // 1 for each page of external RAM that may hold a decoded instruction.
    std::array<uint8_t, kExtRamSize / kPageBytes> pages_{};
};

}  // namespace v850sim
