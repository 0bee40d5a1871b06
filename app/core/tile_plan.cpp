/*
 * Turns a list of shown window kinds and a client size into rectangles, column by column.
 * AppTileShownKinds filters the kinds in tiling order; AppTilePlan depends on that order, since it
 * counts the primary kinds and takes that many from the front of the list as the first column. It
 * settles a column's width and starting row height and hands the column to PlaceColumn, which
 * stacks the windows. What integer division leaves over goes to the last column and to a column's
 * last row.
 */
#include "app/core/tile_plan.h"

#include <algorithm>

namespace {

bool Primary(uint8_t kind) {
    return std::find(kTileOrder.begin(), kTileOrder.begin() + kTilePrimaryCount, kind) !=
           kTileOrder.begin() + kTilePrimaryCount;
}

int32_t WholeSquareRoot(int32_t n) {
    int32_t k = 0;
    while ((k + 1) * (k + 1) <= n) ++k;
    return k;
}

int32_t FirstColumnWidth(int32_t columns, int32_t width) {
    if (columns == 1) return width;
    if (columns > 2) return width / 2;
    const int32_t twoThirds = 2 * width / 3;
    // For two columns: a width of 900 gives 600 - 15 = 585, while 150 gives 100, which is left
    // uncut.
    return twoThirds > 100 ? twoThirds - 15 : twoThirds;
}

// Places the column's windows from the top; the last reaches the bottom.
void PlaceColumn(std::span<const uint8_t> column, int32_t x, int32_t width, int32_t rowHeight, int32_t height,
                 std::vector<TilePlacement>& out) {
    const auto m = static_cast<int32_t>(column.size());
    int32_t h = rowHeight;
    int32_t top = 0;
    for (int32_t j = 0; j < m; ++j) {
        const uint8_t kind = column[static_cast<std::size_t>(j)];
        const bool last = j == m - 1;
        if (kind == kKindRegister && !last) {
            // The register window takes the left half at twice the row
            // height, the next window the right half beside it.
            const bool pairEnds = j + 1 == m - 1;
            const int32_t bottom = pairEnds ? height : top + 2 * h;
            const int32_t half = width / 2;
            out.push_back({kind, {x, top, x + half, bottom}});
            // The right edge comes from x + width, so this window takes the extra pixel of an odd
            // width.
            out.push_back({column[static_cast<std::size_t>(j + 1)], {x + half, top, x + width, bottom}});
            top = bottom;
            ++j;
            continue;
        }
        const int32_t bottom = last ? height : top + h;
        out.push_back({kind, {x, top, x + width, bottom}});
        // A leading code window keeps the given height and the others share what is left: with H =
        // 600 and three primary windows it gets 300, the other two 150 each.
        if (j == 0 && kind == kKindCode && m > 1) h = (height - h) / (m - 1);
        top = bottom;
    }
}

}  // namespace

std::vector<uint8_t> AppTileShownKinds(const std::function<bool(int kind)>& shown) {
    std::vector<uint8_t> kinds;
    for (const uint8_t kind : kTileOrder) {
        if (shown(kind)) kinds.push_back(kind);
    }
    return kinds;
}

TilePlan AppTilePlan(std::span<const uint8_t> shown, int32_t clientWidth, int32_t clientHeight) {
    TilePlan plan;
    const auto n = static_cast<int32_t>(shown.size());
    if (n == 0) return plan;
    const auto p = static_cast<int32_t>(std::count_if(shown.begin(), shown.end(), Primary));
    // With 13 shown and 5 of them primary, 8 remain; their whole root 2 makes 3 columns of 5, 4
    // and 4 windows.
    const int32_t columns = p == 0 ? std::max(WholeSquareRoot(n), 1) : WholeSquareRoot(n - p) + 1;
    const int32_t W = clientWidth - 2;
    const int32_t H = clientHeight - 2;
    plan.reference = {0, 0, W, H};

    int32_t m = n / columns;
    int32_t w = W / columns;
    int32_t h = 0;
    int32_t x = 0;
    int32_t next = 0;
    for (int32_t k = 0; k < columns; ++k) {
        if (p > 0) {
            if (k == 0) {
                m = p;
                w = FirstColumnWidth(columns, W);
            } else if (k == 1) {
                m = (n - p) / (columns - 1);
                w = (W - x) / (columns - 1);
            }
            h = 2 * H / (p + 1);
        }
        if (k == columns - 1) {
            m = n - next;
            w = W - x;
        }
        const auto column = shown.subspan(static_cast<std::size_t>(next), static_cast<std::size_t>(m));
        // The division by m below needs a non-empty column.
        if (column.empty()) break;
        if (column.front() != kKindCode) h = H / m;
        PlaceColumn(column, x, w, h, H, plan.windows);
        next += m;
        x += w;
    }
    return plan;
}
