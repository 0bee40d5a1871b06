// Placement arithmetic of the layout records: the re-size mode's scaling,
// a window's placement report, the frame's rectangle at start and the order
// in which the frame's first paint creates the windows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "app/core/layout_hooks.h"
#include "app/core/window_layout.h"

// Scale factor in units of 1/10000 from the old extent to the new one;
// nullopt when the old extent is zero (nothing is scaled then).
std::optional<int32_t> AppScaleFactor(int32_t newExtent, int32_t oldExtent);
// (value × factor + 5000) / 10000, truncating toward zero.
int32_t AppScaleEdge(int32_t value, int32_t factor);

// A window's placement report (the window base calls it on every move, size
// and activation): updates the record from the window's state and its actual
// rectangle in the client's coordinates, and answers the rectangle the
// window must be moved to, if any. A recorded rectangle wholly outside the
// reference area comes back at 0, 0, half its width and height.
std::optional<LayoutRect> AppRecordPlacement(WindowLayout& record, WindowState state, const LayoutRect& actual,
                                             const LayoutRect& reference, bool inspect, uint16_t resizeMode);

struct ScreenMetrics {
    int32_t width = 0;
    int32_t height = 0;
    int32_t captionHeight = 0;
};
// The frame's rectangle and show state from its record: a maximised frame's
// normal left and right come from its first two colour fields; a rectangle
// off the screen's sides or above or below it moves to the edge, one larger
// than the screen is cut to it.
struct FramePlacement {
    LayoutRect rect;
    uint8_t show = kShowNormal;
};
FramePlacement AppFramePlacement(const WindowLayout& frame, const ScreenMetrics& screen);

// The creation order of the first paint: slot 0 (position 1, created first)
// to slot 12 (on top), each holding a kind, -1 when empty. Records of the
// created kinds with z-order 0 take a copy of the watch window's record when
// it has a z-order; those left at 0 take the free slots in kind order. The
// record of every created kind ends with its slot's position as its z-order;
// the inspect kind takes no slot and keeps z-order 0.
using CreationOrder = std::array<int8_t, kTopZOrder>;
CreationOrder AppCreationOrder(LayoutTable& table);
// The order in which a layout is applied: for positions 1 to 13 the first
// kind 0 to 13 (not the inspect kind) whose z-order is that position.
CreationOrder AppApplyOrder(const LayoutTable& table);
