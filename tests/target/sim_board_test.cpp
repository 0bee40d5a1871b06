// The board API against the simulated board on an in-process link and a
// virtual clock: the step planner for every control-transfer form, the
// board's faults, and a board lost and reached again.
#include "link_fixture.h"
#include "sim/inprocess_link.h"
#include "target/board_api.h"
#include "target/monitor_protocol.h"
#include "target/soft_breaks.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace {

constexpr uint32_t kCode = 0x03E01000;
constexpr uint32_t kData = 0x03E10000;
constexpr uint32_t kStack = 0x03E70000;

// Joins the board API to a simulated board. The Nbx calls travel over link_ as a debugger's would,
// while Code, Word and GetBus reach the board's memory directly, so a test can prepare memory and
// check it without relying on the link it is testing.
class SimBoard : public LinkTest {
protected:
    // Replaces board and link together, so a test may call it again for each fault plan. The old
    // link goes first because it was built on the board that the next line destroys. The API must
    // then be pointed at the new link, and the caller has to open the connection anew.
    void Start(v850sim::FaultPlan plan = {}) {
        link_.reset();
        board_ = std::make_unique<v850sim::Board>(std::move(plan));
        link_ = std::make_unique<v850sim::InProcessLink>(*board_, clock);
        LvdResetState(link_.get(), &clock);
    }
    void SetUp() override {
        LinkTest::SetUp();
        Start();
    }
    // The API is turned back to the fixture's scripted monitor before the link is destroyed, so
    // that it does not keep a pointer to a link that is gone.
    void TearDown() override {
        LvdResetState(&mon, &clock);
        link_.reset();
        LinkTest::TearDown();
    }
    // Opens the board as the program does at start: open, then the first initialisation.
    int Open() {
        NbxOpenRecord record{0};
        // NbxOpen answers 0 for a failure and puts the reason in the record, the reverse of the
        // other calls, where 0 is success. This helper gives 0 for success and an error code
        // otherwise.
        if (NbxOpen(record) == 0) return record.error_code;
        return NbxInit(1);
    }
    // Halfwords are stored low byte first: 0x0585 becomes 85 05 in memory. The API does not see
    // this write, so anything it has cached for these addresses is not refreshed by it.
    void Code(std::initializer_list<uint16_t> halfwords, uint32_t at = kCode) {
        std::vector<uint8_t> bytes;
        for (uint16_t h : halfwords) bytes.insert(bytes.end(), {uint8_t(h), uint8_t(h >> 8)});
        board_->GetBus().Load(at, bytes);
    }
    void Word(uint32_t at, uint32_t value) {
        const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
        board_->GetBus().Load(at, bytes);
    }
    // The assertion ends only this helper, not the test that called it; a failed write is reported
    // and the test goes on.
    static void Reg(uint32_t slot, uint32_t value) { ASSERT_EQ(NbxSetReg(1, slot, value), 0); }
    static uint32_t Reg(uint32_t slot) {
        uint32_t value = 0;
        EXPECT_EQ(NbxGetReg(1, slot, value), 0);
        return value;
    }
    // Lets the program run until its stop has been seen, for at most 100 ms.
    void WaitForStop() {
        uint16_t info = kInfoRunning;
        // The bound keeps a program that never stops from hanging the test; the check after the
        // loop then fails instead.
        for (int i = 0; i < 100 && info == kInfoRunning; ++i) {
            clock.SleepMs(1);
            NbxInfo(1, info);
        }
        EXPECT_EQ(info, kInfoStopped);
    }
    // A board with these faults runs a branch to itself.
    void RunLoopOn(v850sim::FaultPlan plan) {
        // The board from SetUp is discarded here, since a fault plan is given at construction.
        Start(std::move(plan));
        ASSERT_EQ(Open(), 0);
        // BR with displacement 0: the pc stays at kCode however long the program runs, so a later
        // stop has a known address.
        Code({0x0585});
        Reg(kSlotPc, kCode);
        EXPECT_EQ(NbxRun(1), 0);
    }
    static uint32_t Status() {
        uint32_t status = 0;
        EXPECT_EQ(NbxGetBreakStatus(1, status), 0);
        return status;
    }

