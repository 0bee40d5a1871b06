/*
 * Keeps a fixed table of callback pairs to run around a reset, and the pool handle of the history
 * ring.
 */
#include "store/reset_keepers.h"

#include <array>

#include "store/string_pool.h"

namespace {

std::array<SymResetKeeper, kSymMaxResetKeepers> g_keepers{};
std::size_t g_keeperCount = 0;
std::uint32_t g_historyRing = 0;

}  // namespace

bool SymAddResetKeeper(SymResetKeeper keeper) {
    if (g_keeperCount == g_keepers.size()) return false;
    g_keepers[g_keeperCount++] = keeper;
    return true;
}

void SymSetAsideKept() {
    for (std::size_t i = 0; i < g_keeperCount; ++i) g_keepers[i].setAside();
}

void SymTakeBackKept() {
    for (std::size_t i = g_keeperCount; i-- > 0;) g_keepers[i].takeBack();
}

// Null data reserves raw bytes without a prefix. On an empty pool they start at block 0, offset 0,
// so the handle is 0.
void SymReserveHistoryRing() { g_historyRing = SymPoolAlloc(kSymHistoryRingBytes, nullptr); }

std::uint32_t SymHistoryRing() { return g_historyRing; }
