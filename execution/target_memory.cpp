/*
 * Every byte, halfword and word access is first looked up in the memory map, then takes one of two
 * routes. With the program stopped it goes straight to the board; with it running, reads are
 * served from one cached line and writes hold a pause object during the transfer. Values that
 * straddle the end of an area, or are accessed while running, are split into bytes that each pass
 * the lookup again. Writes of sized values empty the cached line first, so a later read fetches
 * fresh bytes.
 */
#include "execution/target_memory.h"

#include <algorithm>
#include <array>

#include "engine/coroutine.h"
#include "engine/messages.h"
#include "engine/pending.h"
#include "engine/run_state.h"
#include "execution/board_wrappers.h"
#include "execution/run_pause.h"
#include "execution/target_config.h"
#include "target/link_state.h"
#include "platform/fresh_words.h"

// Sticky: a failed lookup sets it, but a successful one does not clear it.
int16_t g_mapError = 0;

namespace {

constexpr int32_t kCacheEmpty = -1;

struct LineCache {
    std::array<uint8_t, 16> bytes{};
    // Wider than an address, so that -1 cannot equal any 32-bit line address, not even 0xFFFFFFF0.
    int64_t tag = kCacheEmpty;  // the 16-aligned address of the bytes, or empty
};
// Written by TgtFillLineCache; EmptyLineCache forgets it.
LineCache g_lineCache;

void FreshMemoryWords() {
    g_mapError = 0;
    g_lineCache = {};
}
const bool kFreshAdded = AddFreshWords(FreshMemoryWords);

bool Running() { return g_targetRunState & kRunFree; }

void EmptyLineCache() { g_lineCache.tag = kCacheEmpty; }

// A halfword or word whose last byte lies past the end of its area is taken
// byte by byte, so that nothing outside the map reaches the board.
bool EndsOutsideMap(uint32_t address, uint16_t width) {
    if (width == 1) return false;
    // The lookup is only a probe here; its miss must not show up as a map error of the caller's
    // access.
    const int16_t kept = g_mapError;
    const bool outside = TgtIsMapped(address + width - 1u) == 0;
    g_mapError = kept;
    return outside;
}

template <class T>
T ReadSized(uint32_t address) {
    constexpr uint16_t width = sizeof(T);
    if (!TgtIsMapped(address)) return static_cast<T>(~T{0});
    if (!Running() && !EndsOutsideMap(address, width)) return static_cast<T>(BrdReadSized(address, width));
    uint32_t value = 0;
    // Goes from the highest byte down, so the lowest address ends in the low bits: bytes 34 12
    // give 0x1234. Bytes outside the map come in as FF.
    for (int i = width - 1; i >= 0; --i) value = value << 8 | TgtReadByte(address + static_cast<uint32_t>(i));
    return static_cast<T>(value);
}

template <class T>
void WriteSized(uint32_t address, T value) {
    constexpr uint16_t width = sizeof(T);
    // The split ends after one level, since a single byte fails the width test. While stopped, a
    // value whose first byte is unmapped is not split but dropped whole below.
    if (width > 1 && (Running() || (TgtIsMapped(address) && EndsOutsideMap(address, width)))) {
        for (uint16_t i = 0; i < width; ++i) TgtWriteByte(address + i, static_cast<uint8_t>(value >> (8 * i)));
        return;
    }
    EmptyLineCache();
    // Outside the map nothing reaches the board, running or not.
    if (!TgtIsMapped(address)) return;
    const RunPause pause;
    BrdWriteSized(address, width, value);
}

template <class T>
bool WriteVerified(uint32_t address, T value) {
    WriteSized(address, value);
    MemWriteNotify();
    if (ReadSized<T>(address) == value) return true;
    EngReportError(kMsgVerifyError);
    return false;
}

}  // namespace

uint8_t TgtReadByte(uint32_t address) {
    if (!TgtIsMapped(address)) return 0xFF;
    if (!Running()) return static_cast<uint8_t>(BrdReadSized(address, 1));
    LineCache& c = g_lineCache;
    // The unsigned difference tests both ends at once: with tag 0x1000, address 0x100F gives 15, a
    // hit, while 0x0FFF wraps to 0xFFFFFFFF and refills.
    if (c.tag == kCacheEmpty || address - static_cast<uint32_t>(c.tag) >= c.bytes.size()) TgtFillLineCache(address);
    return c.bytes[address - static_cast<uint32_t>(c.tag)];
}

uint16_t TgtReadHalf(uint32_t address) { return ReadSized<uint16_t>(address); }
uint32_t TgtReadWord(uint32_t address) { return ReadSized<uint32_t>(address); }
void TgtWriteByte(uint32_t address, uint8_t value) { WriteSized(address, value); }
void TgtWriteHalf(uint32_t address, uint16_t value) { WriteSized(address, value); }
void TgtWriteWord(uint32_t address, uint32_t value) { WriteSized(address, value); }
bool TgtWriteByteVerify(uint32_t address, uint8_t value) { return WriteVerified(address, value); }
bool TgtWriteHalfVerify(uint32_t address, uint16_t value) { return WriteVerified(address, value); }
bool TgtWriteWordVerify(uint32_t address, uint32_t value) { return WriteVerified(address, value); }

void TgtReadBlock(uint8_t* buffer, uint32_t address, uint16_t count) {
    if (Running() && !g_engineCoroutine.active) {
        // The window side cannot pause the program; it sees no data.
        std::fill(buffer, buffer + count, 0xFF);
        return;
    }
    const RunPause pause;
    BrdReadBlock(buffer, address, count);
}

void TgtWriteBlock(const uint8_t* buffer, uint32_t address, uint16_t count) {
    if (count == 0) return;
    const RunPause pause;
    BrdWriteBlock(buffer, address, count);
}

int TgtIsMapped(uint32_t address) {
    const TargetConfig& c = g_targetConfig;
    if (c.mapWords == 0) return 1;
    for (uint16_t i = 0; i + 1 < c.mapWords; i += 2) {
        // As i steps by two, the result is also the index of the pair's high word in the map,
        // which TgtMappedLength relies on.
        if (address >= c.map[i] && address <= c.map[i + 1]) return 1 + i;
    }
    g_mapError = kMapErrorUnmapped;
    return 0;
}

uint32_t TgtMappedLength(uint32_t address, uint32_t count, bool quiet) {
    const int pair = TgtIsMapped(address);
    if (pair == 0) return 0;
    // Only the two ends are looked up, so a gap between two areas goes unnoticed.
    if (count == 0 || TgtIsMapped(address + count - 1)) return count;
    if (!quiet) g_mapError = 0;
    if (g_targetConfig.mapWords == 0) return count;
    // For the pair 0x1000 to 0x1FFF, address 0x1FF0 and count 0x20, the last byte 0x200F is
    // unmapped and 0x10 remains.
    return g_targetConfig.map[pair] - address + 1;
}

void TgtFillLineCache(uint32_t address) {
    const uint32_t base = address & ~uint32_t{15};
    TgtReadBlock(g_lineCache.bytes.data(), base, static_cast<uint16_t>(g_lineCache.bytes.size()));
    g_lineCache.tag = base;
}

void TgtDropReadCache() {
    EmptyLineCache();
    g_link.cacheValid = 0;
}

void MemWriteNotify() {}
