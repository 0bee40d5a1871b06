// The serial back end of the byte link: a termios device opened raw, 8N1,
// without flow control, ignoring breaks on input, exclusively, at any of the
// link's speeds. A pseudo-terminal slave (what the simulated board program
// offers) opens the same way; since a break means nothing on a pty, the break
// signal is then the in-band byte 0xFE that the monitor takes as one.
#pragma once

#include "platform/byte_link.h"
#include "platform/clock.h"

#include <array>
#include <string>

class SerialLink final : public ByteLink {
public:
    enum class BreakMode { Uart, InBand };

    // Deadlines are kept on the given clock, or on the host clock of the moment.
    explicit SerialLink(Clock* clock = nullptr) : clock_(clock) {}
    ~SerialLink() override { Close(); }
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    // Opens COM<port_code>: the device named by VELDRAN_COM<n>, else /dev/ttyS<n-1>.
    // speed is the line speed in units of 100 bit/s.
    int Open(uint32_t port_code, uint32_t speed) override;
    int OpenPath(const std::string& path, uint32_t speed);
    void Close() override;
    int PutChar(uint8_t byte) override;
    int GetChar(uint8_t& byte, uint32_t timeout_ms) override;
    int PutBlock(std::span<const uint8_t> bytes) override;
    int GetBlock(std::span<uint8_t> bytes, uint32_t timeout_ms) override;
    int GetCheck() override;
    int SendBreak() override;
    // The driver's output queue written to the line (tcdrain); a
    // pseudo-terminal's bytes are then with its master.
    int Drain() override;
    // A poll of the descriptor for input with the time-out.
    bool WaitForInput(uint32_t timeout_ms) override;

    // Chosen at open from the kind of device; tests may force the other form.
    BreakMode break_mode() const { return break_mode_; }
    void set_break_mode(BreakMode mode) { break_mode_ = mode; }

private:
    int WaitReady(short events, uint64_t deadline_ms);
    Clock& TheClock() const { return clock_ ? *clock_ : HostClock(); }

    Clock* clock_;
    int fd_ = -1;
    // Bytes read from the line ahead of their asking: a read takes all that
    // waits, so a reply costs one system call, not one a byte.
    std::array<uint8_t, 4096> ahead_{};
    size_t aheadStart_ = 0;
    size_t aheadEnd_ = 0;
    uint32_t speed_ = 0;
    BreakMode break_mode_ = BreakMode::Uart;
};

// The device path of serial port n (1 to 8).
std::string SerialDevicePath(uint32_t port_code);