    // Declared before link_, so that it is destroyed after the link that uses it.
    std::unique_ptr<v850sim::Board> board_;
    std::unique_ptr<v850sim::InProcessLink> link_;
};

TEST_F(SimBoard, OpensChecksAndReadsTheRomInformation) {
    ASSERT_EQ(Open(), 0);
    // The buffer carries the command in and the answer out, so it must have room for the longer of
    // the two.
    char text[128] = "\r";
    NbxCommand(1, text);
    EXPECT_STREQ(text, "V850E/MS1 simulated board\nROM: v850sim monitor 1.0 (virtual)\n");
    EXPECT_EQ(NbxReset(1), 0);
    EXPECT_EQ(Reg(kSlotPc), kResetPc);
    EXPECT_EQ(Reg(3), kResetSp);
}

// One instruction at kCode, the registers it needs, where the step must end.
struct StepCase {
    const char* name;
    std::vector<uint16_t> code;
    std::vector<std::pair<uint32_t, uint32_t>> regs;   // slot, value
    std::vector<std::pair<uint32_t, uint32_t>> words;  // memory words
    // Must be worked out by hand from the instruction set, not taken from the planner, or the test
    // would only compare the planner with itself.
    uint32_t successor;
    uint32_t status;
};

// Each case loads one instruction, steps it and compares the pc and the stop status. A planner
// that foresees the wrong successor puts its trap where the program does not pass, so the step
// ends elsewhere or not at all.
TEST_F(SimBoard, StepPlannerAgreesWithTheBoardForEveryControlTransfer) {
    constexpr uint32_t psw = kSlotSystem + kPsw;
    // The Z flag is bit 0 of the PSW.
    const uint32_t z = 0x1;
    // Some successors worked out: SWITCH with r5 = 2 reads the halfword at kCode + 2 + 2 * 2,
    // which is 0x0010, and doubles it to 0x20 from the table's start. CALLT 3 reads the halfword
    // at CTBP + 6, the upper half of the word stored at kData + 4, hence 0x0124. JMP clears bit 0,
    // so 0x301 becomes 0x300. In the RETI rows, PSW 0xC0 has both NP and EP set and EP wins,
    // giving EIPC; 0x80 has NP alone and gives FEPC.
    const StepCase cases[] = {
        {"BZ taken", {0x0D82}, {{psw, z}}, {}, kCode + 0x10, kStopStepEnd},
        {"BZ not taken", {0x0D82}, {{psw, 0}}, {}, kCode + 2, kStopStepEnd},
        {"BR backwards", {0xFDE5}, {}, {}, kCode - 4, kStopStepEnd},
        {"JR", {0x0780, 0x1000}, {}, {}, kCode + 0x1000, kStopStepEnd},
        {"JARL into lp", {0xFFBF, 0xFF00}, {}, {}, kCode - 0x100, kStopStepEnd},
        {"JMP [r10]", {0x006A}, {{10, kCode + 0x301}}, {}, kCode + 0x300, kStopStepEnd},
        // SWITCH r5 with a table of halfword offsets right behind it.
        {"SWITCH r5", {0x0045, 0x0002, 0x0004, 0x0010}, {{5, 2}}, {}, kCode + 2 + 0x20, kStopStepEnd},
        {"CALLT 3 through CTBP",
         {0x0203},
         {{kSlotSystem + kCtbp, kData}},
         {{kData + 4, 0x01240000}},
         kData + 0x0124,
         kStopStepEnd},
        {"CTRET", {0x07E0, 0x0144}, {{kSlotSystem + kCtpc, kCode + 0x400}}, {}, kCode + 0x400, kStopStepEnd},
        {"RETI with EP set",
         {0x07E0, 0x0140},
         {{psw, 0xC0}, {kSlotSystem + kEipc, kCode + 0x500}, {kSlotSystem + kFepc, kCode + 0x600}},
         {},
         kCode + 0x500,
         kStopStepEnd},
        {"RETI with NP set",
         {0x07E0, 0x0140},
         {{psw, 0x80}, {kSlotSystem + kEipc, kCode + 0x500}, {kSlotSystem + kFepc, kCode + 0x600}},
         {},
         kCode + 0x600,
         kStopStepEnd},
        // DISPOSE 2, {r29, lp}, [lp]: lp comes off the stack first, above two words.
        {"DISPOSE with [lp]",
         {0x0644, 0x007F},
         {{3, kStack}},
         {{kStack + 8, kCode + 0x700}, {kStack + 12, 0x29}},
         kCode + 0x700,
         kStopStepEnd},
        {"DISPOSE with [r29]",
         {0x0644, 0x007D},
         {{3, kStack}},
         {{kStack + 8, 0x31}, {kStack + 12, kCode + 0x800}},
         kCode + 0x800,
         kStopStepEnd},
        {"PREPARE with imm16", {0x0780, 0x002B, 0x1234}, {{3, kStack}}, {}, kCode + 6, kStopStepEnd},
        {"PREPARE with imm32", {0x0780, 0x003B, 0x1234, 0x5678}, {{3, kStack}}, {}, kCode + 8, kStopStepEnd},
        {"MOV imm32", {0x0621, 0x1234, 0x5678}, {}, {}, kCode + 6, kStopStepEnd},
        // The monitor owns the trap vectors: the step stops there, back at the restart point.
        {"TRAP 5", {0x07E5, 0x0100}, {}, {}, kCode + 4, kStopException},
    };
    ASSERT_EQ(Open(), 0);
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The two halfwords fill the four bytes just below kCode, which is also where the backward
        // branch lands.
        Code({0xF840, 0xF840}, kCode - 4);  // anything that runs away stops
        std::vector<uint8_t> bytes;
        for (uint16_t h : c.code) bytes.insert(bytes.end(), {uint8_t(h), uint8_t(h >> 8)});
        board_->GetBus().Load(kCode, bytes);
        for (auto [at, value] : c.words) Word(at, value);
        Reg(kSlotPc, kCode);
        // Registers are not cleared between cases, so a row must list each one its successor
        // depends on, as both BZ rows do with the PSW.
        for (auto [slot, value] : c.regs) Reg(slot, value);
        EXPECT_EQ(NbxStep(1), 0);
        EXPECT_EQ(Reg(kSlotPc), c.successor);
        EXPECT_EQ(Status(), c.status);
        // The traps are gone again.
        std::vector<uint8_t> after(bytes.size());
        uint32_t count = static_cast<uint32_t>(after.size());
        EXPECT_EQ(NbxReadMemory(1, {1, 0, kCode}, count, after), 0);
        // Compared with the bytes loaded above, so a trap left inside a longer instruction or in
        // the SWITCH table would show.
        EXPECT_EQ(after, bytes);
    }
}

