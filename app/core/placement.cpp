/*
 * Works out window rectangles and stacking from the layout records alone; no window is touched
 * here. AppRecordPlacement stores a window's report in its record and may answer a rectangle for
 * the caller to move the window to. AppCreationOrder settles the z-orders in the table, so that
 * AppApplyOrder, which just reads them, finds at most one kind per position right afterwards.
 * AppScaleFactor and AppScaleEdge work as a pair, the first giving the factor that the second
 * applies.
 */
#include "app/core/placement.h"

#include <algorithm>

std::optional<int32_t> AppScaleFactor(int32_t newExtent, int32_t oldExtent) {
    if (oldExtent == 0) return std::nullopt;
    // The product is formed in 64 bits, as an extent times 10000 can exceed 32. From 800 to 1000
    // the factor is 12500.
    return static_cast<int32_t>(static_cast<int64_t>(newExtent) * 10000 / oldExtent);
}

int32_t AppScaleEdge(int32_t value, int32_t factor) {
    // With factor 12500 the edge 103 gives 1287500 + 5000, so 129.
    return static_cast<int32_t>((static_cast<int64_t>(value) * factor + 5000) / 10000);
}

namespace {

bool Overlaps(const LayoutRect& a, const LayoutRect& b) {
    // Strict comparisons: rectangles that merely share an edge do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

std::optional<LayoutRect> AppRecordPlacement(WindowLayout& record, WindowState state, const LayoutRect& actual,
                                             const LayoutRect& reference, bool inspect, uint16_t resizeMode) {
    // Minimised and maximised reports change the show state alone, so the record keeps the normal
    // rectangle for the window's return.
    if (state == WindowState::kMinimised) {
        record.show = kShowMinimised;
        return std::nullopt;
    }
    if (state == WindowState::kMaximised) {
        record.show = kShowMaximised;
        return std::nullopt;
    }
    std::optional<LayoutRect> move;
    // The window is normal but its record says otherwise, so the recorded rectangle wins over the
    // actual one and is answered as the move.
    if (record.show != kShowNormal) {
        if (!inspect) {
            if (!Overlaps(record.rect, reference)) {
                record.rect = {0, 0, reference.Width() / 2, reference.Height() / 2};
            }
            move = record.rect;
        }
    } else if ((record.placeMode & 1) == 0) {
        if (record.placeMode == kPlaceKeepSize) {
            const int32_t width = record.rect.Width(), height = record.rect.Height();
            record.rect = {actual.left, actual.top, actual.left + width, actual.top + height};
        } else {
            record.rect = actual;
        }
    }
    // Taken over after the test above, so a re-size mode of 1 fixes the rectangle from the next
    // report on, not this one.
    record.placeMode = static_cast<uint8_t>(resizeMode & 0xFF);
    record.show = kShowNormal;
    return move;
}

FramePlacement AppFramePlacement(const WindowLayout& frame, const ScreenMetrics& screen) {
    FramePlacement placement{frame.rect, kShowNormal};
    if (frame.show == kShowMinimised) placement.show = kShowMinimised;
    if (frame.show == kShowMaximised) {
        placement.show = kShowMaximised;
        // GuiScaleLayout put the normal edges in these fields; the casts bring negative edges back
        // unchanged. Top and bottom still come from the rectangle.
        placement.rect.left = static_cast<int32_t>(frame.backColour);
        placement.rect.right = static_cast<int32_t>(frame.textColour);
    }
    LayoutRect& r = placement.rect;
    const int32_t margin = 2 * screen.captionHeight;
    if (r.right < margin || r.left > screen.width - margin) {
        // The far edge moves first, while the old near edge is still known, so the size is kept:
        // with a margin of 40, left -300 and right 20 become 0 and 320.
        r.right -= r.left;
        r.left = 0;
    }
    if (r.top < 0 || r.top > screen.height - margin) {
        r.bottom -= r.top;
        r.top = 0;
    }
    r.right = r.left + std::min(r.Width(), screen.width);
    r.bottom = r.top + std::min(r.Height(), screen.height);
    return placement;
}

namespace {

constexpr bool Created(int kind) { return kind != kKindInspect; }

}  // namespace

CreationOrder AppCreationOrder(LayoutTable& table) {
    // A copy, because the loop may lower the watch record's own z-order before later kinds are
    // given it.
    const WindowLayout watch = table[kKindWatch];
    for (int kind = 0; kind < kChildKinds; ++kind) {
        if (!Created(kind)) continue;
        WindowLayout& record = table[kind];
        if (record.zOrder == 0 && watch.zOrder != 0) record = watch;
        // Keeps position - 1 inside the order array.
        if (record.zOrder > kTopZOrder) record.zOrder = kTopZOrder;
    }
    table[kKindInspect].zOrder = 0;
    CreationOrder order;
    order.fill(-1);
    // Puts a kind at its position, or in the lowest free slot when that is taken, and records the
    // slot it got. Thirteen created kinds share thirteen slots, so a free one is there.
    auto place = [&](int kind, int position) {
        std::size_t slot = static_cast<std::size_t>(position - 1);
        if (order[slot] >= 0) {
            slot = static_cast<std::size_t>(std::find(order.begin(), order.end(), -1) - order.begin());
        }
        order[slot] = static_cast<int8_t>(kind);
        table[kind].zOrder = static_cast<uint8_t>(slot + 1);
    };
    std::array<bool, kChildKinds> placed{};
    for (int position = 1; position <= kTopZOrder; ++position) {
        for (int kind = 0; kind < kChildKinds; ++kind) {
            // The placed flag is needed because place rewrites z-orders: the second kind at
            // position 3 may be moved to 4 and would otherwise be met again there.
            if (!Created(kind) || placed[kind] || table[kind].zOrder != position) continue;
            place(kind, position);
            placed[kind] = true;
        }
    }
    // Without a watch line the records left at z-order 0 have no place yet.
    for (int kind = 0; kind < kChildKinds; ++kind) {
        if (!Created(kind) || placed[kind]) continue;
        const auto free = std::find(order.begin(), order.end(), -1);
        place(kind, static_cast<int>(free - order.begin()) + 1);
    }
    return order;
}

CreationOrder AppApplyOrder(const LayoutTable& table) {
    // The table is not repaired here: positions no kind holds stay -1, and a kind at z-order 0 or
    // above kTopZOrder gets no slot.
    CreationOrder order;
    order.fill(-1);
    for (int position = 1; position <= kTopZOrder; ++position) {
        for (int kind = 0; kind < kChildKinds; ++kind) {
            if (Created(kind) && table[kind].zOrder == position) {
                order[static_cast<std::size_t>(position - 1)] = static_cast<int8_t>(kind);
                break;
            }
        }
    }
    return order;
}
