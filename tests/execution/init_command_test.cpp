// INIT as a user meets it: the board's break table is emptied by the
// re-initialisation, so what the engine keeps of its break points and its
// system-call entry must be on the board again afterwards, and what INIT
// forgets must be forgotten in the engine too.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "execution/breakpoints.h"
#include "execution/registers.h"
#include "execution/run_words.h"
#include "support/session.h"
#include "symbols/watch_list.h"
#include "target/link_state.h"

namespace {

constexpr uint32_t kLoop = 0x3E00000;
constexpr uint32_t kHook = 0x3E00100;

// add 1, r11; add 1, r12; br kLoop, and a nop where the system-call hook goes.
void LoadLoop(Session& s) {
    s.Board().GetBus().Load(kLoop, std::vector<uint8_t>{0x41, 0x5A, 0x41, 0x62, 0xE5, 0xFD});
    s.Board().GetBus().Load(kHook, std::vector<uint8_t>{0x00, 0x00});
}

int BoardBreaksAt(uint32_t address, uint32_t kind) {
    int n = 0;
    for (const TrapEntry& e : g_link.breaks) n += e.kind == kind && e.address == address;
    return n;
}

void WriteConfiguration(const Session& s, const std::string& extra) {
    std::ifstream shipped(VELDRAN_SHIPPED_CFG, std::ios::binary);
    std::ofstream(s.Dir() / "DEZA850ZIV1E.CFG", std::ios::binary)
        << std::string(std::istreambuf_iterator<char>(shipped), {}) << extra;
}

TEST(InitCommand, AfterABadConfigurationLineTheKeptBreakPointsStillStop) {
    Session s;
    LoadLoop(s);
    s.Type("BP 3E00002");
    s.Type("SYSC 3E00100");
    WriteConfiguration(s, "BOGUS 1\r\n");
    s.Type("INIT");
    ASSERT_FALSE(s.Errors().empty());  // the line's message
    // INIT kept them, so the board must hold them as well. (With the hook set
    // G waits for the stop: without the break it would wait for ever.)
    ASSERT_EQ(g_breaks.count, 1);
    ASSERT_EQ(g_syscEntry, kHook);
    ASSERT_EQ(BoardBreaksAt(0x3E00002, kTrapUser), 1);
    ASSERT_EQ(BoardBreaksAt(kHook, kTrapHook), 1);
    s.Type("PC=3E00000");
    s.Type("G");
    s.Wait(100);
    EXPECT_EQ(g_registers.display[kRegPcCell], 0x3E00002u);
    EXPECT_EQ(g_registers.display[12], 0u);  // stopped before the first add to r12
}

TEST(InitCommand, TheDumpStartsAtThePcAtStartAndAfterInit) {
    Session s;
    const auto firstAddress = [&] {
        const std::vector<std::string> out = s.Type("D");
        return out.empty() ? std::string() : out.back().substr(0, 8);
    };
    EXPECT_EQ(firstAddress(), "03e00000");  // the configuration's INIT_PC
    s.Type("D 100");
    s.Type("INIT");
    EXPECT_EQ(firstAddress(), "03e00000");
}

TEST(InitCommand, ForgetsTheWatchList) {
    Session s;
    ASSERT_EQ(EngAddWatch(kWatchFromText, "_R11"), 0);
    ASSERT_EQ(g_watches.count, 1);
    s.Type("INIT");
    EXPECT_EQ(g_watches.count, 0);
    EXPECT_EQ(g_breaks.count, 0);
}

}  // namespace
