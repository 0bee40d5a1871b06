/*
 * Keeps one zeroed slot for every even offset of external RAM and clears the slots of a byte range
 * page by page, passing over pages whose flag says nothing was decoded there.
 */
#include "sim/code_cache.h"

#include <algorithm>
#include <new>

namespace v850sim {

static_assert(Op::kUndecoded == Op{}, "a zeroed slot is a free one");

CodeCache::CodeCache() : slots_(static_cast<Decoded*>(std::calloc(kExtRamSize / 2, sizeof(Decoded)))) {
    if (!slots_) throw std::bad_alloc();
}

void CodeCache::ForgetRange(uint32_t low, uint32_t high) {
    high = std::min(high, kExtRamSize - 1);
    for (uint32_t page = low >> kPageShift; page <= high >> kPageShift; ++page) {
        if (!pages_[page]) continue;
        const uint32_t first = std::max(low, page << kPageShift);
        const uint32_t last = std::min(high, (page << kPageShift) | (kPageBytes - 1));
        for (uint32_t at = first & ~1u; at <= last; at += 2) slots_[at >> 1].op = Op::kUndecoded;
        // Only a page cleared from end to end may drop its flag; a partly cleared one can still
        // hold decoded slots.
        if (first == page << kPageShift && last == ((page << kPageShift) | (kPageBytes - 1))) pages_[page] = 0;
    }
}

}  // namespace v850sim
