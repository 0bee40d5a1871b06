// Memory and I/O exchanges: blocks, the 16-byte read cache, accesses of any
// alignment, fills and single I/O accesses.
#include "target/monitor_protocol.h"

#include "target/link_errors.h"
#include "target/link_log.h"
#include "target/link_state.h"
#include "target/soft_breaks.h"

#include <algorithm>

namespace {

constexpr uint32_t kWritePiece = 256;

// align must be a power of two. 0x1237 with 4 gives 0x1234, and 1 leaves the value as it is.
uint32_t AlignDown(uint32_t value, uint32_t align) { return value & ~(align - 1); }

uint32_t LoadLittle(const uint8_t* bytes, uint32_t width) {
    uint32_t value = 0;
    // Runs from the last byte down to the first, so bytes[0] ends up lowest: 0x34, 0x12 give
    // 0x1234.
    for (uint32_t i = width; i-- > 0;) value = (value << 8) | bytes[i];
    return value;
}

// Each 16-byte line has one possible slot, so addresses 16 * kCacheLines apart displace each
// other.
CacheLine& CacheSlot(uint32_t address) { return g_link.cache[(address / 16) % kCacheLines]; }

// The cached line that holds address, or nullptr.
CacheLine* CachedLine(uint32_t address) {
    CacheLine& line = CacheSlot(address);
    // Slots are shared, so the line's start address must match too. cacheValid overrules the flags
    // of the single lines.
    return g_link.cacheValid && line.valid && line.low == AlignDown(address, 16) ? &line : nullptr;
}

// Keeps the cache lines equal to the board after a write of these bytes.
void CacheStore(uint32_t start, std::span<const uint8_t> bytes) {
    // Stands before the cacheValid test because it is needed for a write whether or not anything
    // is cached.
    LvdForgetRestored(start, static_cast<uint32_t>(bytes.size()));
    if (!g_link.cacheValid) return;
    for (uint32_t i = 0; i < bytes.size(); ++i) {
        const uint32_t a = start + i;
        // Looked up byte by byte, since a write may cross lines of which some are cached. Bytes
        // outside a cached line are skipped; no line is loaded for them.
        if (CacheLine* line = CachedLine(a)) line->bytes[a - line->low] = bytes[i];
    }
}

// 'P' start, end and one driver block read of the bytes between, then the acknowledgement.
int ReadAligned(uint32_t start, std::span<uint8_t> buffer) {
    const auto count = static_cast<uint32_t>(buffer.size());
    // The end address is exclusive: 16 bytes at 0x1230 are asked for as 0x1230, 0x1240.
    if (LvdSndRequest('P', {start, start + count})) return g_link.lastError;
    const uint32_t timeout = LvdBlockTimeout(count);
    const uint64_t before = LvdClock().NowMs();
    const int rc = LvdDriver().GetBlock(buffer, timeout);
    if (rc) {
        // The block call bypasses LvdRcvByte, so the sticky error has to be set here.
        g_link.lastError = rc;
        LvdLogFailure("LvdRcvBlock()", rc, timeout, before, LvdClock().NowMs(), "LvdRcvBlock() ", "LvdError", rc);
        return rc;
    }
    uint8_t ack = 0;
    return LvdRcvAck(ack, kByteTimeoutMs);
}

// 'Q' start, end, the bytes in one driver block write, then the acknowledgement.
int WritePiece(uint32_t start, std::span<const uint8_t> bytes) {
    if (LvdSndRequest('Q', {start, start + static_cast<uint32_t>(bytes.size())})) return g_link.lastError;
    const uint64_t before = LvdClock().NowMs();
    const int rc = LvdDriver().PutBlock(bytes);
    if (rc) {
        g_link.lastError = rc;
        LvdLogFailure("LvdSndBlock()", rc, 0, before, LvdClock().NowMs(), "LvdSndBlock()", "LvdError", rc);
        return rc;
    }
    CacheStore(start, bytes);
    uint8_t ack = 0;
    return LvdRcvAck(ack, kByteTimeoutMs);
}

// Splits [start, end) into head bytes up to the first aligned address, the
// aligned middle and the tail bytes after the last aligned address.
struct Split {
    uint32_t middle_start;
    uint32_t middle_end;
};

// With align 4, 0x1001 to 0x100A splits at 0x1004 and 0x1008: three head bytes, four in the
// middle, two in the tail.
Split SplitAligned(uint32_t start, uint32_t end, uint32_t align) {
    if (align != 2 && align != 4) align = 1;
    // The limits matter for a range inside one unit. For 0x1001 to 0x1003 with align 4 both
    // results become 0x1003, so the middle is empty and the bytes all count as head.
    const uint32_t first = std::min(AlignDown(start + align - 1, align), end);
    const uint32_t last = std::max(AlignDown(end, align), first);
    return {first, last};
}

}  // namespace

