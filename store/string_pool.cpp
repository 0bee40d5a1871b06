/*
 * Stores strings behind their length in 32 KB pages, adding at the fill mark of the newest block
 * and opening another when the room runs out. A handle is split back into block and offset to find
 * its entry, so it stays valid while blocks are only added. SymPoolConfigure has to size the block
 * table first, for with an empty table no block can open. Clearing drops the page references, and
 * the old handles with them.
 */
#include "store/string_pool.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "store/paged_store.h"

namespace {

struct StringPool {
    std::vector<SymPageRef> blocks;  // capacity 10·L
    std::uint16_t count = 0;
    std::uint16_t fill = kSymPageBytes;  // an empty pool has no room
};

// Written by the pool routines of this file (SymPoolConfigure, SymPoolClear, SymPoolAlloc, SymPoolAppend).
StringPool g_pool;

std::uint32_t PrefixBytes(std::uint32_t n) { return n < 128 ? 1 : 2; }

// Bit 7 of the first byte marks the two-byte form, high byte first, so n must stay below 32,768.
// For 300 (0x012C) the bytes are 0x81 and 0x2C.
void WritePrefix(std::uint8_t* at, std::uint32_t n) {
    if (n < 128) {
        at[0] = static_cast<std::uint8_t>(n);
    } else {
        at[0] = static_cast<std::uint8_t>((n >> 8) | 0x80);
        at[1] = static_cast<std::uint8_t>(n & 0xFF);
    }
}

std::uint8_t* BlockStart(std::uint16_t block) { return SymPagePointer(g_pool.blocks[block]); }

// Opens a further block; false when 10·L blocks are in use or no page is left.
bool OpenBlock() {
    if (g_pool.count >= g_pool.blocks.size()) return false;
    SymPageRef page = SymAllocPage();
    if (page == nullptr) return false;
    g_pool.blocks[g_pool.count++] = page;
    g_pool.fill = 0;
    return true;
}

std::uint32_t HandleOf(std::uint16_t block, std::uint16_t offset) {
    return (static_cast<std::uint32_t>(block) << 16) | offset;
}

}  // namespace

// A limit of 200 gives 2,000 blocks, which keeps handles below 0x10000000, where packed names
// begin.
void SymPoolConfigure(std::uint32_t chunkLimit) {
    g_pool.blocks.assign(10 * chunkLimit, nullptr);
    SymPoolClear();
}

void SymPoolClear() {
    std::fill(g_pool.blocks.begin(), g_pool.blocks.end(), nullptr);
    g_pool.count = 0;
    g_pool.fill = kSymPageBytes;
}

std::uint16_t SymPoolBlockCount() { return g_pool.count; }
std::uint16_t SymPoolBlockCapacity() { return static_cast<std::uint16_t>(g_pool.blocks.size()); }
std::uint16_t SymPoolFill() { return g_pool.fill; }

bool SymPoolPlaceBlocks(std::uint16_t first, std::span<const SymPageRef> pages, std::uint16_t fill) {
    if (g_pool.count > first || first + pages.size() > g_pool.blocks.size() || fill > kSymPageBytes) return false;
    if (pages.empty()) return true;
    // The gap pages are gathered in a local list first, so running out of pages leaves the pool's
    // table untouched.
    std::vector<SymPageRef> empty(first - g_pool.count);
    for (SymPageRef& page : empty) {
        page = SymAllocPage();
        if (page == nullptr) return false;
    }
    std::copy(empty.begin(), empty.end(), g_pool.blocks.begin() + g_pool.count);
    std::copy(pages.begin(), pages.end(), g_pool.blocks.begin() + first);
    g_pool.count = static_cast<std::uint16_t>(first + pages.size());
    g_pool.fill = fill;
    return true;
}

std::uint32_t SymPoolAlloc(std::uint32_t n, const std::uint8_t* data) {
    // Nothing larger than a block's usable room can be stored, whatever the fill.
    if (n > kSymPoolBlockLimit) return 0;
    // The prefix is left out of the test: with fill + n at 32,765 a two-byte prefix ends the entry
    // at 32,767, still inside the page.
    if (g_pool.fill + n > kSymPoolBlockLimit && !OpenBlock()) return 0;
    const std::uint16_t block = g_pool.count - 1;
    const std::uint16_t offset = g_pool.fill;
    std::uint8_t* at = BlockStart(block) + offset;
    if (data != nullptr) {
        const std::uint32_t prefix = PrefixBytes(n);
        WritePrefix(at, n);
        std::memcpy(at + prefix, data, n);
        g_pool.fill = static_cast<std::uint16_t>(offset + prefix + n);
    } else {
        g_pool.fill = static_cast<std::uint16_t>(offset + n);
    }
    return HandleOf(block, offset);
}

