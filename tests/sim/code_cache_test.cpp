// Code that has run, written over: by the program itself, by the monitor's
// trap, by a new download. The board runs what memory holds now, never an
// instruction decoded from what it held before.
#include <gtest/gtest.h>

#include <vector>

#include "host_side.h"
#include "sim/cpu.h"

namespace v850sim {
namespace {

using testing_host::Halfwords;
using testing_host::HostSide;

constexpr uint32_t kCode = kExtRamBase + 0x100;

constexpr uint16_t kAdd1R9 = 0x4A41;   // add 1, r9
constexpr uint16_t kAdd2R9 = 0x4A42;   // add 2, r9
constexpr uint16_t kBrBack2 = 0xFDF5;  // br .-2
constexpr uint16_t kDebugTrap = 0xF840;

TEST(CodeCache, AProgramThatPatchesItsLoopRunsThePatch) {
    // loop: add 1, r9; st.h r11, 0[r12]; br loop -- the store writes add 2, r9 over the loop's first instruction.
    Bus bus;
    bus.Load(kCode, Halfwords({kAdd1R9, 0x5F6C, 0x0000, 0xFDD5}));
    Cpu cpu(bus);
    cpu.State().pc = kCode;
    cpu.State().r[11] = kAdd2R9;
    cpu.State().r[12] = kCode;
    ASSERT_EQ(cpu.Run(3), CpuEvent::kBudgetSpent);
    EXPECT_EQ(cpu.State().r[9], 1u);
    EXPECT_EQ(cpu.State().pc, kCode);
    ASSERT_EQ(cpu.Run(3 * 10), CpuEvent::kBudgetSpent);
    EXPECT_EQ(cpu.State().r[9], 1u + 2 * 10);
}

TEST(CodeCache, WritesOfTheHostReachCodeThatHasRun) {
    struct Case {
        const char* name;
        // Writes through the monitor over the loop at kCode after it has run.
        void (*write)(HostSide&);
        uint32_t stop_pc;
        uint32_t r9;
    };
    const Case cases[] = {
        {"a break trap",
         [](HostSide& h) {
             h.Send({'D'});
             h.SendWord(kCode + 2);
             h.Send({uint8_t(kDebugTrap), uint8_t(kDebugTrap >> 8)});
         },
         kCode + 2, 1},
        {"a download",
         [](HostSide& h) {
             const std::vector<uint8_t> code = Halfwords({kAdd2R9, kAdd2R9, kDebugTrap});
             h.Send({'Q'});
             h.SendWord(kCode);
             h.SendWord(kCode + uint32_t(code.size()));
             for (uint8_t b : code) h.Send({b});
         },
         kCode + 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostSide h;
        h.Load(kCode, Halfwords({kAdd1R9, kBrBack2}));
        h.Go(kCode);
        EXPECT_TRUE(h.Silent(50));
        h.Send({kStopBreak});
        ASSERT_EQ(h.Byte(), kStopBreak);
        h.AfterStop();
        ASSERT_GT(h.board.GetCpu().State().r[9], 0u) << "the loop has run";
        c.write(h);
        h.ExpectAck();
        h.board.GetCpu().State().r[9] = 0;
        h.Go(kCode);
        EXPECT_EQ(h.Byte(), kStopTrap);
        EXPECT_EQ(h.AfterStop(), c.stop_pc);
        EXPECT_EQ(h.board.GetCpu().State().r[9], c.r9);
    }
}

}  // namespace
}  // namespace v850sim
