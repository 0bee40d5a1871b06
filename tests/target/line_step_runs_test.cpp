// The runs a line step makes through its line's code leave out the exchanges
// that carry nothing new; every other exchange, and every exchange of a normal
// run (the other tests of this room), stays as it was.
#include "monitor_scripts.h"
#include "target/link_errors.h"
#include "target/monitor_protocol.h"
#include "target/soft_breaks.h"

namespace {

class LineStepRuns : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        g_link.lineStepRun = 1;
        g_link.gpr[kPcIndex].value = 0x1000;
        g_link.gpr[7].value = 0x77;
        LvdAddBreak(0x1002, kTrapUser);
    }

    // The register images when they go, 'b', 'g', the stop at the trap taken
    // by one poll and the trap taken out.
    void RunToTheTrap(bool images) {
        if (images)
            ScriptStart(mon);
        else
            mon.Host(Cmd('b')).Board(kAck).Host(Cmd('g'));
        ScriptStop(mon, 0xFF, 0x1002);
        mon.Host(restore_).Board(kAck);
        ASSERT_EQ(LvdRun(kRunGo), 0);
        uint32_t status = 0;
        EXPECT_EQ(LvdPollStop(status), 0);
        EXPECT_EQ(status, kStopUserBreak);
    }

    const Bytes trap_ = Cmd('D') + W(0x1002) + H(kTrapInstruction);
    const Bytes restore_ = Cmd('D') + W(0x1002) + H(0xABCD);
};

TEST_F(LineStepRuns, SendWhatTheMonitorDoesNotHoldAndReadWhatTheLinkDoesNotKnow) {
    // The first run: the images and the trap are new; taking the trap out
    // writes the halfword it covered without reading the trap first.
    ScriptArm(mon, 0x1002, 0xABCD);
    RunToTheTrap(true);

    // Nothing changed since the stop, a trap took there before and the stop
    // put back what the trap covers.
    mon.Host(trap_).Board(kAck);
    RunToTheTrap(false);

    // A register changed: both images go; the read cache holds the halfword.
    g_link.gpr[7].value = 0x78;
    uint32_t word = 0;
    mon.Host(Cmd('P') + W(0x1000) + W(0x1010)).Board(Bytes{0, 0, 0xCD, 0xAB} + Bytes(12, 0) + kAck);
    EXPECT_EQ(LvdReadCached(0x1000, 4, word), 0);
    EXPECT_EQ(word, 0xABCD0000u);
    mon.Host(trap_).Board(kAck);
    RunToTheTrap(true);
}

TEST_F(LineStepRuns, AWriteWhereTheStopPutCodeBackIsReadAgain) {
    ScriptArm(mon, 0x1002, 0xABCD);
    RunToTheTrap(true);
    // A write over the code the trap covered (the system-call service's, a
    // fill) leaves the link not knowing what lies there; the next run reads it.
    mon.Host(Cmd('S') + W(0x1000) + W(0x1004) + W(0x1111)).Board(Bytes{0});
    EXPECT_EQ(LvdFill(0x1000, 0x1111, 4, 2), 0);
    mon.Host(Cmd('A') + W(0x1002)).Board(H(0x1111) + kAck).Host(trap_).Board(kAck);
    mon.Host(Cmd('b')).Board(kAck).Host(Cmd('g'));
    ScriptStop(mon, 0xFF, 0x1002);
    mon.Host(Cmd('D') + W(0x1002) + H(0x1111)).Board(kAck);
    ASSERT_EQ(LvdRun(kRunGo), 0);
    uint32_t status = 0;
    EXPECT_EQ(LvdPollStop(status), 0);
}

TEST_F(LineStepRuns, ATrapThatDoesNotReadBackIsRefusedAtEveryRun) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // The second run knows what the first one put back.
        if (run == 0) mon.Host(Cmd('A') + W(0x1002)).Board(H(0x1111) + kAck);
        mon.Host(trap_).Board(kAck);
        mon.Host(Cmd('A') + W(0x1002)).Board(H(0x1111) + kAck);
        mon.Host(Cmd('D') + W(0x1002) + H(0x1111)).Board(kAck);
        EXPECT_EQ(LvdRun(kRunGo), kLinkCannotSetBreak);
        EXPECT_FALSE(LvdTargetRuns());
    }
}

TEST_F(LineStepRuns, ANormalRunAfterThemSendsEverythingAsBefore) {
    ScriptArm(mon, 0x1002, 0xABCD);
    RunToTheTrap(true);
    g_link.lineStepRun = 0;
    ScriptArm(mon, 0x1002, 0xABCD);
    ScriptStart(mon);
    ScriptStop(mon, 0xFF, 0x1002);
    ScriptDisarm(mon, 0x1002, 0xABCD);
    ASSERT_EQ(LvdRun(kRunGo), 0);
    uint32_t status = 0;
    EXPECT_EQ(LvdPollStop(status), 0);
}

}  // namespace
