// Time as the link and the engine see it. Every wait on the board goes through
// a Clock, so that tests can run the simulated board on virtual time and a
// 15-second time-out costs nothing.
#pragma once

#include <cstdint>
#include <functional>

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary fixed point; never goes backwards.
    virtual uint64_t NowMs() = 0;
    // Lets ms milliseconds pass (sleeps on the real clock, advances a virtual one).
    virtual void SleepMs(uint32_t ms) = 0;
};

// The host's monotonic clock.
class SteadyClock final : public Clock {
public:
    uint64_t NowMs() override;
    void SleepMs(uint32_t ms) override;
};

// A clock that moves only when asked to. Whoever simulates the other end of a
// link (the in-process board) registers a listener that runs the board for the
// time that passes.
class VirtualClock final : public Clock {
public:
    using Listener = std::function<void(uint64_t from_ms, uint64_t to_ms)>;
    uint64_t NowMs() override { return now_; }
    void SleepMs(uint32_t ms) override { Advance(ms); }
    void Advance(uint64_t ms);
    void SetListener(Listener listener) { listener_ = std::move(listener); }

private:
    uint64_t now_ = 0;
    Listener listener_;
};

// The clock every host-side wait uses; the steady clock unless a test installs another.
Clock& HostClock();
void SetHostClock(Clock* clock);
