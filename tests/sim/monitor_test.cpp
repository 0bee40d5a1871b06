// The monitor's answer to every command, its idle and resynchronisation rules
// and the stop bytes, over the in-process link on virtual time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>
#include <vector>

#include "host_side.h"
#include "platform/board_identity.h"
#include "sim/elf_image.h"

namespace v850sim {
namespace {

using testing_host::Halfwords;
using testing_host::HostSide;

constexpr uint32_t kCode = kExtRamBase;

TEST(Monitor, SynchronisationIdleBytesAndIdentity) {
    HostSide h;
    h.Send({0x00, 0x00, 'x', 0x7F});
    EXPECT_TRUE(h.Silent());
    h.Send({0xAA});
    EXPECT_EQ(h.Byte(), 0xAA);
    // The answer is two words without an acknowledge. An unread rest would break the silence
    // checked after '{'.
    h.Send({'|'});
    EXPECT_EQ(h.Word(), kExpectedBoardIdentifier);
    EXPECT_EQ(h.Word(), kRomTextAddress);
    h.Send({'{'});
    EXPECT_TRUE(h.Silent());
}

TEST(Monitor, RomChecksumAndTexts) {
    HostSide h;
    h.Send({'}'});
    EXPECT_EQ(h.Word(), kRomBase);
    EXPECT_EQ(h.Word(), kRomEnd);
    const auto expected = h.Word();
    // The checksum adds up bytes. The texts alone give the sum of the whole ROM because the rest
    // of it, including the terminators, adds nothing.
    uint32_t sum = 0;
    for (const char* t : {kRomText1, kRomText2, kRomText3})
        for (const char* c = t; *c; ++c) sum += uint8_t(*c);
    EXPECT_EQ(expected, sum);
    h.Send({'~'});
    h.SendWord(kRomBase);
    h.SendWord(kRomEnd);
    EXPECT_EQ(h.Word(), expected);
    // With '~' the end address is part of the range: start equal to end still sums one byte, the
    // first character. The end of 'P' below is exclusive.
    h.Send({'~'});
    h.SendWord(kRomTextAddress);
    h.SendWord(kRomTextAddress);
    EXPECT_EQ(h.Word(), uint32_t(kRomText1[0]));

    h.Send({'P'});
    h.SendWord(kRomTextAddress);
    h.SendWord(kRomTextAddress + kRomTextsSize);
    const auto texts = h.Bytes(kRomTextsSize);
    h.ExpectAck();
    ASSERT_EQ(texts.size(), kRomTextsSize);
    const char* p = reinterpret_cast<const char*>(texts.data());
    EXPECT_STREQ(p, kRomText1);
    p += std::strlen(p) + 1;
    EXPECT_STREQ(p, kRomText2);
    p += std::strlen(p) + 1;
    EXPECT_STREQ(p, kRomText3);
}

TEST(Monitor, BlockAndSingleMemoryAccess) {
    HostSide h;
    const uint32_t a = kExtRamBase + 0x100;
    h.Send({'Q'});
    h.SendWord(a);
    h.SendWord(a + 6);
    h.Send({1, 2, 3, 4, 5, 6});
    h.ExpectAck();
    h.Send({'P'});
    h.SendWord(a);
    h.SendWord(a + 6);
    EXPECT_EQ(h.Bytes(6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    h.ExpectAck();

    h.Send({'A'});
    h.SendWord(a + 2);
    EXPECT_EQ(h.Bytes(2), (std::vector<uint8_t>{3, 4}));
    h.ExpectAck();
    // 'B' reads a little-endian word. a + 3 is rounded down to a, so the bytes 1, 2, 3, 4 come
    // back as 0x04030201.
    h.Send({'B'});
    h.SendWord(a + 3);  // the monitor aligns as the host does
    EXPECT_EQ(h.Word(), 0x04030201u);
    h.ExpectAck();

    h.Send({'C'});
    h.SendWord(a + 1);
    h.Send({0xAB});
    h.ExpectAck();
    h.Send({'D'});
    h.SendWord(a + 2);
    h.Send({0xCD, 0xEF});
    h.ExpectAck();
    h.Send({'E'});
    h.SendWord(a + 4);
    h.SendWord(0x11223344);
    h.ExpectAck();
    h.Send({'P'});
    h.SendWord(a);
    h.SendWord(a + 8);
    EXPECT_EQ(h.Bytes(8), (std::vector<uint8_t>{1, 0xAB, 0xCD, 0xEF, 0x44, 0x33, 0x22, 0x11}));
    h.ExpectAck();

    // ROM ignores writes, unmapped memory reads all ones, the top mirror wraps.
    h.Send({'E'});
    h.SendWord(0x100);
    h.SendWord(0x12345678);
    h.ExpectAck();
    h.Send({'B'});
    h.SendWord(0x100);
    EXPECT_EQ(h.Word(), 0u);
    h.ExpectAck();
    h.Send({'B'});
    h.SendWord(0x01000000);
    EXPECT_EQ(h.Word(), 0xFFFFFFFFu);
    h.ExpectAck();
    // The address space has 26 bits. 0xFC000000 sets just the six bits above them, so this reads
    // the word written at a + 4.
    h.Send({'B'});
    h.SendWord(0xFC000000 + a + 4);
    EXPECT_EQ(h.Word(), 0x11223344u);
    h.ExpectAck();
}

TEST(Monitor, IoAccessWithExactWidthsAndLiveRegisters) {
    HostSide h;
    const uint32_t plain = 0xFFFFF010;  // the I/O area through the top mirror
    // 'K' writes a word, which lies in memory as D4 C3 B2 A1. The byte at offset 1 is therefore
    // 0xC3 and the halfword at offset 2 is B2 A1.
    h.Send({'K'});
    h.SendWord(plain);
    h.SendWord(0xA1B2C3D4);
    h.ExpectAck();
    h.Send({'F'});
    h.SendWord(plain + 1);
    EXPECT_EQ(h.Byte(), 0xC3);
    h.ExpectAck();
    h.Send({'G'});
    h.SendWord(plain + 2);
    EXPECT_EQ(h.Bytes(2), (std::vector<uint8_t>{0xB2, 0xA1}));
    h.ExpectAck();
    h.Send({'I'});
    h.SendWord(plain);
    h.Send({0x55});
    h.ExpectAck();
    h.Send({'J'});
    h.SendWord(plain + 2);
    h.Send({0x66, 0x77});
    h.ExpectAck();
    // Bytes 0, 2 and 3 have been written over and byte 1 has not: 55 C3 66 77, read as 0x7766C355.
    // The C3 survives only if the byte write touches no neighbour.
    h.Send({'H'});
    h.SendWord(plain);
    EXPECT_EQ(h.Word(), 0x7766C355u);
    h.ExpectAck();

    h.Send({'H'});
    h.SendWord(kIoFreeRunCounter);
    const auto first = h.Word();
    h.ExpectAck();
    h.Send({'H'});
    h.SendWord(kIoFreeRunCounter);
    EXPECT_NE(h.Word(), first);
    h.ExpectAck();

    h.Send({'K'});
    h.SendWord(kIoLatch);
    h.SendWord(0x81);
    h.ExpectAck();
    // Reading the latch clears it: one write, then 0x81 from the first read and 0 from the second.
    for (uint32_t expected : {0x81u, 0u}) {
        h.Send({'H'});
        h.SendWord(kIoLatch);
        EXPECT_EQ(h.Word(), expected);
        h.ExpectAck();
    }
}

// A fill answers with one non-zero byte for each full 0x10000 bytes and a zero at the end, so
// 0x30000 bytes give three and 16 bytes give none.
TEST(Monitor, FillsAcknowledgeProgressThenZero) {
    struct Case {
        uint8_t command;
        uint32_t start, end, value;
        std::vector<uint8_t> expected_head;
        size_t progress;
    };
    const Case cases[] = {
        {'R', kExtRamBase, kExtRamBase + 0x30000, 0x5A, {0x5A, 0x5A, 0x5A, 0x5A}, 3},
        {'S', kExtRamBase + 1, kExtRamBase + 0x11, 0xBEEF, {0xEF, 0xBE, 0xEF, 0xBE}, 0},
        {'T', kExtRamBase, kExtRamBase + 0x20000, 0x12345678, {0x78, 0x56, 0x34, 0x12}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        HostSide h;
        h.Send({c.command});
        h.SendWord(c.start);
        h.SendWord(c.end);
        h.SendWord(c.value);
        size_t progress = 0;
        std::optional<uint8_t> ack;
        while ((ack = h.Byte(15000)) && *ack != 0) ++progress;
        EXPECT_EQ(ack, std::optional<uint8_t>(0));
        EXPECT_EQ(progress, c.progress);
        h.Send({'P'});
        // The halfword fill was given an odd start address. It is rounded down, so the read starts
        // at the aligned address and finds EF BE from there on.
        h.SendWord(c.start & ~3u);
        h.SendWord((c.start & ~3u) + 4);
        EXPECT_EQ(h.Bytes(4), c.expected_head);
        h.ExpectAck();
        EXPECT_EQ(h.board.GetBus().Peek(c.end), 0) << "the end is exclusive";
    }
}

TEST(Monitor, RegisterExchange) {
    HostSide h;
    // 0x60 takes r0 to r31 and then the PC. The value for r0 is dropped, as that register is fixed
    // at zero, and bit 0 of the PC is cleared: 0x11 becomes 0x10.
    h.Send({0x60});
    for (uint32_t i = 0; i < 32; ++i) h.SendWord(0x1000 + i);
    h.SendWord(kCode + 0x11);
    h.ExpectAck();
    const CpuState& s = h.board.GetCpu().State();
    EXPECT_EQ(s.r[0], 0u);
    EXPECT_EQ(s.r[31], 0x101Fu);
    EXPECT_EQ(s.pc, kCode + 0x10);

    h.Send({'q'});
    const auto regs = h.Bytes(33 * 4);
    h.ExpectAck();
    ASSERT_EQ(regs.size(), 33u * 4);
    EXPECT_EQ(regs[0], 0);
    EXPECT_EQ(regs[4 * 5], 0x05);

    // 'a' does not write ECR, so the test sets it directly to see that the value survives and that
    // 'r' reports it.
    h.board.GetCpu().State().sr[kEcr] = 0x45;
    h.Send({'a'});
    // Nine words for the twelve that 'r' returns, in the same order without the three unwritten
    // ones. The fifth, 0x104, goes to PSW and comes back as 0x04, so bit 8 is not kept.
    for (uint32_t i = 0; i < 9; ++i) h.SendWord(0x100 + i);
    h.ExpectAck();
    h.Send({'r'});
    std::vector<uint32_t> sys;
    for (int i = 0; i < 12; ++i) sys.push_back(h.Word().value_or(0xDEAD));
    h.ExpectAck();
    // EIPC EIPSW FEPC FEPSW ECR PSW CTPC CTPSW DBPC DBPSW CTBP 21; ECR, DBPC and DBPSW are not written.
    EXPECT_EQ(sys, (std::vector<uint32_t>{0x100, 0x101, 0x102, 0x103, 0x45, 0x04, 0x105, 0x106, 0, 0, 0x107, 0x108}));
}

TEST(Monitor, StopBytesAndReportedPc) {
    // One program, the stop byte it must cause and the PC the host then reads. A debug trap and a
    // reserved instruction report their own address, a TRAP the address behind it: a nop of 2
    // bytes and a TRAP of 4 give kCode + 6.
    struct Case {
        const char* name;
        std::vector<uint8_t> code;
        uint8_t stop;
        uint32_t pc;
    };
    const Case cases[] = {
        // nop; nop; dbtrap
        {"debug trap", Halfwords({0x0000, 0x0000, 0xF840}), kStopTrap, kCode + 4},
        {"started on a trap", Halfwords({0xF840}), kStopTrap, kCode},
        // nop; trap 5 -> the monitor takes the vector; the restart address is behind the TRAP
        {"trap", Halfwords({0x0000, 0x07E5, 0x0100, 0x0000}), kStopException, kCode + 6},
        // nop; mov r8, r0 (reserved)
        {"reserved", Halfwords({0x0000, 0x0008}), kStopIllegal, kCode + 2},
        // jmp [r0] to the reset vector
        {"jump into ROM", Halfwords({0x0060}), kStopException, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostSide h;
        h.Load(kCode, c.code);
        h.Go(kCode);
        EXPECT_EQ(h.Byte(), c.stop);
        EXPECT_EQ(h.AfterStop(), c.pc);
        // PC 0 marks the jump to the reset vector, which executes no TRAP, so ECR is checked here
        // for the TRAP case alone. 0x45 is 0x40 plus trap number 5.
        if (c.stop == kStopException && c.pc != 0) {
            EXPECT_EQ(h.board.GetCpu().State().sr[kEcr], 0x45u);
        }
        if (c.stop == kStopIllegal) {
            EXPECT_EQ(h.board.GetCpu().State().sr[kEcr], kEcrIllegalOpcode);
        }
    }
    // An illegal opcode after a trap: ECR holds the new code, not the trap's.
    HostSide h;
    h.Load(kCode, Halfwords({0x07E5, 0x0100, 0x0000, 0x0008}));
    h.Go(kCode);
    EXPECT_EQ(h.Byte(), kStopException);
    // Completes the exchange after the stop before the next start. That start is at kCode + 4,
    // behind the TRAP, and runs the nop into the reserved instruction.
    h.AfterStop();
    h.Go(kCode + 4);
    EXPECT_EQ(h.Byte(), kStopIllegal);
    h.AfterStop();
    EXPECT_EQ(h.board.GetCpu().State().sr[kEcr], kEcrIllegalOpcode);
}

TEST(Monitor, BreakStopsARunningProgramAndAHalt) {
    // br . (a loop), and halt
    for (const bool in_band : {false, true}) {
        SCOPED_TRACE(in_band);
        HostSide h;
        h.Load(kCode, Halfwords({0x0000, 0x0585}));
        h.Go(kCode);
        EXPECT_TRUE(h.Silent(2000));
        if (in_band)
            h.Send({kStopBreak});
        else
            h.link.SendBreak();
        EXPECT_EQ(h.Byte(), kStopBreak);
        EXPECT_EQ(h.AfterStop(), kCode + 2);
    }
    HostSide h;
    // The halt takes 4 bytes. A break during it reports the address behind it, so a program
    // continued from there goes on after the halt.
    h.Load(kCode, Halfwords({0x07E0, 0x0120, 0x0000}));
    h.Go(kCode);
    EXPECT_TRUE(h.Silent(3000));
    h.link.SendBreak();
    EXPECT_EQ(h.Byte(), kStopBreak);
    EXPECT_EQ(h.AfterStop(), kCode + 4);
}

TEST(Monitor, BraceStopsQuietlyAndIdleBytesWhileRunningAreIgnored) {
    HostSide h;
    h.Load(kCode, Halfwords({0x0585}));
    h.Go(kCode);
    h.Send({0xAA, 'q', 0x00});
    EXPECT_TRUE(h.Silent());
    h.Send({'{'});
    EXPECT_TRUE(h.Silent());
    // The running program left 0xAA unanswered above. The echo now shows that '{' has brought the
    // monitor back to its idle state.
    h.Send({0xAA});
    EXPECT_EQ(h.Byte(), 0xAA);
}

TEST(Monitor, HalfCommandIsAbandonedAfterInterByteTimeOut) {
    HostSide h;
    h.Send({'P', 0x00, 0x00, 0xE0});
    h.Send({0xAA});  // in time: taken as the fourth address byte
    EXPECT_TRUE(h.Silent(kInterByteTimeoutMs / 2));
    h.clock.SleepMs(kInterByteTimeoutMs + 1);
    h.Send({0xAA});  // late: the half command is dropped and this is a new command
    EXPECT_EQ(h.Byte(), 0xAA);
    h.Send({'|'});
    EXPECT_EQ(h.Word(), kExpectedBoardIdentifier);
}

TEST(Monitor, TimeOutsCostVirtualTimeOnly) {
    HostSide h;
    const auto start = std::chrono::steady_clock::now();
    uint8_t b;
    EXPECT_EQ(h.link.GetChar(b, 15000), kLinkErrorTimeout);
    EXPECT_EQ(h.clock.NowMs(), 15000u);
    // A wait on real time would have taken the whole 15 s; the bound is no
    // tighter, so that a loaded machine does not fail it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(15000));
}

TEST(Monitor, PacingTakesTenBitsPerByte) {
    HostSide h;
    h.link.SetBaud(9600);
    // One command byte, 132 register bytes and one acknowledge make 134 bytes; 1340 bits take
    // 139.6 ms. The limits leave room for rounding to whole milliseconds.
    h.Send({'q'});
    EXPECT_EQ(h.Bytes(33 * 4).size(), 132u);
    h.ExpectAck();
    // 134 bytes of 10 bits at 9600 bit/s: about 140 ms.
    EXPECT_GE(h.clock.NowMs(), 139u);
    EXPECT_LE(h.clock.NowMs(), 142u);
}

TEST(Monitor, RunsARealProgramToItsEnd) {
    HostSide h;
    std::string error;
    const auto entry = LoadElf(std::string(VELDRAN_TEST_DATA) + "/sim/build/demo-O0.elf", h.board.GetBus(), error);
    ASSERT_TRUE(entry) << error;
    h.Go(*entry);
    // The program does not stop by itself: it ends in a loop, so silence is expected and a break
    // is needed to get the monitor back. The two addresses below belong to this build of the ELF
    // file and must follow it when it is rebuilt.
    EXPECT_TRUE(h.Silent(2000));
    h.link.SendBreak();
    EXPECT_EQ(h.Byte(), kStopBreak);
    EXPECT_EQ(h.AfterStop(), 0x03E00038u);  // exit_loop
    h.Send({'B'});
    h.SendWord(0x03E00668);  // result
    EXPECT_EQ(h.Word(), 5550292u);
    h.ExpectAck();
}

}  // namespace
}  // namespace v850sim

namespace v850sim {
namespace {

// The isr program installs TRAP handlers at 0x40 and 0x50. The reference
// simulator has RAM there, so they run (result 2185); the board's vectors are
// ROM, the writes are dropped, the program sees that and skips its TRAPs.
TEST(Monitor, VectorsAreRomOnTheBoardUnlikeTheReferenceSimulator) {
    const std::string elf = std::string(VELDRAN_TEST_DATA) + "/sim/build/isr-O0.elf";
    constexpr uint32_t kExitLoop = 0x03E00038, kResult = 0x03E00584;
    std::string error;

    HostSide h;
    const auto entry = LoadElf(elf, h.board.GetBus(), error);
    ASSERT_TRUE(entry) << error;
    h.Go(*entry);
    EXPECT_TRUE(h.Silent(2000));
    h.link.SendBreak();
    EXPECT_EQ(h.Byte(), kStopBreak);
    EXPECT_EQ(h.AfterStop(), kExitLoop);
    h.Send({'B'});
    h.SendWord(kResult);
    EXPECT_EQ(h.Word(), 84u);
    h.ExpectAck();

    Bus bus;
    // Must come before the program runs, or its handlers would not get into the vectors and the
    // result would be 84 again.
    bus.SetRomWritable(true);
    Cpu cpu(bus);
    cpu.State().pc = *LoadElf(elf, bus, error);
    // Single steps, so that the run ends right at the exit loop. The count bounds a program that
    // does not get there; the result then tells.
    for (int i = 0; i < 100000 && cpu.State().pc != kExitLoop; ++i) cpu.Run(1);
    EXPECT_EQ(bus.Read32(kResult), 2185u);
}

}  // namespace
}  // namespace v850sim

namespace v850sim {
namespace {

// Files that once made the loader ask for gigabytes or loop: each is refused.
TEST(ElfImage, BadHeadersAreRefusedWithoutAllocatingOrLooping) {
    // An ELF header and one program header, patched per case.
    const auto build = [](uint16_t phentsize, uint16_t phnum, uint32_t filesz, uint32_t memsz) {
        std::vector<uint8_t> f(84, 0);
        const uint8_t ident[] = {0x7F, 'E', 'L', 'F', 1, 1};
        std::copy(std::begin(ident), std::end(ident), f.begin());
        const auto put16 = [&](size_t at, uint16_t v) { f[at] = uint8_t(v), f[at + 1] = uint8_t(v >> 8); };
        const auto put32 = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) f[at + i] = uint8_t(v >> (8 * i));
        };
        put32(0x1C, 52);  // program headers right after the ELF header
        put16(0x2A, phentsize);
        put16(0x2C, phnum);
        put32(52, 1);  // PT_LOAD
        put32(52 + 4, 0);
        put32(52 + 12, 0x03E00000);
        put32(52 + 16, filesz);
        put32(52 + 20, memsz);
        return f;
    };
    // The second case stays on one header, since each step to the next is 0 bytes: 65535 rounds of
    // 0x10000 bytes come to nearly 4 GB. The third asks for one byte more than the 26-bit address
    // space holds.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"a segment of 4 GB in memory", build(32, 1, 0, 0xFFFFFFF0u)},
        {"header size 0 with many headers", build(0, 0xFFFF, 0, 0x10000)},
        {"a segment larger than the address space", build(32, 1, 0, (1u << 26) + 1)},
    };
    // The process number keeps tests that run at the same time from sharing the file.
    const std::string path = ::testing::TempDir() + "/bad_" + std::to_string(getpid()) + ".elf";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stream is a temporary: it closes the file at the end of this statement, so the
        // loader finds it complete. Opening it again cuts off the previous case.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.file.data()), std::streamsize(c.file.size()));
        Bus bus;
        std::string error;
        EXPECT_FALSE(LoadElf(path, bus, error));
        EXPECT_FALSE(error.empty());
    }
    std::remove(path.c_str());
}

}  // namespace
}  // namespace v850sim
