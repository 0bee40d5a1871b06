// The board's time line on a host that may not run the board for a while.
// It follows the host's real time, except that a gap longer than
// kMaxLagStepUs counts as only that much: a board that caught up on the whole
// gap would first run its program for all of it and take the host's next byte
// only then, and on a loaded machine it would fall further behind at every
// turn (a stop asked for would not be answered for seconds). The program then
// runs slower than real time while the host is loaded, but the monitor answers
// as soon as the board runs again.
#pragma once

#include <algorithm>
#include <cstdint>

namespace v850sim {

inline constexpr uint64_t kMaxLagStepUs = 50'000;

class LagClock {
public:
    explicit LagClock(uint64_t real_us) : last_real_us_(real_us) {}
    // The board's time at the host's real time real_us.
    uint64_t At(uint64_t real_us) {
        const uint64_t step = real_us > last_real_us_ ? real_us - last_real_us_ : 0;
        last_real_us_ = std::max(last_real_us_, real_us);
        board_us_ += std::min(step, kMaxLagStepUs);
        return board_us_;
    }

private:
    uint64_t last_real_us_;
    uint64_t board_us_ = 0;
};

}  // namespace v850sim
