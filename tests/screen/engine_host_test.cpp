// The whole engine on its coroutine, driven through the headless host as a
// console window would drive it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_main.h"
#include "engine/options.h"
#include "engine/request.h"
#include "testhost/headless_host.h"
#include "support/configured_directory.h"

namespace {

constexpr uint16_t kCommandRows = 6;

class EngineHostTest : public ::testing::Test {
protected:
    // The option text is a global that outlives a test, so it is cleared before EngMain starts and
    // can read it.
    void SetUp() override {
        g_engineOptionText.fill(0);
        host.Start(EngMain);
    }
    int Count(const std::string& text) {
        int n = 0;
        for (const std::string& row : host.CommandPane()) n += row.find(text) != std::string::npos;
        return n;
    }

    ConfiguredDirectory configured;  // the engine starts the target from it
    // Declared after the configured directory, so it is built after it and destroyed before it:
    // the engine never runs without the directory.
    HeadlessHost host{4, kCommandRows};
};

TEST_F(EngineHostTest, BannerPromptAndACommandsOutputInTheCommandPane) {
    ASSERT_EQ(g_engineKeyInput.state, kStateIdle);
    EXPECT_EQ(Count("Version"), 1);
    EXPECT_EQ(host.CommandPane().back(), ">");
    host.Type("VER\r");
    EXPECT_EQ(Count("Version"), 2);
    EXPECT_EQ(host.CommandPane().back(), ">");
    // Counted from the bottom of the 6 rows: the new prompt is row 5, the version line row 4 and
    // the echoed command row 3, so VER prints exactly one row.
    EXPECT_EQ(host.CommandPane()[kCommandRows - 3], ">VER");
}

TEST_F(EngineHostTest, ScrollBarEventsReachTheEngineAtItsPrompt) {
    // Each VER adds two rows, so eight of them overfill the 6-row pane and leave past lines for
    // the page up to show.
    for (int i = 0; i < 8; ++i) host.Type("VER\r");
    const std::vector<std::string> live = host.CommandPane();
    host.Event(kEventPageUp, kWindowKindCommand);
    EXPECT_EQ(g_engineKeyInput.keyCode, 0);
    EXPECT_NE(host.CommandPane(), live);
    EXPECT_EQ(host.CommandPane().back(), ">");
    host.Event(kEventBottom, kWindowKindCommand);
    EXPECT_EQ(host.CommandPane(), live);
}

TEST_F(EngineHostTest, ExitPostsTheLastRequest) {
    host.Type("EXIT\r");
    EXPECT_TRUE(host.Ended());
    EXPECT_EQ(host.ServedCodes().back(), kRequestExit);
    // The code is back to none although the engine has ended, so the exit request cannot be served
    // twice.
    EXPECT_EQ(g_engineRequest.code, kRequestNone);
}

TEST_F(EngineHostTest, TheEndEventEndsTheEngine) {
    host.Event(kEventTerminate, kWindowKindCommand);
    EXPECT_TRUE(host.Ended());
    EXPECT_EQ(g_engineKeyInput.state, kStateTerminated);
}

}  // namespace
