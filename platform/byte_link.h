// The byte link to the board: the eight operations the monitor protocol relies
// on, in place of the board maker's driver library. Every operation returns 0
// or a driver error code 1 to 13 (platform/driver_errors.h; their texts are in
// the target layer's link error table); a time-out is an error.
#pragma once

#include <cstdint>
#include <span>

class ByteLink {
public:
    virtual ~ByteLink() = default;
    virtual int Open(uint32_t port_code, uint32_t speed) = 0;
    virtual void Close() = 0;
    virtual int PutChar(uint8_t byte) = 0;
    virtual int GetChar(uint8_t& byte, uint32_t timeout_ms) = 0;
    virtual int PutBlock(std::span<const uint8_t> bytes) = 0;
    // Receives exactly bytes.size() bytes within the time-out.
    virtual int GetBlock(std::span<uint8_t> bytes, uint32_t timeout_ms) = 0;
    // Number of received bytes waiting; greater than 0 means a read answers at
    // once: with a byte, or with the error of a line that failed (a hang-up).
    virtual int GetCheck() = 0;
    // The signal that makes the monitor stop the running program.
    virtual int SendBreak() = 0;
    // Returns once every byte put has left the host (a link that hands its
    // bytes over at once has nothing to wait for).
    virtual int Drain() { return 0; }
    // Waits until a received byte waits (or the line failed) or timeout_ms
    // have passed; true when the link can wait so, false when it cannot and
    // the caller keeps its own time instead.
    virtual bool WaitForInput(uint32_t /*timeout_ms*/) { return false; }
};
