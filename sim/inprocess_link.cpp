/*
 * Joins the host's ByteLink calls to the board through the virtual clock. Sends hand bytes to the
 * board stamped with the present time and return at once; receives alternate between taking output
 * and advancing the clock, whose listener runs the board up to the new time. The clock counts
 * milliseconds and the board microseconds, so board times are rounded up when converted.
 */
#include "sim/inprocess_link.h"

namespace v850sim {

InProcessLink::InProcessLink(Board& board, VirtualClock& clock) : board_(board), clock_(clock) {
    clock_.SetListener([this](uint64_t, uint64_t to_ms) { board_.AdvanceTo(to_ms * 1000); });
}

// The listener captures this, so it must not outlive the link.
InProcessLink::~InProcessLink() { clock_.SetListener(nullptr); }

int InProcessLink::Open(uint32_t, uint32_t) {
    open_ = true;
    return 0;
}

void InProcessLink::Close() { open_ = false; }

int InProcessLink::PutChar(uint8_t byte) {
    if (!open_) return kLinkErrorNotOpen;
    board_.HostSends(byte, NowUs());
    return 0;
}

int InProcessLink::PutBlock(std::span<const uint8_t> bytes) {
    if (!open_) return kLinkErrorNotOpen;
    for (uint8_t b : bytes) board_.HostSends(b, NowUs());
    return 0;
}

bool InProcessLink::Take(uint8_t& byte) {
    board_.AdvanceTo(NowUs());
    return board_.TakeOutput(NowUs(), byte);
}

int InProcessLink::WaitByte(uint8_t& byte, uint64_t deadline_ms) {
    for (;;) {
        // Tried before the deadline, so a time-out of 0 still takes a byte that is ready.
        if (Take(byte)) return 0;
        const uint64_t now = clock_.NowMs();
        if (now >= deadline_ms) return kLinkErrorTimeout;
        // Jump straight to the next byte on the line when one is on its way;
        // a running program may send at any time, so then go a millisecond at a time.
        uint64_t step = deadline_ms - now;
        const uint64_t next_us = board_.NextEventUs();
        // Rounding up avoids waking before the byte is there: at 10 ms, an event at 12300 us gives
        // 13 - 10 = 3 ms.
        if (next_us != UINT64_MAX) step = std::min<uint64_t>(step, std::max<uint64_t>(1, (next_us + 999) / 1000 - now));
        if (board_.Active()) step = 1;
        clock_.Advance(step);
    }
}

int InProcessLink::GetChar(uint8_t& byte, uint32_t timeout_ms) {
    if (!open_) return kLinkErrorNotOpen;
    return WaitByte(byte, clock_.NowMs() + timeout_ms);
}

int InProcessLink::GetBlock(std::span<uint8_t> bytes, uint32_t timeout_ms) {
    if (!open_) return kLinkErrorNotOpen;
    // One deadline covers the whole block; on a time-out the bytes already received stay in the
    // span.
    const uint64_t deadline = clock_.NowMs() + timeout_ms;
    for (uint8_t& b : bytes)
        if (const int rc = WaitByte(b, deadline)) return rc;
    return 0;
}

int InProcessLink::GetCheck() {
    if (!open_) return 0;
    board_.AdvanceTo(NowUs());
    return int(board_.ReadyCount(NowUs()));
}

int InProcessLink::SendBreak() {
    if (!open_) return kLinkErrorNotOpen;
    board_.HostSendsBreak(NowUs());
    return 0;
}

int InProcessLink::Drain() {
    if (!open_) return kLinkErrorNotOpen;
    const uint64_t arrived_ms = (board_.HostBytesArriveUs() + 999) / 1000;
    if (arrived_ms > clock_.NowMs()) clock_.Advance(arrived_ms - clock_.NowMs());
    board_.AdvanceTo(NowUs());
    return 0;
}

}  // namespace v850sim
