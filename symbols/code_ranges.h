// Code-range sets for code that is not contiguous. A set is a pair
// {start, size}: one range [start, start + size), or start 0xFFFFFFFF and size
// the pool handle of the first CodeRange of a chain.
//
// A loader keeps a pair per function or block (start 0, size 0 when empty) and
// calls SymAddCodeRange(start, size, low, high) for each piece; the pair is
// updated in place.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t kCodeRangeChained = 0xFFFFFFFF;

struct CodeRange {
    std::uint32_t low;
    std::uint32_t high;  // exclusive
    std::uint32_t next;  // pool handle, 0 at the end
};
static_assert(sizeof(CodeRange) == 12);

// Result of SymAddCodeRange: the status apart from how much a single range grew
// at its end.
struct CodeRangeResult {
    int status = 0;             // 0, or 3 when the pool is full
    std::uint32_t grownBy = 0;  // bytes a single range grew at its end
};
inline constexpr int kCodeRangePoolFull = 3;

CodeRangeResult SymAddCodeRange(std::uint32_t& start, std::uint32_t& size, std::uint32_t low, std::uint32_t high);
// True when the set holds the address (chains are walked at most a bounded number of entries).
bool SymInCodeRange(std::uint32_t address, std::uint32_t start, std::uint32_t size);
// The lowest and highest (exclusive) address of a set, false when empty.
bool SymCodeRangeBounds(std::uint32_t start, std::uint32_t size, std::uint32_t& low, std::uint32_t& high);