// The step table checks only where JARL goes. The link register must hold the address behind the
// four-byte instruction, kCode + 4, and not that of a trap or of the target.
TEST_F(SimBoard, JarlLeavesItsReturnAddress) {
    ASSERT_EQ(Open(), 0);
    Code({0xFFBF, 0xFF00});
    Reg(kSlotPc, kCode);
    EXPECT_EQ(NbxStep(1), 0);
    EXPECT_EQ(Reg(31), kCode + 4);
}

// The step and the user break end at the same address, so only the status tells them apart: the
// user's breakpoint takes precedence over the step end.
TEST_F(SimBoard, UserBreakOnTheSuccessorIsReportedAsAUserBreak) {
    ASSERT_EQ(Open(), 0);
    Code({0x0000, 0x0000});
    Reg(kSlotPc, kCode);
    ASSERT_EQ(NbxSetBreakpoint(1, {kBreakNormal, 0, kCode + 2}), 0);
    EXPECT_EQ(NbxStep(1), 0);
    EXPECT_EQ(Reg(kSlotPc), kCode + 2);
    EXPECT_EQ(Status(), kStopUserBreak);
    // Read from the board's memory directly, so the answer does not depend on what the API reports
    // about its own traps.
    EXPECT_EQ(board_->GetBus().Read16(kCode + 2), 0x0000) << "no trap left behind";
}

