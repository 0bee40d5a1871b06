// A link on a scripted monitor and a virtual clock, run in a fresh current
// directory so that the link logs of one test never meet another's.
#pragma once

#include "scripted_monitor.h"
#include "target/link_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

class LinkTest : public ::testing::Test {
public:
    // A file of the current directory with every time stamp replaced by "T".
    static std::string ReadStamped(const char* name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return std::regex_replace(text.str(), std::regex(R"(\d\d:\d\d:\d\d\.\d\d\d)"), "T");
    }

protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        dir_ =
            std::filesystem::temp_directory_path() / ("veldran-link-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
        LvdResetState(&mon, &clock);
    }
    void TearDown() override {
        EXPECT_EQ(mon.mismatch(), "");
        EXPECT_TRUE(mon.Done()) << "the script was not played to its end";
        LvdResetState();
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }

    VirtualClock clock;
    ScriptedMonitor mon{clock};

private:
    std::filesystem::path previous_;
    std::filesystem::path dir_;
};

// Exchanges of the monitor protocol, host side and board side.
inline Bytes Cmd(char c) { return {static_cast<uint8_t>(c)}; }
inline const Bytes kAck = {0x00};
