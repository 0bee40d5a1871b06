// Single bytes, words, command bytes and acknowledgements over the driver,
// each logged and each failure kept as the sticky last error.
#include "target/monitor_protocol.h"

#include <array>

#include "target/link_errors.h"
#include "target/link_log.h"
#include "target/link_state.h"

namespace {

// The bytes go to the driver in one block (a system call, not one a byte);
// each is logged as sent, the first as of `kind`, the others as data.
int SendLogged(std::span<const uint8_t> bytes, uint32_t kind) {
    // A pending error stops the send before the driver is touched, so callers can chain sends and
    // check the result of the last one.
    if (g_link.lastError) return g_link.lastError;
    const uint64_t before = LvdClock().NowMs();
    // Cleared before the write, so even a failed PutBlock ends the fresh-driver state.
    LvdNoteByteSent();
    const int rc = LvdDriver().PutBlock(bytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) LvdLogByte(kLogSent, i == 0 ? kind : kLogData, bytes[i], rc);
    if (rc) {
        g_link.lastError = rc;
        // front() needs at least one byte. LvdSndWords therefore skips the call when it has
        // nothing left to send.
        LvdLogFailure("LvdSndByte()", rc, 0, before, LvdClock().NowMs(), "LvdSndByte()", "data", bytes.front());
    }
    return g_link.lastError;
}

}  // namespace

int LvdSndByte(uint8_t byte) { return SendLogged(std::span<const uint8_t>(&byte, 1), kLogData); }

int LvdSndCommand(uint8_t command) { return SendLogged(std::span<const uint8_t>(&command, 1), kLogCommand); }

// The low byte goes first: 0x1234 is sent as 0x34, 0x12.
int LvdSndHalf(uint16_t value) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    return SendLogged(bytes, kLogData);
}

int LvdSndWord(uint32_t value) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return SendLogged(bytes, kLogData);
}

int LvdSndRequest(uint8_t command, std::initializer_list<uint32_t> words, uint32_t lastWidth) {
    std::array<uint8_t, 1 + 4 * kRequestWords> bytes{command};
    std::size_t n = 1;
    std::size_t i = 0;
    for (const uint32_t word : words) {
        // Words past the third are dropped, because the buffer has room for the command and 12
        // bytes.
        if (i == kRequestWords) break;
        // i is advanced before the comparison, so it equals size() on the last word. A command
        // with {address, value} and lastWidth 2 takes 1 + 4 + 2 = 7 bytes.
        const uint32_t width = ++i == words.size() ? lastWidth : 4;
        for (uint32_t k = 0; k < width; ++k) bytes[n++] = static_cast<uint8_t>(word >> (8 * k));
    }
    return SendLogged(std::span<const uint8_t>(bytes.data(), n), kLogCommand);
}

int LvdSndWords(std::span<const uint32_t> values) {
    std::array<uint8_t, 4 * 64> bytes{};
    std::size_t n = 0;
    for (const uint32_t value : values) {
        // A full buffer is flushed when the next word arrives, so 64 words go out in one block and
        // 65 in two. A failed flush needs no check here: the sticky error makes the final send
        // return it.
        if (n == bytes.size()) {
            SendLogged(bytes, kLogData);
            n = 0;
        }
        for (int shift = 0; shift < 32; shift += 8) bytes[n++] = static_cast<uint8_t>(value >> shift);
    }
    return n ? SendLogged(std::span<const uint8_t>(bytes.data(), n), kLogData) : g_link.lastError;
}

int LvdRcvByte(uint8_t& byte) {
    if (g_link.lastError) return g_link.lastError;
    const uint64_t before = LvdClock().NowMs();
    const int rc = LvdDriver().GetChar(byte, kByteTimeoutMs);
    LvdLogByte(kLogReceived, kLogData, byte, rc);
    if (rc) {
        g_link.lastError = rc;
        LvdLogFailure("LvdRcvByte()", rc, kByteTimeoutMs, before, LvdClock().NowMs(), "LvdRcvByte()", "data", byte);
    }
    return g_link.lastError;
}

int LvdRcvHalf(uint16_t& value) {
    uint8_t low = 0;
    uint8_t high = 0;
    LvdRcvByte(low);
    // The result of the second read covers both, since a failure of the first is still pending and
    // comes back here.
    const int rc = LvdRcvByte(high);
    value = static_cast<uint16_t>(low | (high << 8));
    return rc;
}

int LvdRcvWord(uint32_t& value) {
    uint16_t low = 0;
    uint16_t high = 0;
    LvdRcvHalf(low);
    const int rc = LvdRcvHalf(high);
    value = low | (static_cast<uint32_t>(high) << 16);
    return rc;
}

int LvdRcvAck(uint8_t& ack, uint32_t timeout_ms) {
    // Preset to a non-zero value, so that a caller that looks at ack after a pending error does
    // not take it for the final 0 that LvdFill waits for.
    ack = 0xFF;
    if (g_link.lastError) return g_link.lastError;
    const uint64_t before = LvdClock().NowMs();
    const int rc = LvdDriver().GetChar(ack, timeout_ms);
    LvdLogByte(kLogReceived, kLogAck, ack, rc);
    if (rc) {
        // The driver's own code goes to the log, while callers see kLinkSequenceFailed. A non-zero
        // acknowledgement is no error at this level.
        g_link.lastError = kLinkSequenceFailed;
        LvdLogFailure("LvdRcvAck()", rc, timeout_ms, before, LvdClock().NowMs(), "LvdRcvAck()", "Ack.code", ack);
    }
    return g_link.lastError;
}

void LvdDelay(uint32_t ms) { LvdClock().SleepMs(ms); }

// LvdConnect skips settling the line while freshDriver is set. Once something was sent, answers
// may be waiting, so the flag must go.
void LvdNoteByteSent() {
    g_link.freshDriver = 0;
    g_link.justConnected = 0;
}
