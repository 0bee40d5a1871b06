/*
 * Supplies the steady and virtual clocks and the replaceable pointer through which host code
 * reaches time.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

uint64_t SteadyClock::NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void VirtualClock::Advance(uint64_t ms) {
    const uint64_t from = now_;
    // The time moves before the listener runs, so a listener that calls NowMs() sees the new time.
    now_ += ms;
    if (listener_) listener_(from, now_);
}

namespace {
SteadyClock g_steadyClock;
Clock* g_hostClock = &g_steadyClock;
}  // namespace

Clock& HostClock() { return *g_hostClock; }

void SetHostClock(Clock* clock) { g_hostClock = clock ? clock : &g_steadyClock; }