// The first run starts ahead of the breakpoint, the second on top of it. The second has to execute
// the instruction under the break before the trap can be active there, or the program could never
// leave that address.
TEST_F(SimBoard, RunStopsAtUserBreaksAndSteppingOffOneRunsOn) {
    ASSERT_EQ(Open(), 0);
    // A loop of NOPs: 0x00, 0x02 and a BR back to 0x00.
    Code({0x0000, 0x0000, 0xFDE5});
    Reg(kSlotPc, kCode);
    ASSERT_EQ(NbxSetBreakpoint(1, {kBreakNormal, 0, kCode + 2}), 0);
    EXPECT_EQ(NbxRun(1), 0);
    WaitForStop();
    EXPECT_EQ(Status(), kStopUserBreak);
    EXPECT_EQ(Reg(kSlotPc), kCode + 2);
    // From the break: around the loop once and back to it.
    EXPECT_EQ(NbxRun(1), 0);
    WaitForStop();
    EXPECT_EQ(Status(), kStopUserBreak);
    EXPECT_EQ(Reg(kSlotPc), kCode + 2);
}

TEST_F(SimBoard, BreakSignalStopsARunningProgram) {
    ASSERT_EQ(Open(), 0);
    Code({0x0585});  // BR to itself
    Reg(kSlotPc, kCode);
    EXPECT_EQ(NbxRun(1), 0);
    // Virtual time for the program to run, so that the next poll finds it really running and not
    // merely started.
    clock.SleepMs(50);
    uint16_t info = 0;
    EXPECT_EQ(NbxInfo(1, info), 0);
    EXPECT_EQ(info, kInfoRunning);
    uint8_t byte = 0;
    uint32_t count = 1;
    // Memory cannot be read while the program runs; the call is refused with its own error, and
    // the break that follows must still work.
    EXPECT_EQ(NbxReadMemory(1, {1, 0, kCode}, count, std::span(&byte, 1)), kLinkTargetRunning);
    // This only asks for the stop; the stop itself is found by the polls in WaitForStop.
    EXPECT_EQ(NbxBreak(1), 0);
    WaitForStop();
    const uint32_t status = Status();
    EXPECT_TRUE(status == kStopBreakByte || status == kStopForced) << std::hex << status;
    // The loop is a single instruction, so the pc is the same wherever in it the break arrives.
    EXPECT_EQ(Reg(kSlotPc), kCode);
}

TEST_F(SimBoard, FillAndLargeBlocksAtNineThousandSixHundredBits) {
    ASSERT_EQ(Open(), 0);
    // Slowed only after the opening, so that the slow rate applies to the fill and the block read
    // alone.
    link_->SetBaud(9600);
    EXPECT_EQ(NbxFillMemory(1, {2, 0, kData}, 0x20000, 2, 0xA55A), 0) << "progress acknowledgements";
    std::vector<uint8_t> block(0x10000);
    uint32_t count = static_cast<uint32_t>(block.size());
    const uint64_t start = clock.NowMs();
    EXPECT_EQ(NbxReadMemory(1, {4, 0, kData + 0x8000}, count, block), 0);
    // 65536 bytes of ten bits each at 9600 bit/s take about 68 seconds, so a fixed time-out of a
    // few seconds for the whole block would fail here.
    EXPECT_GT(clock.NowMs() - start, 60000u) << "a minute on the line, and no time-out";
    EXPECT_EQ(count, block.size());
    // The pattern 0xA55A lies low byte first: even offsets hold 5A and odd ones A5. The block
    // starts at an even address, so its first byte is 5A and its last, at offset 0xFFFF, is A5.
    EXPECT_EQ(block[0], 0x5A);
    EXPECT_EQ(block[0xFFFF], 0xA5);
}

