#include "engine/command_cursor.h"
#include "execution/runctl.h"

#include <array>

#include <gtest/gtest.h>

#include "support/run_fixture.h"
#include "engine/polling.h"
#include "execution/run_pause.h"
#include "execution/target_init.h"
#include "execution/target_memory.h"

namespace {

using RunControlTest = RunFixture;

TEST_F(RunControlTest, TraceStepsCountInstructionsAndStopsAtATrap) {
    Poke16(kRam + 0x100, {kNop, kNop, kNop, kNop, kNop, kNop, kNop});
    Pc() = kRam + 0x100;
    ASSERT_TRUE(Line("T 5")) << Output();
    EXPECT_EQ(Pc(), kRam + 0x10A);
    EXPECT_EQ(Output(), "\n03E00102 \tNOP\n03E00104 \tNOP\n03E00106 \tNOP\n03E00108 \tNOP\n03E0010A \tNOP");
    // trap 0 as the third instruction: the loop ends with the exception's text.
    Poke16(kRam + 0x200, {kNop, kNop, 0x07E0, 0x0100, kNop});
    Pc() = kRam + 0x200;
    ASSERT_TRUE(Line("T 5"));
    EXPECT_EQ(Output(), "\n03E00202 \tNOP\n03E00204 \tTRAP\t0\n03E00208 \tNOP");
    EXPECT_EQ(Status(), "エクセプション・トラップ発生 code=00000040");
    EXPECT_FALSE(Line("T x"));
    EXPECT_EQ(Output(), "\n データ指定が誤りです");
}

TEST_F(RunControlTest, StepOverACallStopsBehindIt) {
    PokeJarl(kRam + 0x200, kRam + 0x300);
    Poke16(kRam + 0x204, {kNop});
    Poke16(kRam + 0x300, {kNop, kJmpLp});
    Pc() = kRam + 0x200;
    ASSERT_TRUE(Line("P")) << Output();
    EXPECT_EQ(Pc(), kRam + 0x204);
    EXPECT_EQ(Reg(31), kRam + 0x204);
    EXPECT_EQ(BoardBreaksAt(kRam + 0x204), 0);  // the return break is gone
    // JR (a JARL with r0 as its link) is no call: P steps it like T.
    Poke16(kRam + 0x400, {0x0780, 0x0100});  // jr .+0x100
    Pc() = kRam + 0x400;
    ASSERT_TRUE(Line("P"));
    EXPECT_EQ(Pc(), kRam + 0x500);
    // T goes into the call.
    Pc() = kRam + 0x200;
    ASSERT_TRUE(Line("T"));
    EXPECT_EQ(Pc(), kRam + 0x300);
    // A break point at the return point stops there and stays.
    ASSERT_TRUE(Line("BP 3e00204"));
    Pc() = kRam + 0x200;
    ASSERT_TRUE(Line("P 3"));
    EXPECT_EQ(Pc(), kRam + 0x204);
    EXPECT_EQ(BoardBreaksAt(kRam + 0x204), 1);
    EXPECT_EQ(Status(), "ﾌﾞﾚｰｸ No.= 1");
}

TEST_F(RunControlTest, GoFromABreakPointStepsOffItAndRunsOn) {
    Poke16(kRam + 0x100, {kAdd1R10, kAdd1R10, kAdd1R10, kBrSelf});
    Pc() = kRam + 0x100;
    Reg(10) = 0;
    ASSERT_TRUE(Line("BP 3e00100"));
    ASSERT_TRUE(Line("G 3e00106")) << Output();
    EXPECT_EQ(Pc(), kRam + 0x106);
    EXPECT_EQ(Reg(10), 3u);
    EXPECT_EQ(g_breaks.count, 1);  // no trace of the temporary break
    EXPECT_EQ(BoardBreaksAt(kRam + 0x106), 0);
    // G to an address that holds a user break point keeps that break point.
    ASSERT_TRUE(Line("BP 3e00104"));
    ASSERT_TRUE(Line("G =3e00100,3e00104"));
    EXPECT_EQ(Pc(), kRam + 0x104);
    EXPECT_EQ(g_breaks.count, 2);
    EXPECT_EQ(BoardBreaksAt(kRam + 0x104), 1);
    // The suffixes in either order; anything else left is a format error.
    ASSERT_TRUE(Line("G =3e00100,3e00102,/W,/C"));
    EXPECT_EQ(Pc(), kRam + 0x102);
    ASSERT_TRUE(Line("G =3e00100,3e00102,/C,/w"));
    EXPECT_EQ(Pc(), kRam + 0x102);
    Output();
    EXPECT_FALSE(Line("G 3e00102 x"));
    EXPECT_EQ(Output(), "\n\n コマンドのフォーマットが不正です");
}

// A stop at G's own temporary break is no break point of the user's: the
// status line names none, while the user's break point at the same address
// is still named.
TEST_F(RunControlTest, AStopAtGosTemporaryBreakNamesNoBreakPoint) {
    Poke16(kRam + 0x100, {kAdd1R10, kAdd1R10, kAdd1R10, kBrSelf});
    ASSERT_TRUE(Line("BP 3e00100"));
    ASSERT_TRUE(Line("BP 3e00104"));
    const struct {
        const char* line;
        uint32_t pc;
        const char* status;
    } cases[] = {
        {"G =3e00100,3e00102", kRam + 0x102, ""},
        {"G =3e00104,3e00106", kRam + 0x106, ""},
        {"G =3e00100,3e00104", kRam + 0x104, "ﾌﾞﾚｰｸ No.= 2"},
    };
    for (const auto& c : cases) {
        g_messageBuffer[0] = 0;
        ASSERT_TRUE(Line(c.line)) << Output();
        EXPECT_EQ(Pc(), c.pc) << c.line;
        if (*c.status == 0) {
            EXPECT_EQ(Status().find("ﾌﾞﾚｰｸ No.="), std::string::npos) << c.line << ": " << Status();
        } else {
            EXPECT_EQ(Status(), c.status) << c.line;
        }
    }
}

TEST_F(RunControlTest, EscStopsAFreeRunWithTheForcedBreakReport) {
    Poke16(kRam + 0x100, {kAdd1R10, kBrMinus2});
    Pc() = kRam + 0x100;
    ASSERT_TRUE(Line("G"));
    EXPECT_EQ(g_targetRunState & 0x7F, kRunFree);
    Wait(50);
    ASSERT_TRUE(Line("ESC"));
    ASSERT_TRUE(PollFreeRun());
    host_.ClearServed();
    Engine(RunCompleteStop);
    EXPECT_EQ(g_targetRunState, kRunStopped);
    // The windows' refresh comes once the target reads as stopped.
    ASSERT_FALSE(host_.Served().empty());
    EXPECT_EQ(host_.Served().back().words.code, kRequestRefreshWindows);
    EXPECT_EQ(Status(), "強制ブレーク");
    EXPECT_GT(Reg(10), 0u);
    const uint32_t pc = Pc();
    EXPECT_TRUE(pc == kRam + 0x100 || pc == kRam + 0x102);
}

// The engine on a second board that ignores every break request.
class DeafBoardTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        v850sim::FaultPlan plan;
        plan.ignore_break = true;
        deaf_ = std::make_unique<v850sim::Board>(plan);
        link_.Close();
        deafLink_ = std::make_unique<v850sim::InProcessLink>(*deaf_, deafClock_);
        SetHostClock(&deafClock_);
        LvdResetState(deafLink_.get(), &deafClock_);
        ASSERT_EQ(BrdConnect(), 0);
        BrdInitTarget(0);
        const std::array<uint8_t, 2> loop{kBrSelf & 0xFF, kBrSelf >> 8};
        deaf_->GetBus().Load(kRam + 0x100, loop);
        Pc() = kRam + 0x100;
    }
    void TearDown() override {
        BrdCloseAtExit();
        deafLink_.reset();
        SetHostClock(&clock_);
        LvdResetState(&link_, &clock_);
        RunFixture::TearDown();
    }
    std::unique_ptr<v850sim::Board> deaf_;
    VirtualClock deafClock_;
    std::unique_ptr<v850sim::InProcessLink> deafLink_;
};

