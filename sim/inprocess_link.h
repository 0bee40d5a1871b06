// A ByteLink to a simulated board in the same process, on a VirtualClock, for
// tests of the monitor protocol: every wait of the host advances virtual time
// and the board runs for exactly that time, so a 5-second time-out costs no
// real time.
//
//   v850sim::Board board;                       // or Board(plan) with a FaultPlan
//   VirtualClock clock;
//   v850sim::InProcessLink link(board, clock);  // attaches to the clock
//   SetHostClock(&clock);                       // host-side waits use it too
//   ByteLink* driver = &link;
//   board.GetBus().Load(0x03E00000, bytes);     // memory, straight in
//   board.GetCpu().State().r[10];               // registers, straight out
//   link.SetBaud(9600);                         // optional: 10 bits per byte
//
// The link must be opened (Open) before use; the board runs whether it is
// open or not. Sleeping on the clock (HostClock().SleepMs) also runs the board;
// a loop that only reads NowMs() never lets virtual time pass. The board runs
// kDefaultInstructionsPerMs instructions per virtual millisecond
// (Board::SetInstructionsPerMs changes it). One link per clock: the link is
// the clock's listener while it lives.
#pragma once

#include <cstdint>
#include <span>

#include "platform/byte_link.h"
#include "platform/clock.h"
#include "sim/board.h"

namespace v850sim {

// Driver error codes of this link.
inline constexpr int kLinkErrorNotOpen = 4;  // the driver was not opened
inline constexpr int kLinkErrorTimeout = 2;  // receive time-out

class InProcessLink final : public ByteLink {
public:
    InProcessLink(Board& board, VirtualClock& clock);
    ~InProcessLink() override;
    InProcessLink(const InProcessLink&) = delete;
    InProcessLink& operator=(const InProcessLink&) = delete;

    // Paces the line at 10 bits per byte at this speed (0: no pacing).
    void SetBaud(uint32_t baud) { board_.SetBaud(baud); }

    int Open(uint32_t port_code, uint32_t speed) override;
    void Close() override;
    int PutChar(uint8_t byte) override;
    int GetChar(uint8_t& byte, uint32_t timeout_ms) override;
    int PutBlock(std::span<const uint8_t> bytes) override;
    int GetBlock(std::span<uint8_t> bytes, uint32_t timeout_ms) override;
    int GetCheck() override;
    int SendBreak() override;
    // Lets virtual time pass until the board has taken every byte sent.
    int Drain() override;

private:
    uint64_t NowUs() const { return clock_.NowMs() * 1000; }
    bool Take(uint8_t& byte);
    // Waits for one byte until the deadline (virtual milliseconds).
    int WaitByte(uint8_t& byte, uint64_t deadline_ms);

    Board& board_;
    VirtualClock& clock_;
    bool open_ = false;
};

}  // namespace v850sim