uint32_t LvdBlockTimeout(uint32_t count) {
    if (g_link.portCode < 1 || g_link.portCode > 8 || g_link.speed == 0) return kByteTimeoutMs;
    // Ten bit times a byte, with speed in hundreds of bits per second: 1152 bytes at speed 1152
    // take 100 ms, which gives a time-out of 5200 ms. The product is 64 bits wide because large
    // counts would overflow 32.
    const uint64_t line_ms = (static_cast<uint64_t>(count) * 10 * 1000) / (g_link.speed * 100);
    return static_cast<uint32_t>(std::min<uint64_t>(kByteTimeoutMs + 2 * line_ms, UINT32_MAX));
}

void LvdInvalidateCache(uint32_t start, uint32_t count) {
    if (!g_link.cacheValid || count == 0) return;
    // The last address is inclusive and 64 bits wide, so a range reaching the top of the address
    // space does not wrap. Two bytes at 0x123F end at 0x1240 and drop the lines at 0x1230 and
    // 0x1240. A count of 0 has no last byte and has already returned.
    const uint64_t last = static_cast<uint64_t>(start) + count - 1;
    for (CacheLine& line : g_link.cache)
        if (line.valid && start <= line.low + 15 && last >= line.low) line.valid = 0;
}

int LvdRcvBlock(uint32_t start, std::span<uint8_t> buffer, uint32_t align) {
    if (g_link.lastError) return g_link.lastError;
    const uint32_t end = start + static_cast<uint32_t>(buffer.size());
    const Split split = SplitAligned(start, end, align);
    uint32_t value = 0;
    // Head and tail bytes go through LvdReadCached and may come from the cache, while the middle
    // is read straight from the board and leaves the cache alone. After a failure the remaining
    // single reads return at once and store 0.
    for (uint32_t a = start; a < split.middle_start; ++a) {
        LvdReadAny(a, value, 1);
        buffer[a - start] = static_cast<uint8_t>(value);
    }
    if (split.middle_end > split.middle_start)
        ReadAligned(split.middle_start,
                    buffer.subspan(split.middle_start - start, split.middle_end - split.middle_start));
    for (uint32_t a = split.middle_end; a < end; ++a) {
        LvdReadAny(a, value, 1);
        buffer[a - start] = static_cast<uint8_t>(value);
    }
    return g_link.lastError;
}

int LvdSndBlock(uint32_t start, std::span<const uint8_t> bytes, uint32_t align) {
    if (g_link.lastError) return g_link.lastError;
    const uint32_t end = start + static_cast<uint32_t>(bytes.size());
    const Split split = SplitAligned(start, end, align);
    for (uint32_t a = start; a < split.middle_start; ++a) LvdWriteAny(a, bytes[a - start], 1);
    // 600 aligned bytes go as pieces of 256, 256 and 88, each acknowledged before the next. The
    // loop ends at the first error, but pieces already written stay on the board.
    for (uint32_t a = split.middle_start; a < split.middle_end && !g_link.lastError; a += kWritePiece) {
        const uint32_t piece = std::min(kWritePiece, split.middle_end - a);
        WritePiece(a, bytes.subspan(a - start, piece));
    }
    for (uint32_t a = split.middle_end; a < end; ++a) LvdWriteAny(a, bytes[a - start], 1);
    return g_link.lastError;
}

