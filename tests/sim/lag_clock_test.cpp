// The pty board's time line: real time, but a long gap in which the host did
// not run the board counts only as one bounded step.
#include <gtest/gtest.h>

#include <vector>

#include "sim/lag_clock.h"

namespace {

using v850sim::kMaxLagStepUs;
using v850sim::LagClock;

TEST(LagClock, FollowsRealTimeAndBoundsAGap) {
    const struct {
        const char* what;
        std::vector<uint64_t> real;   // the host's real times, after a start at 1000
        std::vector<uint64_t> board;  // the board's times then
    } cases[] = {
        {"short steps are real time", {1000, 1500, 6500, 21500}, {0, 500, 5500, 20500}},
        {"a step of the bound itself counts whole", {1000 + kMaxLagStepUs}, {kMaxLagStepUs}},
        // A host that did not run the board for three seconds: the board
        // runs on from where it was instead of running the program for them first.
        {"a long gap counts as the bound",
         {2000, 3'002'000, 3'003'000},
         {1000, 1000 + kMaxLagStepUs, 2000 + kMaxLagStepUs}},
        {"a clock read twice stands still", {5000, 5000}, {4000, 4000}},
        {"an earlier reading does not turn time back", {9000, 8000, 9500}, {8000, 8000, 8500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LagClock clock(1000);
        std::vector<uint64_t> board;
        for (const uint64_t real : c.real) board.push_back(clock.At(real));
        EXPECT_EQ(board, c.board);
    }
}

}  // namespace
