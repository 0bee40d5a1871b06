// The host end of the monitor protocol for the tests: a board on an in-process
// link and a virtual clock, and little helpers to send and receive words.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "sim/inprocess_link.h"

namespace v850sim::testing_host {

// A program of a few halfwords, as bytes.
inline std::vector<uint8_t> Halfwords(std::initializer_list<uint16_t> halfwords) {
    std::vector<uint8_t> bytes;
    for (uint16_t h : halfwords) {
        bytes.push_back(uint8_t(h));
        bytes.push_back(uint8_t(h >> 8));
    }
    return bytes;
}

class HostSide {
public:
    explicit HostSide(FaultPlan plan = {}) : board(std::move(plan)), link(board, clock) { link.Open(1, 96); }

    void Send(std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) ASSERT_EQ(link.PutChar(b), 0);
    }
    void SendWord(uint32_t v) { Send({uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); }
    std::optional<uint8_t> Byte(uint32_t timeout_ms = 5000) {
        uint8_t b;
        if (link.GetChar(b, timeout_ms) != 0) return std::nullopt;
        return b;
    }
    std::optional<uint32_t> Word(uint32_t timeout_ms = 5000) {
        std::vector<uint8_t> b(4);
        if (link.GetBlock(b, timeout_ms) != 0) return std::nullopt;
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    std::vector<uint8_t> Bytes(size_t n, uint32_t timeout_ms = 5000) {
        std::vector<uint8_t> b(n);
        if (link.GetBlock(b, timeout_ms) != 0) b.clear();
        return b;
    }
    // Nothing arrives within the time.
    bool Silent(uint32_t ms = 1000) { return !Byte(ms).has_value(); }
    void ExpectAck() { EXPECT_EQ(Byte(), std::optional<uint8_t>(kAck)); }

    // Starts the program at pc: registers, 'b', 'g'.
    void Go(uint32_t pc) {
        board.GetCpu().State().pc = pc;
        Send({'b'});
        ExpectAck();
        Send({'g'});
    }
    // After a stop byte: 'U', 'w', then the PC from 'q'.
    uint32_t AfterStop() {
        Send({'U'});
        ExpectAck();
        Send({'w'});
        ExpectAck();
        Send({'q'});
        const auto regs = Bytes(33 * 4);
        ExpectAck();
        if (regs.size() != 33 * 4) return 0xFFFFFFFF;
        return uint32_t(regs[128]) | uint32_t(regs[129]) << 8 | uint32_t(regs[130]) << 16 | uint32_t(regs[131]) << 24;
    }
    void Load(uint32_t address, std::vector<uint8_t> bytes) { board.GetBus().Load(address, bytes); }

    Board board;
    VirtualClock clock;
    InProcessLink link;
};

}  // namespace v850sim::testing_host
