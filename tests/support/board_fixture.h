// The engine opened on a simulated board in the same process, on virtual
// time, started the way the program starts: board opened, target
// initialised from the shipped configuration file.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/command_cursor.h"
#include "engine/command_loop.h"
#include "engine/error_words.h"
#include "engine/retmain.h"
#include "support/engine_fixture.h"
#include "execution/board_wrappers.h"
#include "execution/registers.h"
#include "execution/stop_decoding.h"
#include "execution/target_config.h"
#include "execution/target_init.h"
#include "platform/clock.h"
#include "sim/board.h"
#include "sim/inprocess_link.h"
#include "target/link_state.h"
#include "testhost/headless_host.h"

class BoardFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        EngMarkRetmain();
        std::filesystem::copy_file(VELDRAN_SHIPPED_CFG, kConfigFileName);
        SetHostClock(&clock_);
        LvdResetState(&link_, &clock_);
        g_targetConfig = TargetConfig{};
        g_registers = RegisterImage{};
        g_runActive = 0;
        g_lineStepState = kLineStepNone;
        ASSERT_EQ(BrdConnect(), 0);
        BrdInitTarget(0);
        ASSERT_EQ(g_engineError, 0);
        Output();
    }
    void TearDown() override {
        BrdCloseAtExit();
        LvdResetState();
        SetHostClock(nullptr);
        EngineFixture::TearDown();
    }
    // Runs a routine on the engine's side, as a command does; false when it
    // was abandoned.
    bool Engine(const std::function<void()>& routine) {
        bool finished = true;
        host_.RunEngine([&] {
            try {
                routine();
            } catch (const RetmainJump&) {
                finished = false;
            }
        });
        return finished;
    }
    // Runs a command line as the command loop does.
    bool Line(const char* text) {
        std::snprintf(g_inputLine.data(), g_inputLine.size(), "%s", text);
        return Engine([] { EngExecuteLine(); });
    }
    // Lets the board run for a while (virtual time).
    void Wait(uint32_t ms) { clock_.Advance(ms); }
    v850sim::Bus& Bus() { return board_.GetBus(); }

    HeadlessHost host_{20, 20};
    v850sim::Board board_;
    VirtualClock clock_;
    v850sim::InProcessLink link_{board_, clock_};
};
