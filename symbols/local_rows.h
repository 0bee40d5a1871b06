// The Local window's row model: the variables of the function at the PC, one
// top row each, expandable as the Watch rows are. The expand states of the
// last five functions left are remembered, so that coming back into one shows
// it as it was.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "symbols/watch_rows.h"

inline constexpr std::size_t kLocalCacheEntries = 5;
inline constexpr std::size_t kLocalCacheRows = 10;

struct LocalExpandState {
    std::uint32_t scope = 0;  // the function's block; 0: an empty entry
    std::uint16_t topRow = 0;
    std::uint16_t cursorRow = 0;
    std::array<std::uint8_t, kLocalCacheRows> rows{};
    std::array<std::uint8_t, kLocalCacheRows> flags{};  // a 0 ends the list
};

struct LocalRowCache {
    std::array<LocalExpandState, kLocalCacheEntries> entries{};  // most recent first
    std::uint32_t lastScope = 0;
    std::uint16_t rememberedCursor = 0;
};
// Written by the Local rows builder of symbols/local_rows.cpp.
extern LocalRowCache g_localCache;
// Written by WatchBuildLocalRows and the Local rows builder it runs.
extern WatchRowModel g_localRows;

// The Local window's display word, which the window flips and keeps with its
// layout; the rows show a location column while kLocalViewLocation is set.
inline constexpr std::uint16_t kLocalViewLocation = 0x0001;
// Written by the Local window (LocalModel::ToggleOffset) and its layout.
extern std::uint16_t g_localViewBits;

// Rebuilds the Local rows: the row count, 0 without building while the target
// runs. The window's top and cursor rows are read, and set anew when the
// function changed.
std::uint16_t WatchBuildLocalRows(std::uint16_t& topRow, std::uint16_t& cursorRow);
void WatchLocalRowText(char* buffer, std::size_t capacity, std::uint16_t n);
int WatchToggleLocalRow(int request, std::uint16_t n);
