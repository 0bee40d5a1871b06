// The fault plan: reading it from text, and each fault's effect on what the
// host sees over the in-process link.
#include <gtest/gtest.h>

#include "host_side.h"
#include "platform/board_identity.h"

namespace v850sim {
namespace {

using testing_host::HostSide;

// Reads a plan that the test needs to be valid. A parse error is recorded as a failure with the
// parser's message, and the test then goes on with a default plan instead of reading an empty
// optional.
FaultPlan Plan(const char* text) {
    std::string error;
    auto plan = ParseFaultPlan(text, error);
    EXPECT_TRUE(plan) << error;
    return plan.value_or(FaultPlan{});
}

TEST(FaultPlanText, ReadsEveryKindAndRejectsBadLines) {
    const FaultPlan p = Plan(
        "drop in 3   # a comment\n"
        "corrupt out 2 0x40\nduplicate in 5\ndelay out 1 250\n\n"
        "echo-after 4\nboard-id 0x1234\nwrong-checksum\nrom-text overlong\n"
        "spurious-stop 0xFF 100\njunk 0x55 20\nignore-break\nhang-on-go\nreboot-after 7\ndie-after 9\n");
    // Only the byte faults go into the list, in the order of the text: drop, corrupt, duplicate,
    // delay. The other lines set fields of their own.
    ASSERT_EQ(p.bytes.size(), 4u);
    EXPECT_EQ(p.bytes[0].kind, ByteFault::Kind::kDrop);
    EXPECT_EQ(p.bytes[0].index, 3u);
    EXPECT_EQ(p.bytes[1].direction, Direction::kFromBoard);
    EXPECT_EQ(p.bytes[1].xor_mask, 0x40);
    EXPECT_EQ(p.bytes[3].delay_ms, 250u);
    EXPECT_EQ(p.echo_after, 4);
    EXPECT_EQ(p.board_id, 0x1234u);
    EXPECT_TRUE(p.wrong_checksum);
    EXPECT_EQ(p.rom_text, RomTextFault::kOverlong);
    EXPECT_EQ(p.spurious_stop_byte, 0xFF);
    EXPECT_EQ(p.spurious_stop_after, 100u);
    EXPECT_EQ(p.junk_byte, 0x55);
    EXPECT_TRUE(p.ignore_break && p.hang_on_go);
    EXPECT_EQ(p.reboot_after, 7u);
    EXPECT_EQ(p.die_after, 9u);
    EXPECT_EQ(Plan("drop in 010").bytes.at(0).index, 10u) << "a leading 0 is still decimal";

    for (const char* bad : {"drop sideways 1", "drop in 0", "corrupt in 1 0x100", "board-id", "spurious-stop 0x12 5",
                            "junk 0x55 0", "no-echo please", "explode",
                            // No sign, no octal, nothing that overflows.
                            "drop in -1", "reboot-after -5", "delay in 1 -250", "echo-after -1", "drop in 0x",
                            "die-after 99999999999999999999"}) {
        std::string error;
        EXPECT_FALSE(ParseFaultPlan(std::string("# first\n") + bad, error)) << bad;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

TEST(Faults, SynchronisationAndBoardChecks) {
    {
        HostSide h(Plan("echo-after 2"));
        for (int i = 0; i < 2; ++i) {
            h.Send({0xAA});
            EXPECT_TRUE(h.Silent(500));
        }
        h.Send({0xAA});
        EXPECT_EQ(h.Byte(), 0xAA);
    }
    {
        HostSide h(Plan("no-echo"));
        for (int i = 0; i < 10; ++i) h.Send({0xAA});
        EXPECT_TRUE(h.Silent());
    }
    {
        HostSide h(Plan("board-id 0xBAD"));
        h.Send({'|'});
        EXPECT_EQ(h.Word(), 0xBADu);
    }
    {
        HostSide h(Plan("wrong-checksum"));
        // The answer is ROM start, ROM end and checksum. The first two must be read off the link
        // before the third can be compared.
        h.Send({'}'});
        h.Word();
        h.Word();
        const auto expected = h.Word();
        h.Send({'~'});
        h.SendWord(kRomBase);
        h.SendWord(kRomEnd);
        // The faulty sum is one more than what '~' computes over the same range.
        EXPECT_EQ(h.Word().value_or(0) + 1, expected);
    }
}

TEST(Faults, RomTexts) {
    for (const char* text : {"rom-text unterminated", "rom-text overlong"}) {
        SCOPED_TRACE(text);
        HostSide h(Plan(text));
        h.Send({'P'});
        h.SendWord(kRomTextAddress);
        h.SendWord(kRomTextAddress + kRomTextsSize);
        const auto bytes = h.Bytes(kRomTextsSize);
        // Bytes() returns an empty vector on a time-out, and an empty vector holds no zero byte
        // either. The size check keeps a missing answer from passing as an unterminated text.
        ASSERT_EQ(bytes.size(), kRomTextsSize);
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), 0) << "no text ends within the 128 bytes";
    }
}

TEST(Faults, BytesOnTheLine) {
    {
        // Positions count from 1 in one direction. The fault strikes once: the first byte is lost
        // without an echo, the second is answered.
        HostSide h(Plan("drop in 1"));
        h.Send({0xAA});
        EXPECT_TRUE(h.Silent());
        h.Send({0xAA});
        EXPECT_EQ(h.Byte(), 0xAA);
    }
    {
        HostSide h(Plan("corrupt out 1 0x01"));
        h.Send({0xAA});
        EXPECT_EQ(h.Byte(), 0xAB);
    }
    {
        HostSide h(Plan("duplicate out 1"));
        h.Send({0xAA});
        EXPECT_EQ(h.Byte(), 0xAA);
        EXPECT_EQ(h.Byte(), 0xAA);
        EXPECT_TRUE(h.Silent());
    }
    {
        HostSide h(Plan("delay out 1 300"));
        h.Send({0xAA});
        // 250 ms pass in silence, and the next wait of up to 100 ms covers the moment the echo
        // falls due at 300 ms.
        EXPECT_TRUE(h.Silent(250));
        EXPECT_EQ(h.Byte(100), 0xAA);
        EXPECT_GE(h.clock.NowMs(), 300u);
    }
    {
        // A corrupted command byte turns 'q' into 'p', which is nothing.
        HostSide h(Plan("corrupt in 1 0x01"));
        h.Send({'q'});
        EXPECT_TRUE(h.Silent());
    }
}

TEST(Faults, RunningProgram) {
    const std::vector<uint8_t> loop = {0x85, 0x05};  // br .
    {
        HostSide h(Plan("spurious-stop 0xFF 1000"));
        h.Load(kExtRamBase, loop);
        h.Go(kExtRamBase);
        EXPECT_EQ(h.Byte(), kStopTrap);
        EXPECT_EQ(h.AfterStop(), kExtRamBase) << "a trap stop where no trap is";
    }
    {
        HostSide h(Plan("junk 0x55 100"));
        h.Load(kExtRamBase, loop);
        h.Go(kExtRamBase);
        EXPECT_EQ(h.Byte(), 0x55);
        EXPECT_EQ(h.Byte(), 0x55);
        h.link.SendBreak();
        std::optional<uint8_t> b;
        // Junk sent before the break took effect may still come first, so it is read away. Silence
        // ends the loop too, with b empty, and the comparison then fails.
        while ((b = h.Byte()) == 0x55) {}
        EXPECT_EQ(b, kStopBreak);
    }
    {
        HostSide h(Plan("ignore-break"));
        h.Load(kExtRamBase, loop);
        h.Go(kExtRamBase);
        // Both ways to stop a program are tried, the line break and the in-band byte; neither gets
        // an answer.
        h.link.SendBreak();
        h.Send({kStopBreak});
        EXPECT_TRUE(h.Silent(1500));
    }
    {
        // A single step that never stops: the trap at the successor is never reached.
        HostSide h(Plan("hang-on-go"));
        // nop, then dbtrap. The PC still at the start shows that not even the nop has run.
        h.Load(kExtRamBase, {0x00, 0x00, 0x40, 0xF8});
        h.Go(kExtRamBase);
        EXPECT_TRUE(h.Silent(3000));
        EXPECT_EQ(h.board.GetCpu().State().pc, kExtRamBase);
    }
}

TEST(Faults, RebootAndDeath) {
    {
        // The reboot strikes on the third byte: the first word of the register write is lost
        // with the monitor's state; the registers come back reset.
        HostSide h(Plan("reboot-after 3"));
        // A value other than the reset value, so that the reset shows.
        h.board.GetCpu().State().r[7] = 77;
        h.Send({0xAA});
        EXPECT_EQ(h.Byte(), 0xAA);
        h.Send({0x60, 0x00});
        EXPECT_TRUE(h.Silent());
        EXPECT_EQ(h.board.GetCpu().State().r[7], 0u);
        h.Send({0xAA});
        EXPECT_EQ(h.Byte(), 0xAA);
    }
    {
        HostSide h(Plan("die-after 2"));
        h.Send({0xAA});
        EXPECT_EQ(h.Byte(), 0xAA);
        h.Send({'P', 0x00, 0x00});
        EXPECT_TRUE(h.Silent());
        // The three bytes are half a command, which gets no answer from a live board either; so
        // the test asks the board itself whether it is dead.
        EXPECT_TRUE(h.board.Dead());
        h.board.PowerCycle();
        h.Send({0xAA});
        EXPECT_EQ(h.Byte(), 0xAA);
    }
}

}  // namespace
}  // namespace v850sim