TEST_F(DeafBoardTest, WatchdogResetsTheBoardOfABlockingRun) {
    g_stopWord = kStopByWindow;  // the window side asks for the stop
    bool finished = true;
    host_.RunEngine([&] {
        try {
            std::snprintf(g_inputLine.data(), g_inputLine.size(), "G ,/W");
            EngExecuteLine();
        } catch (const RetmainJump&) {
            finished = false;
        }
    });
    EXPECT_FALSE(finished);
    EXPECT_EQ(g_targetRunState, kRunStopped);
    EXPECT_EQ(g_stopWord, kStopNone);
    // The board was reset: the link answers again and the program can run.
    EXPECT_EQ(g_link.lastError, 0);
    ASSERT_TRUE(Line("G =3e00100,3e00100")) << Output();
}

TEST_F(RunControlTest, AWriteWhileTheProgramRunsPausesAndResumesIt) {
    Poke16(kRam + 0x100, {kAdd1R10, kBrMinus2});
    Pc() = kRam + 0x100;
    ASSERT_TRUE(Line("G"));
    ASSERT_TRUE(Engine([] { TgtWriteByte(kRam + 0x300, 0x5A); }));
    EXPECT_EQ(Bus().Read8(kRam + 0x300), 0x5A);
    EXPECT_EQ(g_targetRunState & 0x7F, kRunFree);
    EXPECT_EQ(Status(), "警告 ***  CPU STOP  ***");
    ASSERT_TRUE(Line("ESC"));
    EXPECT_TRUE(PollFreeRun());
}

