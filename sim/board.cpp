/*
 * Keeps the simulated board on one microsecond time line that moves when the owner calls
 * AdvanceTo. Bytes pass through Queue, which applies byte faults and stamps arrival times, into
 * in_ or out_. AdvanceTo lets the program run up to the arrival of a host item, gives the item to
 * the monitor through Deliver, then runs on to the requested time. TakeOutput and ReadyCount read
 * out_ without moving the clock, so the owner advances the board first.
 */
#include "sim/board.h"

#include <algorithm>

namespace v850sim {

Board::Board(FaultPlan faults)
    : faults_(std::move(faults)), cpu_(bus_), monitor_(bus_, cpu_, faults_, [this](uint8_t b) { Emit(b); }) {
    // Done in the body because bytes from the monitor go through Emit to out_, which is declared
    // after monitor_ and so built later.
    monitor_.PowerUp();
}

// dead_ is cleared before PowerUp because Emit drops bytes on a dead board. The byte counters run
// on, so fault indexes count from the board's construction.
void Board::PowerCycle() {
    faults_.die_after = 0;
    faults_.reboot_after = 0;
    dead_ = false;
    in_.clear();
    out_.clear();
    bus_.ClearVolatile();
    monitor_.PowerUp();
}

// Byte faults act where the byte enters the line; a delayed byte holds up the
// ones behind it, as on a serial line.
void Board::Queue(std::deque<Timed>& q, uint64_t& line_free, Timed item, Direction d) {
    uint64_t& count = d == Direction::kToBoard ? in_count_ : out_count_;
    ++count;
    int copies = 1;
    for (const ByteFault& f : faults_.bytes) {
        if (f.direction != d || f.index != count) continue;
        switch (f.kind) {
            case ByteFault::Kind::kDrop: copies = 0; break;
            case ByteFault::Kind::kCorrupt: item.byte ^= f.xor_mask; break;
            case ByteFault::Kind::kDuplicate: copies = 2; break;
            case ByteFault::Kind::kDelay: item.t_us += uint64_t(f.delay_ms) * 1000; break;
        }
    }
    for (int i = 0; i < copies; ++i) {
        // The stamp is the end of the byte's time on the line. At 9600 baud byte_us_ is 1042, so
        // two bytes queued at time 0 on a free line arrive at 1042 and 2084.
        const uint64_t t = std::max(item.t_us, line_free) + byte_us_;
        line_free = t;
        q.push_back({t, item.byte, item.is_break});
    }
}

void Board::HostSends(uint8_t byte, uint64_t t_us) {
    Queue(in_, in_line_free_, {t_us, byte, false}, Direction::kToBoard);
}

void Board::HostSendsBreak(uint64_t t_us) { in_.push_back({std::max(t_us, in_line_free_), 0, true}); }

void Board::Emit(uint8_t byte) {
    if (!dead_) Queue(out_, out_line_free_, {now_us_, byte, false}, Direction::kFromBoard);
}

bool Board::TakeOutput(uint64_t t_us, uint8_t& byte) {
    if (out_.empty() || out_.front().t_us > t_us) return false;
    byte = out_.front().byte;
    out_.pop_front();
    return true;
}

size_t Board::ReadyCount(uint64_t t_us) const {
    size_t n = 0;
    while (n < out_.size() && out_[n].t_us <= t_us) ++n;
    return n;
}

void Board::Deliver(const Timed& item) {
    if (dead_) return;
    if (item.is_break) {
        monitor_.OnBreak();
        return;
    }
    ++received_;
    // The byte that reaches the limit is lost too: with die_after 3 the monitor sees two bytes. A
    // duplicated byte counts twice here.
    if (faults_.die_after && received_ >= faults_.die_after) {
        dead_ = true;
        return;
    }
    if (faults_.reboot_after && received_ == faults_.reboot_after) {
        monitor_.Reboot();
        return;
    }
    monitor_.OnByte(item.byte, now_us_);
}

void Board::EmitJunk() {
    if (faults_.junk_byte && now_us_ >= next_junk_us_) {
        Emit(*faults_.junk_byte);
        next_junk_us_ = now_us_ + uint64_t(faults_.junk_period_ms) * 1000;
    }
}

void Board::RunFor(uint64_t until_us) {
    if (instructions_per_ms_ == 0 && !dead_ && monitor_.ProgramActive() && now_us_ < until_us) {
        EmitJunk();
        monitor_.Run(kUnpacedRunInstructions);
    }
    while (instructions_per_ms_ && !dead_ && monitor_.ProgramActive() && now_us_ < until_us) {
        EmitJunk();
        // Run in slices of at most a millisecond, so that stops and junk
        // bytes are stamped close to when they happen.
        const uint64_t slice_end = std::min(until_us, now_us_ + 1000);
        // The remainder carries fractions of an instruction between slices: at 3 per millisecond,
        // two slices of 500 microseconds get budgets of 1 and then 2.
        const uint64_t work = (slice_end - now_us_) * instructions_per_ms_ + budget_remainder_;
        const uint64_t budget = work / 1000;
        budget_remainder_ = work % 1000;
        const uint64_t used = monitor_.Run(budget);
        if (used < budget && !monitor_.ProgramActive()) {
            now_us_ += used * 1000 / std::max<uint32_t>(instructions_per_ms_, 1);
            break;
        }
        now_us_ = slice_end;
    }
    if (!monitor_.ProgramActive()) next_junk_us_ = 0;
    now_us_ = std::max(now_us_, until_us);
}

void Board::AdvanceTo(uint64_t t_us) {
    while (!in_.empty() && in_.front().t_us <= t_us) {
        const Timed item = in_.front();
        in_.pop_front();
        // An item stamped earlier than the board's clock is delivered at now_us_, as the clock
        // can't go back.
        RunFor(std::max(item.t_us, now_us_));
        Deliver(item);
        // A break or '{' takes effect at once: the monitor reports it on its next run.
        if (monitor_.ProgramActive()) monitor_.Run(0);
    }
    RunFor(t_us);
}

}  // namespace v850sim
