// The engine on a simulated board, as the execution tests start it, with
// what the run-control tests add: hand-assembled code poked into RAM,
// registers set before a run, and the status-bar text of a stop.
#pragma once

#include <array>
#include <initializer_list>
#include <string>

#include "support/board_fixture.h"
#include "engine/messages.h"
#include "execution/breakpoints.h"
#include "execution/runctl.h"
#include "execution/syscall_service.h"
#include "platform/cp932.h"
#include "symbols/symbol_database.h"

inline constexpr uint32_t kRam = 0x03E00000;

// Encodings used by the tests (V850E).
inline constexpr uint16_t kNop = 0x0000;
inline constexpr uint16_t kAdd1R10 = 0x5241;   // add 1, r10
inline constexpr uint16_t kBrMinus2 = 0xFDF5;  // br .-2
inline constexpr uint16_t kBrSelf = 0x0585;    // br .
inline constexpr uint16_t kJmpLp = 0x007F;     // jmp [lp]

class RunFixture : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        SymInitDatabase(4);
        BrkClearTable();
        g_syscEntry = 0;
        g_stopWord = kStopNone;
        g_stepUnit = 0;
        g_targetRunState = kRunStopped;
        g_boardRunState = kBoardIdle;
        g_messageBuffer.fill(0);
    }
    void Poke16(uint32_t address, std::initializer_list<uint16_t> halfwords) {
        for (uint16_t h : halfwords) {
            const std::array<uint8_t, 2> bytes{static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8)};
            Bus().Load(address, bytes);
            address += 2;
        }
    }
    // jarl disp22, lp at `at`, calling `target`.
    void PokeJarl(uint32_t at, uint32_t target) {
        const uint32_t disp = target - at;
        Poke16(at, {static_cast<uint16_t>(0xFF80 | ((disp >> 16) & 0x3F)), static_cast<uint16_t>(disp & 0xFFFE)});
    }
    static uint32_t& Reg(std::size_t n) { return g_registers.display[n]; }
    static uint32_t& Pc() { return g_registers.display[kRegPcCell]; }
    // The status bar's text (the message buffer, posted as 0x4000).
    static std::string Status() { return Cp932ToUtf8(g_messageBuffer.data()); }
    // Board break entries of the link (kind 1), in table order.
    static int BoardBreaksAt(uint32_t address) {
        int n = 0;
        for (const TrapEntry& e : g_link.breaks) n += e.kind == kTrapUser && e.address == address;
        return n;
    }
    // G without a break address: the program runs in the background until a
    // stop that stands, which the command loop then reports.
    void GoFree() {
        Line("G");
        if (g_targetRunState & kRunFree) {
            ASSERT_TRUE(PollFreeRun());
        }
        ASSERT_EQ(g_targetRunState, kRunStopPending);
        Engine(RunCompleteStop);
    }
    // The background poll of a free run, as the key wait makes it, until a
    // stop that stands is found; false when none came in the time.
    bool PollFreeRun(uint32_t ms = 2000) {
        bool stopped = false;
        for (uint32_t t = 0; t < ms && !stopped; t += 10) {
            Engine([&] { stopped = RunPollWhileRunning(true) != 0; });
            if (!stopped) HostClock().SleepMs(10);
        }
        return stopped;
    }
};
