/*
 * Runs the real engine entry from its option text to the first prompt, then types EXIT. The test
 * plays the window side: it clears each posted request before resuming, and later puts one
 * character at a time into the shared key input.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/coroutine.h"
#include "engine/engine_main.h"
#include "engine/line_sink.h"
#include "engine/messages.h"
#include "engine/options.h"
#include "engine/pane_layout.h"
#include "engine/request.h"
#include "platform/host.h"
#include "support/configured_directory.h"
#include "target/link_state.h"

namespace {

TEST(EngineMain, StartsWithItsOptionsAndWaitsAtThePrompt) {
    const std::string path = ::testing::TempDir() + "/veldran_sd_paths_" + std::to_string(getpid()) + ".txt";
    // The file is longer than a search path may be, so the path read from it is cut at
    // kMaxSourcePathFile.
    std::ofstream(path) << std::string(20000, 'p');
    const std::string options = "-SD$" + path + " -TAB3 -COM3:19200";
    std::strncpy(g_engineOptionText.data(), options.c_str(), kOptionTextMax);
    std::vector<std::string> lines;
    ConSetLineSink([&](std::string_view line) { lines.emplace_back(line); });
    g_paneSizes = {10, 20};
    const ConfiguredDirectory configured;  // the engine starts the target from it

    EngCreateCoroutine(EngMain);
    EngResume();
    while (g_engineRequest.code != 0) {  // no request is pending at the first key wait
        g_engineRequest.code = 0;
        EngResume();
    }
    EXPECT_EQ(g_engineKeyInput.state, kStateIdle);
    EXPECT_EQ(g_engineOptions.tabWidth, 3);
    EXPECT_EQ(g_link.portCode, 3u);
    // The link keeps the speed in hundreds: 19200 from the option becomes 192.
    EXPECT_EQ(g_link.speed, 192u);
    ASSERT_NE(EngSourceSearchPath(), nullptr);
    EXPECT_EQ(std::strlen(EngSourceSearchPath()), kMaxSourcePathFile);
    EXPECT_EQ(std::strlen(g_engineOptionText.data()), kMaxSourcePathFile);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("VELDRAN-V850E/MS1-PC  Version ", 0), 0u);

    // EXIT asks the window side to close the program.
    for (char c : std::string("EXIT\r")) {
        // Each resume takes one character; the carriage return completes the line, and the exit
        // request is pending when that resume returns.
        g_engineKeyInput.ascii = static_cast<uint8_t>(c);
        EngResume();
    }
    EXPECT_EQ(g_engineRequest.code, kRequestExit);
    g_engineRequest.code = 0;
    EngDestroyCoroutine();
    // The sink refers to the local lines vector and must be gone before it.
    ConSetLineSink(nullptr);
    g_engineOptionText.fill(0);
    HostDeleteFile(path.c_str());
}

}  // namespace