int LvdReadCached(uint32_t address, uint32_t width, uint32_t& value) {
    value = 0;
    if (g_link.lastError) return g_link.lastError;
    if (!g_link.cacheEnabled) {
        // A single byte is fetched as a one-byte block; the 'A' and 'B' requests below serve
        // halfwords and words.
        if (width == 1) {
            uint8_t byte = 0;
            ReadAligned(address, std::span<uint8_t>(&byte, 1));
            value = byte;
            return g_link.lastError;
        }
        uint8_t ack = 0;
        LvdSndRequest(width == 2 ? 'A' : 'B', {AlignDown(address, width)});
        if (width == 2) {
            uint16_t half = 0;
            LvdRcvHalf(half);
            value = half;
        } else {
            LvdRcvWord(value);
        }
        return LvdRcvAck(ack, kByteTimeoutMs);
    }
    const CacheLine* cached = CachedLine(address);
    if (cached == nullptr) {
        // LvdConnect clears cacheValid but not the flags of the lines. They must be cleared before
        // cacheValid is set again, or old lines would count as current.
        if (!g_link.cacheValid)
            for (CacheLine& line : g_link.cache) line.valid = 0;
        CacheLine& line = CacheSlot(address);
        // Invalid while it is being refilled, because a failed read may leave its bytes partly
        // overwritten.
        line.valid = 0;
        if (ReadAligned(AlignDown(address, 16), line.bytes)) return g_link.lastError;
        line.low = AlignDown(address, 16);
        line.valid = 1;
        g_link.cacheValid = 1;
        cached = &line;
    }
    // The offset is rounded down to the width, so address 0x1236 with width 4 loads from offset 4
    // of its line. A value therefore never runs past the line's end.
    value = LoadLittle(&cached->bytes[AlignDown(address % 16, width)], width);
    return 0;
}

bool LvdCachedHalf(uint32_t address, uint16_t& half) {
    const CacheLine* line = CachedLine(address);
    if (line == nullptr || !g_link.cacheEnabled) return false;
    half = static_cast<uint16_t>(LoadLittle(&line->bytes[AlignDown(address % 16, 2)], 2));
    return true;
}

int LvdReadAny(uint32_t address, uint32_t& value, uint32_t width) {
    const uint32_t k = address % width;
    // Aligned values need one read. Returning here also keeps k at 1 or more below, so the left
    // shift stays under 32 bits.
    if (k == 0) return LvdReadCached(address, width, value);
    uint32_t low = 0;
    uint32_t high = 0;
    LvdReadCached(address - k, width, low);
    const int rc = LvdReadCached(address - k + width, width, high);
    const uint32_t bits = 8 * k;
    const uint32_t mask = width == 4 ? 0xFFFFFFFFu : 0xFFFFu;
    // For width 4 at 0x1001, bytes 11 22 33 44 and 55 in the next unit give low 0x44332211,
    // shifted right by 8, and 0x55 shifted left by 24: 0x55443322. The mask trims the excess bits
    // for width 2.
    value = ((low >> bits) | (high << (8 * width - bits))) & mask;
    return rc;
}

int LvdWriteAligned(uint32_t address, uint32_t value, uint32_t width) {
    if (g_link.lastError) return g_link.lastError;
    const uint32_t at = AlignDown(address, width);
    // The address takes four bytes and the value just width bytes.
    LvdSndRequest(width == 1 ? 'C' : width == 2 ? 'D' : 'E', {at, value}, width);
    uint8_t ack = 0;
    if (LvdRcvAck(ack, kByteTimeoutMs)) return g_link.lastError;
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    // Reached after the acknowledgement arrived, so a write that failed leaves the cached bytes
    // unchanged.
    CacheStore(at, std::span<const uint8_t>(bytes, width));
    return 0;
}

