// The simulated board on a time line: CPU, bus and monitor, with the serial
// line to the host as two queues of time-stamped bytes. Whoever owns the
// board (the in-process link, the pty server) feeds it the host's bytes with
// their time, lets it run up to a time, and takes the bytes it sent by then.
// Times are microseconds on the owner's clock.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>

#include "sim/bus.h"
#include "sim/cpu.h"
#include "sim/fault_plan.h"
#include "sim/monitor.h"

namespace v850sim {

// Instructions the board executes per millisecond of its clock unless told otherwise.
inline constexpr uint32_t kDefaultInstructionsPerMs = 20000;
// Instructions an unpaced board runs each time its owner lets time pass.
inline constexpr uint64_t kUnpacedRunInstructions = 200'000;

class Board {
public:
    explicit Board(FaultPlan faults = {});

    Bus& GetBus() { return bus_; }
    Cpu& GetCpu() { return cpu_; }

    // Paces both directions at 10 bits per byte; 0 (the default) delivers at once.
    void SetBaud(uint32_t baud) { byte_us_ = baud ? (10'000'000 + baud - 1) / baud : 0; }
    // 0: unpaced, the program runs as fast as the host allows, a batch of
    // kUnpacedRunInstructions each time the owner advances the board (which
    // keeps its time line for the monitor's waits and the faults).
    void SetInstructionsPerMs(uint32_t n) { instructions_per_ms_ = n; }

    // A byte or a break signal the host starts sending at time t.
    void HostSends(uint8_t byte, uint64_t t_us);
    void HostSendsBreak(uint64_t t_us);

    // Runs the board up to time t.
    void AdvanceTo(uint64_t t_us);
    // The next byte the board has sent that has arrived by time t.
    bool TakeOutput(uint64_t t_us, uint8_t& byte);
    // How many sent bytes have arrived at the host by time t.
    size_t ReadyCount(uint64_t t_us) const;
    // When the last byte the host has sent arrives at the board (0 when none is on its way).
    uint64_t HostBytesArriveUs() const { return in_.empty() ? 0 : in_.back().t_us; }
    // When the next byte arrives at either end, or UINT64_MAX.
    uint64_t NextEventUs() const {
        return std::min(out_.empty() ? UINT64_MAX : out_.front().t_us, in_.empty() ? UINT64_MAX : in_.front().t_us);
    }
    // True while the board may send something without being asked: a program
    // executes, or junk bytes are due while one is active.
    bool Active() const { return !dead_ && (monitor_.Executing() || (faults_.junk_byte && monitor_.ProgramActive())); }
    // True once the die-after fault has struck.
    bool Dead() const { return dead_; }

    // A power cycle: RAM cleared, the monitor restarted, the fault plan's
    // one-shot faults (die-after, reboot-after) spent.
    void PowerCycle();

private:
    struct Timed {
        uint64_t t_us;
        uint8_t byte;
        bool is_break;
    };

    void Emit(uint8_t byte);
    void Queue(std::deque<Timed>& q, uint64_t& line_free, Timed item, Direction d);
    void Deliver(const Timed& item);
    void RunFor(uint64_t until_us);
    // The fault plan's junk byte, when one is due.
    void EmitJunk();

    FaultPlan faults_;
    Bus bus_;
    Cpu cpu_;
    Monitor monitor_;
    std::deque<Timed> in_, out_;
    uint64_t now_us_ = 0;
    uint64_t in_line_free_ = 0, out_line_free_ = 0;
    uint64_t in_count_ = 0, out_count_ = 0;
    uint64_t received_ = 0;
    uint64_t byte_us_ = 0;
    uint32_t instructions_per_ms_ = kDefaultInstructionsPerMs;
    uint64_t budget_remainder_ = 0;
    uint64_t next_junk_us_ = 0;
    bool dead_ = false;
};

}  // namespace v850sim
