#include "platform/clock.h"

#include <chrono>
#include <thread>

uint64_t SteadyClock::NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::SleepMs(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void VirtualClock::Advance(uint64_t ms)
{
    const uint64_t from = now_;
    now_ += ms;
    if (listener_)
        listener_(from, now_);
}

namespace {
SteadyClock steady_clock_instance;
Clock* host_clock = &steady_clock_instance;
}

Clock& HostClock() { return *host_clock; }

void SetHostClock(Clock* clock) { host_clock = clock ? clock : &steady_clock_instance; }
