// The comb sort of the address index and the line tables. Its gap rule is
// fixed because the order it leaves equal keys in is visible to users (which
// of two symbols at one address a listing names first).
#pragma once

#include <cstdint>

// The gap of the next round: gap·10000/13000 below 65,536, else (gap/13)·10;
// 0 becomes 1 and 9 becomes 11.
constexpr std::uint32_t SymCombNextGap(std::uint32_t gap) {
    gap = gap < 65536 ? gap * 10000 / 13000 : (gap / 13) * 10;
    if (gap == 0) return 1;
    if (gap == 9) return 11;
    return gap;
}

// Sorts positions 0..count-1: greater(i, j) tells that the key at i is above
// the key at j, swap(i, j) exchanges them. Rounds repeat until a round with
// gap 1 swapped nothing.
template <class Greater, class Swap>
void SymCombSort(std::uint32_t count, Greater greater, Swap swap) {
    if (count < 2) return;
    std::uint32_t gap = count;
    for (;;) {
        gap = SymCombNextGap(gap);
        bool swapped = false;
        for (std::uint32_t i = 0; i + gap < count; ++i) {
            if (greater(i, i + gap)) {
                swap(i, i + gap);
                swapped = true;
            }
        }
        if (gap == 1 && !swapped) return;
    }
}
