#include <gtest/gtest.h>

#include "engine/coroutine.h"
#include "engine/messages.h"
#include "engine/polling.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "engine/run_state.h"
#include "platform/clock.h"

namespace {

class WatchdogTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetHostClock(&clock);
        clock.Advance(100000);
        g_engineKeyInput.errorWord = 0;
        EngSetWatchdog(1000);
    }
    void TearDown() override {
        SetHostClock(nullptr);
        EngDestroyCoroutine();
        g_engineKeyInput.errorWord = 0;
        g_targetRunState = 0;
    }
    VirtualClock clock;
};

TEST_F(WatchdogTest, FiresAfterTheIntervalAndRestartsWhenLate) {
    int checks[3] = {-1, -1, -1};
    g_targetRunState = 1;
    EngCreateCoroutine([&] {
        checks[0] = EngPollWatchdog();  // starts the interval
        clock.Advance(1500);
        checks[1] = EngPollWatchdog();  // fires: the board is asked to stop
        clock.Advance(1);
        EngPollWatchdog();  // starts anew
        clock.Advance(3500);
        checks[2] = EngPollWatchdog();  // too late: only restarts
    });
    while (!g_engineCoroutine.finished) EngResume();
    EXPECT_EQ(checks[0], 0);
    EXPECT_EQ(checks[1], 1);
    EXPECT_EQ(checks[2], 0);
    // No board: the stop poll finds the target stopped, so nothing is reset.
    EXPECT_EQ(g_engineKeyInput.errorWord, kStringRunFailed);
}

TEST_F(WatchdogTest, OutsideTheEngineReportsTheHang) {
    EngPollWatchdog();
    clock.Advance(1200);
    EXPECT_FALSE(EngCallBracketed([] { EngPollWatchdog(); }));
    EXPECT_EQ(g_engineKeyInput.errorWord, kStringTargetHung);
}

}  // namespace
