// The engine on the in-process simulated board, with helpers to put bytes
// into its RAM and read them back straight from the bus.
#pragma once

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "engine/command_cursor.h"
#include "engine/error_words.h"
#include "support/board_fixture.h"
#include "engine/key_wait.h"
#include "execution/memory_commands.h"
#include "execution/memory_dump.h"

inline constexpr uint32_t kRamBase = 0x03E00000;
inline constexpr uint32_t kRamSize = 0x80000;
inline constexpr uint32_t kRomText = 0x2000;  // inside ROM: writes are dropped

class MemoryFixture : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        g_dumpLayout = DumpLayout{};
        g_enterAddress = 0;
    }
    void Put(uint32_t address, std::vector<uint8_t> bytes) { Bus().Load(address, bytes); }
    std::vector<uint8_t> Get(uint32_t address, std::size_t n) {
        std::vector<uint8_t> out(n);
        for (std::size_t i = 0; i < n; ++i) out[i] = Bus().Peek(address + static_cast<uint32_t>(i));
        return out;
    }
    // 0, 1, 2, ... n - 1 at address.
    void PutCounting(uint32_t address, std::size_t n) {
        std::vector<uint8_t> bytes(n);
        std::iota(bytes.begin(), bytes.end(), uint8_t{0});
        Put(address, bytes);
    }
    static std::string Hex(uint32_t v) {
        char text[12];
        std::snprintf(text, sizeof text, "%08x", v);
        return text;
    }
    // A command line; its output (UTF-8) and whether it ran to its end.
    std::string Run(const char* line, bool* finished = nullptr) {
        g_engineError = 0;
        const bool done = Line(line);
        if (finished) *finished = done;
        return Output();
    }
    // A command line with keys typed at its prompts.
    std::string RunTyping(const char* line, const char* keys) {
        g_engineError = 0;
        std::snprintf(g_inputLine.data(), g_inputLine.size(), "%s", line);
        Engine([&] {
            ConFeedKeys(keys, 1);
            EngExecuteLine();
        });
        return Output();
    }
};
