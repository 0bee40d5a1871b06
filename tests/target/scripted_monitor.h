// A test double of the monitor: it expects the host's bytes exactly as
// scripted and answers with the scripted board bytes. A read with no board
// bytes due times out (and lets the time-out pass on the virtual clock).
#pragma once

#include "platform/byte_link.h"
#include "platform/clock.h"
#include "platform/driver_errors.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The left operand is taken by value and extended in place, so a chain such as Cmd('A') + W(at) +
// H(old) builds one message from left to right and leaves named operands unchanged.
inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Low byte first, the order in which words cross the link: W(0x1234) is 34 12 00 00.
inline Bytes W(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
inline Bytes H(uint16_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }
inline Bytes B(uint8_t v) { return {v}; }
inline Bytes Fill(size_t n, uint8_t v) { return Bytes(n, v); }

// The script is a queue whose front step is the only thing allowed next: PutChar consumes host
// bytes, GetChar and GetBlock board bytes, SendBreak a break. A test learns the outcome from Done
// and mismatch together, since an unfinished script alone leaves mismatch empty.
class ScriptedMonitor final : public ByteLink {
public:
    explicit ScriptedMonitor(VirtualClock& clock) : clock_(clock) {}

    ScriptedMonitor& Host(const Bytes& bytes) { return Add(Step::kHost, bytes); }
    ScriptedMonitor& Board(const Bytes& bytes) { return Add(Step::kBoard, bytes); }
    ScriptedMonitor& Break() { return Add(Step::kBreak, {}); }

    bool Done() const { return steps_.empty(); }
    const std::string& mismatch() const { return mismatch_; }
    int host_bytes_sent = 0;
    int opens = 0;
    int closes = 0;
    int open_result = 0;
    int break_result = 0;

    int Open(uint32_t, uint32_t) override {
        ++opens;
        return open_result;
    }
    void Close() override { ++closes; }
    // A byte sent while board bytes are still unread is a mismatch too, as the front step is then
    // not a host step. The refused byte counts as sent but consumes nothing, so the script stays
    // where it went wrong.
    int PutChar(uint8_t byte) override {
        ++host_bytes_sent;
        if (steps_.empty() || steps_.front().kind != Step::kHost || steps_.front().bytes.front() != byte) {
            Mismatch("host sent " + Hex(byte));
            return kDrvTransmitTimeout;
        }
        Pop();
        return 0;
    }
    int GetChar(uint8_t& byte, uint32_t timeout_ms) override {
        if (Waiting() < 1) {
            clock_.Advance(timeout_ms);
            return kDrvReceiveTimeout;
        }
        byte = steps_.front().bytes.front();
        Pop();
        return 0;
    }
    int PutBlock(std::span<const uint8_t> bytes) override {
        for (uint8_t b : bytes)
            if (int rc = PutChar(b)) return rc;
        return 0;
    }
    // Whether the block is whole must be settled before the loop, which consumes the bytes it
    // counts. With 3 bytes waiting for a block of 4, the three are taken and the full time-out
    // passes.
    int GetBlock(std::span<uint8_t> bytes, uint32_t timeout_ms) override {
        // A block that does not arrive whole takes what came and times out.
        const bool whole = Waiting() >= bytes.size();
        for (size_t i = 0; i < bytes.size() && Waiting() > 0; ++i) GetChar(bytes[i], 0);
        if (whole) return 0;
        clock_.Advance(timeout_ms);
        return kDrvReceiveTimeout;
    }
    int GetCheck() override { return static_cast<int>(Waiting()); }
    int SendBreak() override {
        if (steps_.empty() || steps_.front().kind != Step::kBreak)
            Mismatch("host sent a break");
        else
            steps_.pop_front();
        return break_result;
    }

private:
    struct Step {
        enum Kind { kHost, kBoard, kBreak } kind;
        std::deque<uint8_t> bytes;
    };

    // Neighbouring steps of one kind are merged because Waiting sees the front step only:
    // Board(a).Board(b) must satisfy one block read across both. Breaks stay separate, one signal
    // each. Empty byte lists are dropped, so the front of a host or board step can be read without
    // a check.
    ScriptedMonitor& Add(Step::Kind kind, const Bytes& bytes) {
        if (kind != Step::kBreak && bytes.empty()) return *this;
        if (kind != Step::kBreak && !steps_.empty() && steps_.back().kind == kind)
            steps_.back().bytes.insert(steps_.back().bytes.end(), bytes.begin(), bytes.end());
        else
            steps_.push_back({kind, std::deque<uint8_t>(bytes.begin(), bytes.end())});
        return *this;
    }
    // Board bytes queued behind a host step are not due yet and count as none.
    size_t Waiting() const {
        return !steps_.empty() && steps_.front().kind == Step::kBoard ? steps_.front().bytes.size() : 0;
    }
    // An emptied step leaves at once, which keeps Done exact and the front step's bytes non-empty.
    void Pop() {
        steps_.front().bytes.pop_front();
        if (steps_.front().bytes.empty()) steps_.pop_front();
    }
    void Mismatch(const std::string& what) {
        // Only the first mismatch is kept; those after it are mostly its consequences.
        if (!mismatch_.empty()) return;
        mismatch_ = what + " after " + std::to_string(host_bytes_sent - 1) + " host bytes; expected ";
        if (steps_.empty())
            mismatch_ += "nothing";
        else if (steps_.front().kind == Step::kHost)
            mismatch_ += "host " + Hex(steps_.front().bytes.front());
        else
            mismatch_ += steps_.front().kind == Step::kBoard ? "a read of board bytes" : "a break";
    }
    static std::string Hex(uint8_t b) {
        static const char* digits = "0123456789ABCDEF";
        return std::string{digits[b >> 4], digits[b & 15]};
    }

    // Borrowed from the test, so it must outlive this object.
    VirtualClock& clock_;
    std::deque<Step> steps_;
    std::string mismatch_;
};
