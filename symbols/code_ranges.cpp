/*
 * Keeps a set of address ranges in two caller-owned words and moves to a linked chain of pool
 * entries once a second piece does not touch the first. Adding stretches a range that meets the
 * new piece and otherwise appends, so a chain is not sorted by address. The membership test
 * therefore walks it from the first handle until a hit, while the bounds take the minimum and
 * maximum over the walk. Entries are copied out, changed and written back, and a handle that
 * cannot be read ends a walk.
 */
#include "symbols/code_ranges.h"

#include <algorithm>
#include <cstring>

#include "store/string_pool.h"

namespace {

// Chains are only built here, but a bound keeps a damaged pool from looping.
constexpr std::uint32_t kMaxChainEntries = 65536;

// Null for handle 0 or for an entry whose length is not that of a CodeRange, so callers never copy
// past a shorter entry.
std::uint8_t* EntryBytes(std::uint32_t handle) {
    std::uint8_t* entry = handle != 0 ? SymPoolPointer(handle) : nullptr;
    if (entry == nullptr) return nullptr;
    std::uint16_t length = 0;
    const std::uint8_t* data = SymPoolEntry(entry, length);
    return length == sizeof(CodeRange) ? const_cast<std::uint8_t*>(data) : nullptr;
}

bool Read(std::uint32_t handle, CodeRange& range) {
    const std::uint8_t* bytes = EntryBytes(handle);
    if (bytes == nullptr) return false;
    std::memcpy(&range, bytes, sizeof range);
    return true;
}

void Write(std::uint32_t handle, const CodeRange& range) {
    if (std::uint8_t* bytes = EntryBytes(handle)) std::memcpy(bytes, &range, sizeof range);
}

std::uint32_t NewEntry(std::uint32_t low, std::uint32_t high) {
    const CodeRange range{low, high, 0};
    std::uint8_t bytes[sizeof range];
    std::memcpy(bytes, &range, sizeof range);
    return SymPoolAlloc(sizeof bytes, bytes);
}

}  // namespace

CodeRangeResult SymAddCodeRange(std::uint32_t& start, std::uint32_t& size, std::uint32_t low, std::uint32_t high) {
    if (low >= high) return {};
    if (start != kCodeRangeChained) {
        if (size == 0) {
            start = low;
            size = high - low;
            return {};
        }
        // Growth at the front moves start: {0x100, 0x20} plus [0xF0, 0x100) becomes {0xF0, 0x30},
        // and grownBy stays 0.
        if (high == start) {
            size += start - low;
            start = low;
            return {};
        }
        if (low == start + size) {
            size += high - low;
            return {0, high - low};
        }
        // Both entries are allocated before the pair changes, so a full pool leaves the caller's
        // single range as it was. The first is rewritten afterwards because the second handle was
        // not known yet.
        const std::uint32_t first = NewEntry(start, start + size);
        const std::uint32_t second = first != 0 ? NewEntry(low, high) : 0;
        if (second == 0) return {kCodeRangePoolFull, 0};
        CodeRange head{start, start + size, second};
        Write(first, head);
        start = kCodeRangeChained;
        size = first;
        return {};
    }
    std::uint32_t handle = size;
    CodeRange range{};
    for (std::uint32_t n = 0; n < kMaxChainEntries && Read(handle, range); ++n) {
        // The first entry that touches takes the piece, and neighbours that now meet stay separate
        // entries.
        if (range.high == low) {
            range.high = high;
            Write(handle, range);
            return {};
        }
        if (range.low == high) {
            range.low = low;
            Write(handle, range);
            return {};
        }
        if (range.next == 0) {
            // Allocated before it is linked, so a full pool leaves the chain unchanged.
            const std::uint32_t added = NewEntry(low, high);
            if (added == 0) return {kCodeRangePoolFull, 0};
            range.next = added;
            Write(handle, range);
            return {};
        }
        handle = range.next;
    }
    return {};
}

bool SymInCodeRange(std::uint32_t address, std::uint32_t start, std::uint32_t size) {
    // Subtracting after the start test avoids the overflow that start + size could have; size 0
    // matches nothing.
    if (start != kCodeRangeChained) return address >= start && address - start < size;
    CodeRange range{};
    std::uint32_t handle = size;
    for (std::uint32_t n = 0; n < kMaxChainEntries && Read(handle, range); ++n) {
        if (address >= range.low && address < range.high) return true;
        handle = range.next;
    }
    return false;
}

bool SymCodeRangeBounds(std::uint32_t start, std::uint32_t size, std::uint32_t& low, std::uint32_t& high) {
    if (start != kCodeRangeChained) {
        low = start;
        high = start + size;
        return size != 0;
    }
    CodeRange range{};
    std::uint32_t handle = size;
    bool any = false;
    for (std::uint32_t n = 0; n < kMaxChainEntries && Read(handle, range); ++n) {
        low = any ? std::min(low, range.low) : range.low;
        high = any ? std::max(high, range.high) : range.high;
        any = true;
        handle = range.next;
    }
    return any;
}
