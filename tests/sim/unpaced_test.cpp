// The served board runs unpaced: its program takes a batch of instructions
// each time the board is advanced, however little time passed, while the
// monitor's waits still follow the board's time line.
#include <gtest/gtest.h>

#include "host_side.h"

namespace v850sim {
namespace {

using testing_host::Halfwords;

constexpr uint32_t kCode = kExtRamBase;

TEST(Unpaced, AProgramRunsABatchAtEveryAdvanceAndTheMonitorKeepsItsTimes) {
    Board board;
    board.SetInstructionsPerMs(0);
    board.GetBus().Load(kCode, Halfwords({0x0585}));  // br .
    board.GetCpu().State().pc = kCode;
    for (uint8_t b : {'b', 'g'}) board.HostSends(b, 0);
    board.AdvanceTo(1);
    uint8_t ack = 0;
    ASSERT_TRUE(board.TakeOutput(1, ack));
    EXPECT_EQ(ack, kAck);
    const uint64_t first = board.GetCpu().Retired();
    EXPECT_EQ(first, kUnpacedRunInstructions) << "a microsecond runs a whole batch";
    board.AdvanceTo(2);
    EXPECT_EQ(board.GetCpu().Retired(), first + kUnpacedRunInstructions);
    board.AdvanceTo(2);
    EXPECT_EQ(board.GetCpu().Retired(), first + kUnpacedRunInstructions) << "no time, no batch";

    board.HostSends(kStopBreak, 3);
    board.AdvanceTo(3);
    uint8_t stop = 0;
    ASSERT_TRUE(board.TakeOutput(3, stop));
    EXPECT_EQ(stop, kStopBreak);
    // Half a command, then its next byte later than the monitor waits: the
    // byte starts afresh (an 0xAA echoes).
    board.HostSends('A', 10);
    board.HostSends(0xAA, 10 + kInterByteTimeoutMs * 1000 + 1);
    board.AdvanceTo(1'000'000);
    uint8_t echo = 0;
    ASSERT_TRUE(board.TakeOutput(1'000'000, echo));
    EXPECT_EQ(echo, 0xAA);
}

}  // namespace
}  // namespace v850sim
