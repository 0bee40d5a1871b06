/*
 * Checks how a single step is planned and run with trap halfwords, and how later stops are
 * classified, against a scripted monitor. LvdPlanStep reads the instruction word at the PC and
 * records its successors in g_link.stepTargets and in the break table; LvdRun then arms those
 * entries, starts the CPU, waits for the stop and takes the traps out. The tests share g_link for
 * registers, targets and run state, and queue the expected exchanges before the call that makes
 * them, so script order is the order on the wire.
 */
#include "monitor_scripts.h"
#include "target/link_errors.h"
#include "target/monitor_protocol.h"
#include "target/soft_breaks.h"

#include <functional>
#include <optional>
#include <vector>

namespace {

using SoftBreaks = LinkTest;

TEST_F(SoftBreaks, StepPlantsTrapsOnTheSuccessorAndTakesThemOut) {
    g_link.gpr[kPcIndex].value = 0x1000;
    g_link.gpr[7].value = 0x77;
    // The low halfword of the word is the first one in memory: 0x0000 is the NOP at 0x1000, and
    // 0xABCD is what lies at 0x1002, the halfword the trap later replaces and ScriptDisarm expects
    // back.
    mon.Host(Cmd('B') + W(0x1000)).Board(W(0xABCD0000) + kAck);  // NOP, then anything
    EXPECT_EQ(LvdPlanStep(), 0);
    EXPECT_EQ(g_link.stepCount, 1u);
    EXPECT_EQ(g_link.stepTargets[0], 0x1002u);

    ScriptArm(mon, 0x1002, 0xABCD);
    ScriptStart(mon);
    ScriptStop(mon, 0xFF, 0x1002);
    ScriptDisarm(mon, 0x1002, 0xABCD);
    EXPECT_EQ(LvdRun(kRunStep), 0);
    EXPECT_EQ(g_link.runStatus, kStopStepEnd);
    EXPECT_EQ(g_link.gpr[kPcIndex].value, 0x1002u);
    // Address 0 still succeeds for step entries, although the planned one was at 0x1002.
    EXPECT_EQ(LvdRemoveBreak(0, kTrapStep), 0);
    EXPECT_LT(LvdFindBreak(0x1002, kTrapStep, kFindKindAt), 0);
}

TEST_F(SoftBreaks, StepThatNeverStopsHangsTheCpuAfterThreeSeconds) {
    g_link.gpr[kPcIndex].value = 0x1000;
    LvdAddBreak(0x1002, kTrapStep);
    // Table entry and count are set by hand in place of a planner run, so the script needs no
    // instruction read.
    g_link.stepCount = 1;
    ScriptArm(mon, 0x1002, 0x1111);
    ScriptStart(mon);
    EXPECT_EQ(LvdRun(kRunStep), kLinkCpuHung);
    // No stop is scripted, so the wait ends only when the test clock reaches the step limit.
    EXPECT_EQ(clock.NowMs(), kStepTimeoutMs);
    EXPECT_EQ(LvdSndCommand('{'), kLinkCpuHung) << "sticky until the next connection";
}

TEST_F(SoftBreaks, TrapThatDoesNotReadBackRefusesTheStep) {
    g_link.gpr[kPcIndex].value = 0x1000;
    LvdAddBreak(0x1002, kTrapStep);
    g_link.stepCount = 1;
    // The last argument is what the read-back returns: the old 0x1111 again, so the trap did not
    // take. The old halfword is still written back, and no start is scripted because the CPU must
    // not be set running.
    ScriptArm(mon, 0x1002, 0x1111, 0x1111);
    ScriptDisarm(mon, 0x1002, 0x1111);
    EXPECT_EQ(LvdRun(kRunStep), kLinkCannotStep);
    // Unlike the hung CPU above, this refusal leaves the link usable for further commands.
    EXPECT_EQ(g_link.lastError, 0) << "not kept";
    EXPECT_FALSE(LvdTargetRuns());
}

TEST_F(SoftBreaks, UserBreakOnASuccessorServesTheStep) {
    g_link.gpr[kPcIndex].value = 0x1000;
    LvdAddBreak(0x1002, kTrapUser);
    // The planner still reads the instruction, but the user entry at 0x1002 already covers the
    // only successor, so it adds no step entry that would arm the same halfword twice.
    mon.Host(Cmd('B') + W(0x1000)).Board(W(0) + kAck);
    EXPECT_EQ(LvdPlanStep(), 0);
    ScriptArm(mon, 0x1002, 0x2222);  // armed once, for the user entry
    EXPECT_EQ(LvdInsertBreaks(), 0);
    EXPECT_LT(LvdFindBreak(0x1002, kTrapStep, kFindKindAt), 0);
    ScriptDisarm(mon, 0x1002, 0x2222);
    LvdRemoveBreaks();
}

TEST_F(SoftBreaks, StopWithoutATrapAtThePcIsAnException) {
    g_link.runStatus = kRunGo;
    // The table holds no entry for 0x3000, so stop byte 0xFF cannot be put down to a break there.
    ScriptStop(mon, 0xFF, 0x3000);
    uint32_t status = 0;
    EXPECT_EQ(LvdPollStop(status), 0);
    EXPECT_EQ(status, kStopException);
    // The illegal-instruction and break bytes keep their meaning anywhere.
    for (const auto& [stop_byte, expected] :
         {std::pair<uint8_t, uint32_t>{0xFC, kStopIllegal}, {0xFE, kStopBreakByte}}) {
        // Set back to running so that each stop byte is judged as the end of a fresh run.
        g_link.runStatus = kRunGo;
        ScriptStop(mon, stop_byte, 0x3000);
        EXPECT_EQ(LvdPollStop(status), 0);
        EXPECT_EQ(status, expected);
    }
}

TEST_F(SoftBreaks, HookBreakAtThePcMovesThePcBehindItsFirstHalfword) {
    g_link.gpr[kPcIndex].value = 0x4000;
    g_link.hookAddress = 0x4000;
    g_link.hookKind = kTrapHook;
    LvdAddBreak(0x4000, kTrapHook);
    ScriptArm(mon, 0x4000, 0x0000);
    EXPECT_EQ(LvdInsertBreaks(), 0);
    // Inserting the breaks moves the PC itself, from 0x4000 to 0x4002, before any run starts.
    EXPECT_EQ(g_link.gpr[kPcIndex].value, 0x4002u);
    ScriptDisarm(mon, 0x4000, 0x0000);
    LvdRemoveBreaks();
}

TEST_F(SoftBreaks, BreakTable) {
    // Slots are handed out from 31 downwards, and the index returned is the one LvdFindBreak
    // reports.
    EXPECT_EQ(LvdAddBreak(0x100, kTrapUser), 31);
    EXPECT_EQ(LvdAddBreak(0x200, kTrapHook), 30);
    EXPECT_EQ(LvdFindBreak(0x200, 0, kFindAnyAt), 30);
    EXPECT_EQ(LvdFindBreak(0x100, kTrapHook, kFindKindAt), -1);
    EXPECT_EQ(LvdRemoveBreak(0x100, kTrapHook), kNoBreakEntry);
    EXPECT_EQ(LvdRemoveBreak(0x100, kTrapUser), 0);
    // Slot 31 is free again and 30 still holds the hook entry, so 31 more additions fill all 32
    // slots.
    for (int i = 0; i < 31; ++i) LvdAddBreak(0x1000 + 2 * i, kTrapUser);
    EXPECT_EQ(LvdAddBreak(0x9000, kTrapUser), -1) << "full";
    LvdClearBreakTable();
    EXPECT_EQ(LvdFindBreak(0, kTrapFree, kFindFirstOfKind), 31);
}

// One step plan: the instruction word at PC 0x2000, register set-up, the
// optional further target read the planner makes, and the successors.
struct PlanCase {
    const char* name;
    uint32_t word;
    std::function<void()> setup;
    std::optional<std::pair<Bytes, Bytes>> read;  // host request, board answer
    // Both successors are equal when the instruction has just one.
    uint32_t first;
    uint32_t second;
};

TEST_F(SoftBreaks, PlannerFindsTheSuccessorsOfEveryControlTransfer) {
    auto none = [] {};
    // Captures by value, since the returned closure runs long after the arguments are gone.
    auto reg = [](int n, uint32_t v) { return [n, v] { g_link.gpr[n].value = v; }; };
    // The cases outlive the braced lists they are written with: keep copies.
    auto sys = [](std::initializer_list<std::pair<int, uint32_t>> list) {
        return [values = std::vector<std::pair<int, uint32_t>>(list)] {
            for (auto [n, v] : values) g_link.sysreg[n].value = v;
        };
    };
    // Bcond 0x0D82 has displacement 16, hence 0x2010 or the fall-through 0x2002. SWITCH with r5 =
    // 3 reads its entry at 0x2002 + 2 * 3 = 0x2008; 0xFFF0 is -16 halfwords, giving 0x2002 - 0x20
    // = 0x1FE2. CALLT 5 reads at CTBP + 10 and adds 0x0123 to CTBP. DISPOSE 2 skips 8 bytes of
    // stack, so lp is at 0x7008 and r29 above it at 0x700C.
    const PlanCase cases[] = {
        {"Bcond taken or not", 0x0D82, none, {}, 0x2010, 0x2002},
        {"Bcond onto the next instruction", 0x0592, none, {}, 0x2002, 0x2002},
        {"BR backwards", 0xFDE5, none, {}, 0x1FFC, 0x1FFC},
        {"JR", 0x10000780, none, {}, 0x3000, 0x3000},
        {"JARL backwards", 0xFF00FFBF, none, {}, 0x1F00, 0x1F00},
        {"JMP [r10]", 0x006A, reg(10, 0x3001), {}, 0x3000, 0x3000},
        {"SWITCH r5", 0x0045, reg(5, 3), {{Cmd('A') + W(0x2008), H(0xFFF0)}}, 0x1FE2, 0x1FE2},
        {"CALLT 5", 0x0205, sys({{kCtbp, 0x5000}}), {{Cmd('A') + W(0x500A), H(0x0123)}}, 0x5123, 0x5123},
        {"CTRET", 0x014407E0, sys({{kCtpc, 0x6000}}), {}, 0x6000, 0x6000},
        {"RETI with EP and NP", 0x014007E0, sys({{kPsw, 0xC0}, {kEipc, 0x7000}, {kFepc, 0x7100}}), {}, 0x7000, 0x7000},
        {"RETI with NP", 0x014007E0, sys({{kPsw, 0x80}, {kEipc, 0x7000}, {kFepc, 0x7100}}), {}, 0x7100, 0x7100},
        {"RETI plain", 0x014007E0, sys({{kPsw, 0x00}, {kEipc, 0x7000}, {kFepc, 0x7100}}), {}, 0x7000, 0x7000},
        {"DBRET", 0x014607E0, sys({{kDbpc, 0x7200}}), {}, 0x7200, 0x7200},
        {"MOV imm32", 0x0621, none, {}, 0x2006, 0x2006},
        {"DISPOSE 2, {r29, lp}, [lp]", 0x007F0644, reg(3, 0x7000), {{Cmd('B') + W(0x7008), W(0x4444)}}, 0x4444, 0x4444},
        {"DISPOSE 2, {r29, lp}, [r29]",
         0x007D0644,
         reg(3, 0x7000),
         {{Cmd('B') + W(0x700C), W(0x4448)}},
         0x4448,
         0x4448},
        {"DISPOSE 2, {r29, lp}, [r10]", 0x006A0644, reg(10, 0x4500), {}, 0x4500, 0x4500},
        {"DISPOSE without [reg]", 0x00600644, none, {}, 0x2004, 0x2004},
        {"PREPARE with imm16", 0x002B0780, none, {}, 0x2006, 0x2006},
        {"PREPARE with imm32", 0x003B0780, none, {}, 0x2008, 0x2008},
        {"PREPARE plain", 0x00210780, none, {}, 0x2004, 0x2004},
        {"TRAP 5", 0x010007E5, none, {}, 0x2004, 0x2004},
        {"16-bit ADD", 0x11C1, none, {}, 0x2002, 0x2002},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the registers, step targets and break entries of the previous case, which could
        // otherwise satisfy this one.
        LvdResetState(&mon, &clock);
        g_link.gpr[kPcIndex].value = 0x2000;
        c.setup();
        mon.Host(Cmd('B') + W(0x2000)).Board(W(c.word) + kAck);
        if (c.read) mon.Host(c.read->first).Board(c.read->second + kAck);
        EXPECT_EQ(LvdPlanStep(), 0);
        EXPECT_EQ(g_link.stepTargets[0], c.first);
        EXPECT_EQ(g_link.stepTargets[1], c.second);
        // A single successor counts once, though both target slots are filled.
        EXPECT_EQ(g_link.stepCount, c.first == c.second ? 1u : 2u);
        EXPECT_EQ(g_link.cacheEnabled, 1u);
        EXPECT_GE(LvdFindBreak(c.first, kTrapStep, kFindKindAt), 0);
        EXPECT_GE(LvdFindBreak(c.second, kTrapStep, kFindKindAt), 0);
        // Fails if the planner left out a scripted target read.
        EXPECT_TRUE(mon.Done());
    }
}

}  // namespace