TEST_F(SimBoard, UnalignedAccessesAndTheirCache) {
    ASSERT_EQ(Open(), 0);
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    uint32_t count = 10;
    // Puts 1 to 10 at offsets 1 to 10. The halfword write below then replaces offsets 3 and 4 with
    // BB AA, so the four bytes from offset 2 read 2, BB, AA, 5.
    EXPECT_EQ(NbxWriteMemory(1, {4, 0, kData + 1}, count, bytes), 0);
    uint8_t half[2] = {0xBB, 0xAA};
    count = 2;
    EXPECT_EQ(NbxWriteMemory(1, {2, 0, kData + 3}, count, half), 0);
    uint8_t word[4];
    count = 4;
    EXPECT_EQ(NbxReadMemory(1, {4, 0, kData + 2}, count, word), 0);
    EXPECT_EQ(std::vector<uint8_t>(word, word + 4), (std::vector<uint8_t>{2, 0xBB, 0xAA, 5}));
    // The word at kData holds offsets 2 and 3 in its upper half, 0xBB02 with the low byte first.
    // This confirms the writes on the board itself, not just in what the API reads back.
    EXPECT_EQ(board_->GetBus().Read32(kData + 2 - 2) >> 16, 0xBB02u);
}

// Every way of writing, inside the line the read cache holds: what is read
// back afterwards is what the board holds, never the line as it was.
TEST_F(SimBoard, AWriteInsideTheCachedLineIsReadBack) {
    ASSERT_EQ(Open(), 0);
    const std::vector<uint8_t> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const struct {
        const char* what;
        std::function<void()> write;
    } cases[] = {
        {"a byte",
         [] {
             uint32_t n = 1;
             ASSERT_EQ(NbxWriteMemory(1, {1, 0, kData + 5}, n, std::vector<uint8_t>{0xE1}), 0);
         }},
        {"a halfword",
         [] {
             uint32_t n = 2;
             ASSERT_EQ(NbxWriteMemory(1, {2, 0, kData + 6}, n, std::vector<uint8_t>{0xE1, 0xE2}), 0);
         }},
        {"a word",
         [] {
             uint32_t n = 4;
             ASSERT_EQ(NbxWriteMemory(1, {4, 0, kData + 8}, n, std::vector<uint8_t>{0xE1, 0xE2, 0xE3, 0xE4}), 0);
         }},
        {"an unaligned block",
         [&] {
             uint32_t n = 10;
             ASSERT_EQ(NbxWriteMemory(1, {4, 0, kData + 3}, n, ten), 0);
         }},
        {"a byte block",
         [&] {
             uint32_t n = 3;
             ASSERT_EQ(NbxWriteMemory(1, {1, 0, kData + 1}, n, ten), 0);
         }},
        {"a fill",
         [] {
             ASSERT_EQ(NbxFillMemory(1, {2, 0, kData + 4}, 6, 2, 0xC3C4), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Loaded past the API, which therefore still holds the line of the previous case; the
        // invalidation below is needed before the next read.
        board_->GetBus().Load(kData, std::vector<uint8_t>(16, 0x5A));
        uint8_t byte = 0;
        uint32_t n = 1;
        LvdInvalidateCache(kData, 16);
        // Brings the line into the cache ahead of the write. Without this read the bytes would be
        // fetched fresh afterwards, and a write that failed to update the cache would go
        // unnoticed.
        ASSERT_EQ(NbxReadMemory(1, {1, 0, kData + 15}, n, std::span<uint8_t>(&byte, 1)), 0);
        // A failed assertion inside ends only the lambda; the comparison below still runs.
        c.write();
        for (uint32_t i = 0; i < 16; ++i) {
            n = 1;
            ASSERT_EQ(NbxReadMemory(1, {1, 0, kData + i}, n, std::span<uint8_t>(&byte, 1)), 0);
            // The board's memory is the reference, so the neighbours of the written bytes are
            // checked as well as the bytes themselves.
            EXPECT_EQ(byte, board_->GetBus().Read8(kData + i)) << "byte " << i;
        }
    }
}

struct FaultCase {
    const char* name;
    v850sim::FaultPlan plan;
    // What Open must return: 0 when the connection survives the fault, otherwise the link error.
    int open_result;
};

TEST_F(SimBoard, OpeningFaults) {
    v850sim::FaultPlan wrong_id;
    wrong_id.board_id = 0x12345678;
    v850sim::FaultPlan wrong_sum;
    wrong_sum.wrong_checksum = true;
    v850sim::FaultPlan no_echo;
    no_echo.echo_after = -1;
    v850sim::FaultPlan late_echo;
    // Nine silent tries and an echo on the tenth, the last one made, so this is the latest echo
    // that still connects.
    late_echo.echo_after = 9;
    v850sim::FaultPlan overlong;
    // Text that is too long does not fail the opening.
    overlong.rom_text = v850sim::RomTextFault::kOverlong;
    const FaultCase cases[] = {
        {"wrong board identifier", wrong_id, kLinkWrongBoard},
        {"wrong checksum", wrong_sum, kLinkBadChecksum},
        {"no echo", no_echo, kLinkNoSync},
        {"echo on the tenth try", late_echo, 0},
        {"overlong ROM text", overlong, 0},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.plan);
        EXPECT_EQ(Open(), c.open_result);
    }
    Start(no_echo);
    // Taken after Start, so that only the opening itself is measured.
    const uint64_t start = clock.NowMs();
    Open();
    // The freshly opened driver needs no settling; the stop sent after the
    // first silent try lets the quiet line settle for 20 ms.
    EXPECT_EQ(clock.NowMs() - start, 10 * 500u + 20u) << "ten tries of 500 ms on a serial link";
    Start(wrong_id);
    g_link.japanese = 1;
    Open();
    char text[128];
    NbxGetErrorString(1, kLinkWrongBoard, text);
    // The expected text is spelled in hex escapes, so the comparison does not depend on the
    // encoding of this source file.
    EXPECT_STREQ(text, "NBX\x83{\x81[\x83h\x82\xCC\x8E\xED\x97\xDE\x82\xAA\x88\xE1\x82\xA2\x82\xDC\x82\xB7");
}

// A lost byte leaves host and board at different places in the exchange. The API therefore keeps
// the first error and repeats it for later calls, until a reset brings both sides together again.
TEST_F(SimBoard, LostOrLateBytesAreStickyUntilTheLinkIsReset) {
    for (const auto kind : {v850sim::ByteFault::Kind::kDrop, v850sim::ByteFault::Kind::kDelay}) {
        SCOPED_TRACE(kind == v850sim::ByteFault::Kind::kDrop ? "dropped" : "delayed");
        v850sim::FaultPlan plan;
        // Late in the exchange of the first register read after the opening.
        plan.bytes.push_back({v850sim::Direction::kFromBoard, 400, kind, 0, 6000});
        Start(plan);
        ASSERT_EQ(Open(), 0);
        uint8_t buffer[256];
        int error = 0;
        // Each round reads the next 256 bytes, so the cache cannot answer for the board, and the
        // traffic is sure to reach the faulty byte. The loop stops at the first error, which is
        // the one that must stick.
        for (int i = 0; i < 20 && error == 0; ++i) {
            uint32_t count = sizeof buffer;
            error = NbxReadMemory(1, {4, 0, kData + 256 * static_cast<uint32_t>(i)}, count, buffer);
        }
        // The fault may show as a missing byte or as a broken sequence, depending on where in an
        // exchange it falls; either is accepted, but the next read must repeat the same one.
        EXPECT_TRUE(error == kDrvReceiveTimeout || error == kLinkSequenceFailed) << error;
        uint32_t count = 4;
        EXPECT_EQ(NbxReadMemory(1, {4, 0, kData}, count, buffer), error) << "sticky";
        // Lets the simulator's own inter-byte time-out run out before the reset starts a new
        // exchange.
        clock.SleepMs(static_cast<uint32_t>(v850sim::kInterByteTimeoutMs));
        EXPECT_EQ(NbxReset(1), 0);
        count = 4;
        EXPECT_EQ(NbxReadMemory(1, {4, 0, kData}, count, buffer), 0);
    }
}

TEST_F(SimBoard, ABoardThatDiesMidTransferIsReachedAgainAfterItsRestart) {
    v850sim::FaultPlan plan;
    plan.die_after = 300;
    Start(plan);
    // The opening has to succeed, so that the board dies during the writes below and not while
    // connecting.
    ASSERT_EQ(Open(), 0);
    std::vector<uint8_t> block(0x400);
    int error = 0;
    for (int i = 0; i < 20 && error == 0; ++i) {
        uint32_t count = static_cast<uint32_t>(block.size());
        error = NbxWriteMemory(1, {4, 0, kData}, count, block);
    }
    EXPECT_NE(error, 0);
    EXPECT_TRUE(board_->Dead());
    // A reset needs a board that answers; it reports the missing echo and does not hide the
    // failure.
    EXPECT_EQ(NbxReset(1), kLinkNoSync) << "nobody answers";
    board_->PowerCycle();
    // Initialising again is enough to reconnect after the power cycle; the channel need not be
    // closed and opened.
    EXPECT_EQ(NbxInit(1), 0);
    uint32_t count = 4;
    EXPECT_EQ(NbxReadMemory(1, {4, 0, kData}, count, block), 0);
}

// A step waits for its stop for a limited time only. After that the processor counts as hung, and
// further steps get the same answer until a reset.
TEST_F(SimBoard, StepThatNeverStopsHangsTheCpu) {
    v850sim::FaultPlan plan;
    plan.hang_on_go = true;
    Start(plan);
    ASSERT_EQ(Open(), 0);
    Reg(kSlotPc, kCode);
    const uint64_t start = clock.NowMs();
    EXPECT_EQ(NbxStep(1), kLinkCpuHung);
    EXPECT_GE(clock.NowMs() - start, kStepTimeoutMs);
    EXPECT_EQ(NbxStep(1), kLinkCpuHung);
    // The trap stays in memory while the processor hangs, since the monitor is not there to remove
    // it. No code was loaded, so the halfword at kCode is 0x0000, a two-byte NOP, and the step's
    // trap is at kCode + 2.
    EXPECT_EQ(board_->GetBus().Read16(kCode + 2), kTrapInstruction);
    // The reset must remember the traps of the failed step and restore what they replaced, or the
    // user's program would keep a stray trap.
    EXPECT_EQ(NbxReset(1), 0);
    EXPECT_EQ(board_->GetBus().Read16(kCode + 2), 0x0000) << "the hung step's trap is taken out";
}

// The stop byte comes while the program loops with no breakpoint set, so the stop matches no trap
// and must not be reported as a user break or a step end.
TEST_F(SimBoard, StopWhereNoTrapWasIsAnException) {
    v850sim::FaultPlan plan;
    plan.spurious_stop_byte = 0xFF;
    plan.spurious_stop_after = 10;
    RunLoopOn(plan);
    WaitForStop();
    EXPECT_EQ(Status(), kStopException);
}

TEST_F(SimBoard, NoiseOnTheLineDoesNotHideTheStopByte) {
    // A byte of noise every millisecond while the program runs: one poll after
    // the stop finds it, however much noise came before.
    v850sim::FaultPlan plan;
    plan.junk_byte = 0x55;
    plan.junk_period_ms = 1;
    RunLoopOn(plan);
    // About fifty bytes of noise gather before the break is sent.
    clock.SleepMs(50);
    EXPECT_EQ(NbxBreak(1), 0);
    clock.SleepMs(5);
    uint16_t info = kInfoRunning;
    // A single poll on purpose: WaitForStop would ask again and again, and so could pass even if
    // each poll looked at only one byte.
    EXPECT_EQ(NbxInfo(1, info), 0);
    EXPECT_EQ(info, kInfoStopped);
    // Reading a register also shows that leftover noise did not upset the exchange after the stop.
    EXPECT_EQ(Reg(kSlotPc), kCode);
}

}  // namespace
