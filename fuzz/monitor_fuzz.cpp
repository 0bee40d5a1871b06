// The monitor's replies are outside input too: whatever bytes come back on the
// link, every board call must stay inside its buffers and end (a reply that
// never comes is a time-out on the virtual clock, costing no real time).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/monitor_session.h"
#include "platform/byte_link.h"
#include "platform/clock.h"

namespace {

// Plays the fuzzer's bytes as the board's side of the link, in the order the
// session asks for them (the stream of monitor_session.h); once they are used
// up each read times out, letting the wait's time pass on the virtual clock.
class ReplayLink final : public ByteLink {
public:
    ReplayLink(std::span<const uint8_t> replies, VirtualClock& clock) : replies_(replies), clock_(clock) {}
    int Open(uint32_t, uint32_t) override { return 0; }
    void Close() override {}
    int PutChar(uint8_t) override { return 0; }
    int PutBlock(std::span<const uint8_t>) override { return 0; }
    int GetChar(uint8_t& byte, uint32_t timeout_ms) override {
        if (next_ == replies_.size()) return TimeOut(timeout_ms);
        byte = replies_[next_++];
        return 0;
    }
    int GetBlock(std::span<uint8_t> bytes, uint32_t timeout_ms) override {
        if (replies_.size() - next_ < bytes.size()) {
            next_ = replies_.size();
            return TimeOut(timeout_ms);
        }
        for (uint8_t& b : bytes) b = replies_[next_++];
        return 0;
    }
    // The waiting count is a byte of the stream of its own, never more than
    // what is left: a link that always had every byte waiting would have its
    // replies thrown away as stale before each synchronisation.
    int GetCheck() override {
        if (next_ == replies_.size()) return 0;
        const std::size_t waiting = replies_[next_++];
        return static_cast<int>(std::min(waiting, replies_.size() - next_));
    }
    int SendBreak() override { return 0; }

private:
    int TimeOut(uint32_t timeout_ms) {
        clock_.Advance(timeout_ms);
        return 2;
    }
    // The fuzzer's input, valid for the one run the link lives in.
    std::span<const uint8_t> replies_;
    std::size_t next_ = 0;
    VirtualClock& clock_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VirtualClock clock;
    SetHostClock(&clock);
    ReplayLink link(std::span<const uint8_t>(data, size), clock);
    RunMonitorSession(link, clock);
    SetHostClock(nullptr);
    return 0;
}
