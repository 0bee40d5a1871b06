/*
 * Checks how a stop's status word turns into a cause, a board text and the break and line-step
 * states. Two tests hand status words straight to BrdDecodeStop, so no program runs; the others
 * load opcodes into RAM, start the board and poll until it reports the stop. Results come back in
 * globals such as g_stopCause and g_boardText, so what a test presets there before decoding is
 * part of the check.
 */
#include "execution/stop_decoding.h"

#include <array>

#include "support/board_fixture.h"
#include "engine/messages.h"

namespace {

constexpr uint32_t kRam = 0x03E00000;

class StopDecodingTest : public BoardFixture {
protected:
    // The low byte goes first, so 0x0585 lies in memory as 85 05.
    void Poke16(uint32_t address, std::initializer_list<uint16_t> halfwords) {
        for (uint16_t h : halfwords) {
            const std::array<uint8_t, 2> bytes{static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8)};
            Bus().Load(address, bytes);
            address += 2;
        }
    }
    // Runs or steps from the PC until the board reports the stop.
    void RunToStop(int step) {
        BrdRunOrStep(step);
        // Gives up after 100 polls, so a board that never stops fails the assertion below instead
        // of hanging. That ASSERT leaves just this helper; the calling test goes on.
        for (int i = 0; i < 100 && !BrdPollStopped(); ++i) Wait(10);
        ASSERT_EQ(g_runActive, 0u);
    }
    std::string BoardText() const { return Cp932ToUtf8(g_boardText.data()); }
};

TEST_F(StopDecodingTest, EveryStatusBitGivesItsCause) {
    struct Case {
        uint32_t status;
        uint16_t cause;
        const char* text;  // nullptr: an ordinary stop, no text
    };
    // The last two rows have no name for their bit, and the number in the text is 160 plus the
    // bit's position: 0x40000 is bit 18, giving 178, and 0x800000 is bit 23, giving 183.
    const Case cases[] = {
        {0x1000, kCauseSynchronised, nullptr},
        {0x2000, kCauseBreakSignal, "強制ブレーク"},
        {0x4000, kCauseUserBreak, nullptr},
        {0x8000, kCauseStepEnd, nullptr},
        {0x10000, kCauseUndefined, "未定義エクセプション発生 code=00000000"},
        {0x20000, kCauseTrap, "エクセプション・トラップ発生 code=00000000"},
        {0x80000, kCauseForcedByte, "強制ブレーク"},
        {0x6000, kCauseBreakSignal, "強制ブレーク"},  // the lowest bit counts
        {0x40000, 178, "UnKnown error.(178)"},
        {0x800000, 183, "UnKnown error.(183)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The presets make both outcomes visible: an ordinary stop fills the mask and keeps
        // kLineStepMore, while a stop with a text leaves the mask 0 and turns the state to
        // kLineStepAbnormal.
        g_boardText.fill(0);
        g_breakHitMask = 0;
        g_lineStepState = kLineStepMore;
        BrdDecodeStop(c.status);
        EXPECT_EQ(g_stopCause, c.cause);
        EXPECT_EQ(g_stopTextFlag, c.text ? 1 : 0);
        EXPECT_EQ(BoardText(), c.text ? c.text : "");
        EXPECT_EQ(g_breakHitMask, c.text ? 0u : 0xFFFFFFFFu);
        EXPECT_EQ(g_lineStepState, c.text ? kLineStepAbnormal : kLineStepMore);
    }
    g_lineStepState = kLineStepNone;
}

TEST_F(StopDecodingTest, NoCauseEmptiesTheTextUnlessAMessageWaits) {
    std::snprintf(g_boardText.data(), g_boardText.size(), "old");
    g_statusMessageCode = 0x1000;
    BrdDecodeStop(0x200);
    EXPECT_EQ(g_stopCause, kCauseNone);
    EXPECT_EQ(BoardText(), "old");
    g_statusMessageCode = 0;
    BrdDecodeStop(0);
    EXPECT_EQ(BoardText(), "");
}

TEST_F(StopDecodingTest, AStepEndsOrdinarily) {
    Poke16(kRam, {0x0000, 0x0000});  // nop, nop
    RunToStop(1);
    EXPECT_EQ(g_stopCause, kCauseStepEnd);
    EXPECT_EQ(g_registers.display[kRegPcCell], kRam + 2);
    EXPECT_EQ(BoardText(), "");
}

TEST_F(StopDecodingTest, TheBreakSignalStopsAFreeRun) {
    Poke16(kRam, {0x0585});  // br . (a loop on itself)
    BrdRunOrStep(0);
    Wait(50);
    EXPECT_EQ(BrdPollStopped(), 0);
    EXPECT_EQ(BrdBreak(), 1);
    for (int i = 0; i < 100 && !BrdPollStopped(); ++i) Wait(10);
    EXPECT_EQ(g_stopCause, kCauseForcedByte);  // the monitor's break stop byte
    EXPECT_EQ(BoardText(), "強制ブレーク");
    // The branch targets itself, so the PC is the same however long the loop ran.
    EXPECT_EQ(g_registers.display[kRegPcCell], kRam);
    EXPECT_EQ(BrdBreak(), 0);  // no run is active any more
}

TEST_F(StopDecodingTest, ATrapShowsTheExceptionCode) {
    Poke16(kRam, {0x07E0 | 5, 0x0100});  // trap 5
    RunToStop(0);
    EXPECT_EQ(g_stopCause, kCauseTrap);
    // The code is 0x40 plus the trap's vector: 0x40 + 5 = 0x45.
    EXPECT_EQ(BoardText(), "エクセプション・トラップ発生 code=00000045");
    EXPECT_EQ(g_registers.display[kRegSysBase + 4], 0x45u);  // ECR
}

}  // namespace