// Accesses inside a pause find the program standing and leave it to the
// pause that stopped it, which lets it run on at its end.
TEST_F(RunControlTest, APauseInsideAPauseLeavesTheProgramToTheOuterOne) {
    Poke16(kRam + 0x100, {kAdd1R10, kBrMinus2});
    Pc() = kRam + 0x100;
    ASSERT_TRUE(Line("G"));
    ASSERT_TRUE(Engine([] {
        const RunPause outer;
        EXPECT_EQ(g_targetRunState & 0x7F, kRunPaused);
        TgtWriteWord(kRam + 0x300, 0x12345678);
        std::array<uint8_t, 4> back{};
        TgtReadBlock(back.data(), kRam + 0x300, back.size());
        EXPECT_EQ(back[0], 0x78);
        EXPECT_EQ(g_targetRunState & 0x7F, kRunPaused);
    }));
    EXPECT_EQ(Bus().Read32(kRam + 0x300), 0x12345678u);
    EXPECT_EQ(g_targetRunState & 0x7F, kRunFree);
    ASSERT_TRUE(Line("ESC"));
    EXPECT_TRUE(PollFreeRun());
}

TEST_F(DeafBoardTest, PausingABoardThatIgnoresTheBreakEndsInAReset) {
    ASSERT_TRUE(Line("G"));
    EXPECT_FALSE(Engine([] { TgtWriteByte(kRam + 0x300, 0x5A); }));
    EXPECT_EQ(g_targetRunState, kRunStopped);
    EXPECT_EQ(g_link.lastError, 0);
    ASSERT_TRUE(Line("G =3e00100,3e00100")) << Output();
}

TEST_F(DeafBoardTest, UnansweredPollsOfAFreeRunResetTheBoard) {
    ASSERT_TRUE(Line("G"));
    ASSERT_TRUE(Line("ESC"));
    ASSERT_TRUE(PollFreeRun(5000));
    EXPECT_EQ(g_engineKeyInput.errorWord, kStringRunFailedReset);
    g_engineKeyInput.errorWord = 0;
    Engine(RunCompleteStop);
    EXPECT_EQ(g_targetRunState, kRunStopped);
    EXPECT_EQ(g_link.lastError, 0);
}

TEST_F(RunControlTest, AMapErrorKeepsGoFromRunningAndIsReported) {
    Poke16(kRam + 0x100, {kBrSelf});
    Pc() = kRam + 0x100;
    TgtReadByte(0x01000000);  // outside the memory map
    ASSERT_EQ(g_mapError, kMapErrorUnmapped);
    EXPECT_FALSE(Line("G 3e00102"));
    EXPECT_EQ(Output(), "\n\nバス／アドレス／マップエラー");
    EXPECT_EQ(g_mapError, 0);
    EXPECT_EQ(Pc(), kRam + 0x100);
}

}  // namespace

// A long step loop gives the window side its turn while it runs, so its output
// is shown as it goes and a key stops it; starting the key poll afresh at every
// step used to put that turn off until the loop ended.
TEST_F(RunControlTest, ALongStepLoopLetsAKeyStopIt) {
    link_.SetBaud(9600);   // each step's exchange takes time on the line
    Pc() = kRam + 0x1000;  // RAM holds NOPs
    g_engineKeyInput.ascii = 27;
    ASSERT_TRUE(Line("T 100")) << Output();
    EXPECT_GT(Pc(), kRam + 0x1000);
    EXPECT_LT(Pc(), kRam + 0x1000 + 2 * 0x100) << "the key waiting at the first poll ends the loop";
}