int LvdWriteAny(uint32_t address, uint32_t value, uint32_t width) {
    const uint32_t k = address % width;
    if (k == 0) return LvdWriteAligned(address, value, width);
    // Two read-modify-writes of the aligned units the value straddles.
    const uint32_t bits = 8 * k;
    const uint32_t unit_mask = width == 4 ? 0xFFFFFFFFu : 0xFFFFu;
    // Covers the k bytes below the value in the first unit; its complement covers the bytes above
    // the value in the second.
    const uint32_t keep_low = (1u << bits) - 1;
    value &= unit_mask;
    uint32_t unit = 0;
    // If this read fails, the sticky error keeps the write after it from sending, so a unit that
    // was not read is never merged and written back.
    LvdReadCached(address - k, width, unit);
    // Writing 0xAABBCCDD at 0x1001 puts 0xBBCCDD above the kept lowest byte of the unit at 0x1000,
    // then 0xAA into the lowest byte of the unit at 0x1004. These are separate exchanges, so the
    // first can succeed and the second fail.
    LvdWriteAligned(address - k, ((unit & keep_low) | (value << bits)) & unit_mask, width);
    LvdReadCached(address - k + width, width, unit);
    return LvdWriteAligned(address - k + width, ((unit & ~keep_low) | (value >> (8 * width - bits))) & unit_mask,
                           width);
}

int LvdFill(uint32_t start, uint32_t pattern, uint32_t length, uint32_t width) {
    if (g_link.lastError) return g_link.lastError;
    LvdForgetRestored(start, length);
    const uint32_t s = AlignDown(start, width);
    // Both ends are rounded down: 8 bytes from 0x1002 with width 4 fill 0x1000 up to 0x1008.
    const uint32_t e = AlignDown(start + length, width);
    LvdSndRequest(width == 1   ? 'R'
                  : width == 2 ? 'S'
                               : 'T',
                  {s, e,
                   width == 1   ? (pattern & 0xFF)
                   : width == 2 ? (pattern & 0xFFFF)
                                : pattern});
    // The monitor acknowledges progress with non-zero bytes and the end with 0,
    // at most one progress byte a filled byte.
    uint8_t ack = 0xFF;
    // The bound keeps a board that sends non-zero bytes without end from holding the loop. For 16
    // bytes, 16 progress bytes are accepted and a 17th becomes kLinkSequenceFailed.
    for (uint64_t acks = 0; !LvdRcvAck(ack, kFillAckTimeoutMs) && ack != 0; ++acks) {
        if (acks == static_cast<uint64_t>(e - s)) {
            g_link.lastError = kLinkSequenceFailed;
            break;
        }
    }
    return g_link.lastError;
}

int LvdInIo(uint32_t address, uint32_t& value, uint32_t width) {
    value = 0;
    if (g_link.lastError) return g_link.lastError;
    // Asks the board each time, whatever cacheEnabled says, so a read never returns an earlier
    // value from the cache. The answer is as wide as the access, hence the three branches.
    LvdSndRequest(width == 1 ? 'F' : width == 2 ? 'G' : 'H', {AlignDown(address, width)});
    if (width == 1) {
        uint8_t byte = 0;
        LvdRcvByte(byte);
        value = byte;
    } else if (width == 2) {
        uint16_t half = 0;
        LvdRcvHalf(half);
        value = half;
    } else {
        LvdRcvWord(value);
    }
    uint8_t ack = 0;
    return LvdRcvAck(ack, kByteTimeoutMs);
}

int LvdOutIo(uint32_t address, uint32_t value, uint32_t width) {
    if (g_link.lastError) return g_link.lastError;
    // lastWidth cuts the value to the access width, so a byte access sends 1 + 4 + 1 = 6 bytes.
    // The cached memory lines are not touched.
    LvdSndRequest(width == 1 ? 'I' : width == 2 ? 'J' : 'K', {AlignDown(address, width), value}, width);
    uint8_t ack = 0;
    return LvdRcvAck(ack, kByteTimeoutMs);
}