std::uint32_t SymPoolAppend(std::uint32_t handle, std::uint32_t n, const std::uint8_t* data) {
    if (handle == 0) return SymPoolAlloc(n, data);
    std::uint8_t* entry = SymPoolPointer(handle);
    // Only an entry with a two-byte prefix can grow, as its data then keeps its place behind the
    // prefix whatever the new length.
    if (entry == nullptr || (entry[0] & 0x80) == 0) return 0;
    std::uint16_t m = 0;
    SymPoolEntry(entry, m);
    if (m + n >= kSymPoolEntryMax) return 0;
    const std::uint16_t block = static_cast<std::uint16_t>(handle >> 16);
    const std::uint16_t offset = static_cast<std::uint16_t>(handle & 0xFFFF);
    // Growing in place needs the entry to be the last one in the newest block, with room behind
    // it. Otherwise it is copied to the start of a fresh block and gets a new handle.
    const bool atEnd = block == g_pool.count - 1 && offset + 2 + m == g_pool.fill;
    if (!(atEnd && n + g_pool.fill < kSymPoolBlockLimit + 1u)) {
        if (!OpenBlock()) return 0;
        std::uint8_t* moved = BlockStart(g_pool.count - 1);
        std::memcpy(moved, entry, 2 + m);
        entry = moved;
        handle = HandleOf(g_pool.count - 1, 0);
        g_pool.fill = static_cast<std::uint16_t>(m + 2);
    }
    std::memcpy(entry + 2 + m, data, n);
    WritePrefix(entry, m + n);
    g_pool.fill = static_cast<std::uint16_t>(g_pool.fill + n);
    return handle;
}

std::uint32_t SymStoreText(std::uint32_t n, const std::uint8_t* text) {
    if (n > kSymPoolBlockLimit) return 0;
    // A non-null pointer is needed even for no bytes: null would make a reservation without a
    // length prefix.
    static const std::uint8_t kEmpty = 0;
    if (n == 0) return SymPoolAlloc(0, &kEmpty);
    std::uint32_t handle = 0;
    for (std::uint32_t done = 0; done < n;) {
        // 5,000 bytes go in as 2,048, 2,048 and 904. A text of several pieces starts with a full
        // one, so its entry has the two-byte prefix that SymPoolAppend demands.
        const std::uint32_t piece = std::min(n - done, kSymPoolTextPiece);
        handle = SymPoolAppend(handle, piece, text + done);
        if (handle == 0) return 0;
        done += piece;
    }
    return handle;
}

std::uint8_t* SymPoolPointer(std::uint32_t handle) {
    const std::uint16_t block = static_cast<std::uint16_t>(handle >> 16);
    if (handle >= 0x10000000 || block >= g_pool.count || (handle & 0xFFFF) >= kSymPageBytes) {
        return nullptr;
    }
    return BlockStart(block) + (handle & 0xFFFF);
}

const std::uint8_t* SymPoolEntry(const std::uint8_t* entry, std::uint16_t& length) {
    if ((entry[0] & 0x80) == 0) {
        length = entry[0];
        return entry + 1;
    }
    length = static_cast<std::uint16_t>(((entry[0] & 0x7F) << 8) | entry[1]);
    return entry + 2;
}

std::uint16_t SymPoolCopy(std::uint32_t handle, std::span<std::uint8_t> buffer) {
    const std::uint8_t* entry = SymPoolPointer(handle);
    if (entry == nullptr) return 0;
    // Handles inside blocks taken in from a file may name any offset.
    const std::uint32_t room = kSymPageBytes - (handle & 0xFFFF);
    // At the page's last byte, a two-byte prefix would have its second half outside the page.
    if (room < 2 && (entry[0] & 0x80) != 0) return 0;
    std::uint16_t length = 0;
    const std::uint8_t* data = SymPoolEntry(entry, length);
    // At offset 32,760 room is 8; behind a one-byte prefix that leaves 7 bytes, whatever length
    // the prefix gives.
    const std::size_t inBlock = room - static_cast<std::uint32_t>(data - entry);
    const auto copied = static_cast<std::uint16_t>(std::min<std::size_t>({length, buffer.size(), inBlock}));
    std::memcpy(buffer.data(), data, copied);
    return copied;
}
