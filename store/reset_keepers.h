// What lives in the string pool across a reset of the symbol database: the
// line editor's history ring, reserved anew by every reset, and the entries of
// keepers that set them aside before the reset and take them back afterwards
// (the new pool handles replace the old ones).
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::uint32_t kSymHistoryRingBytes = 1400;

// Keepers set aside in the order they were added and take back in the reverse order.
struct SymResetKeeper {
    void (*setAside)();
    void (*takeBack)();
};
inline constexpr std::size_t kSymMaxResetKeepers = 8;
// false when the keeper table is full.
bool SymAddResetKeeper(SymResetKeeper keeper);
void SymSetAsideKept();
void SymTakeBackKept();

// Called by every reset once the pool is empty.
void SymReserveHistoryRing();
// The history ring's pool handle.
std::uint32_t SymHistoryRing();
