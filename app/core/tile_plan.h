// The MDI client's Tile: the fixed windows that are shown are placed in
// columns by a fixed plan, the primary group (the code windows, the command
// window, the watch and the memory window) in the first column. Pure
// rectangle arithmetic; the client closes the inspect windows, restores a
// maximised child, moves the windows and arranges the icons.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "app/core/window_layout.h"

// The kinds in the order they are tiled; the first five are the primary group.
inline constexpr std::array<uint8_t, 13> kTileOrder{
    kKindCode,  kKindCode1,     kKindCommand, kKindWatch, kKindMemory,  kKindRegister, kKindStack,
    kKindLocal, kKindBacktrace, kKindBreak,   kKindMemo,  kKindHistory, kKindIo};
inline constexpr std::size_t kTilePrimaryCount = 5;

// The kinds, in the tiling order, whose windows exist and are not minimised.
std::vector<uint8_t> AppTileShownKinds(const std::function<bool(int kind)>& shown);

struct TilePlacement {
    uint8_t kind = 0;
    LayoutRect rect;  // client coordinates
};
struct TilePlan {
    LayoutRect reference;  // 0, 0, W, H: the client's record
    std::vector<TilePlacement> windows;
};

// The plan for the shown kinds in the client of the given size; no windows
// when none is shown (Tile then does nothing).
TilePlan AppTilePlan(std::span<const uint8_t> shown, int32_t clientWidth, int32_t clientHeight);
