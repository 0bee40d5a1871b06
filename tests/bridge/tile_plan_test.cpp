/*
 * Checks AppTilePlan and AppTileShownKinds against fixed expectations. The first takes the shown
 * window kinds with the client's width and height and gives back a reference rectangle and one
 * placement per shown window. The second asks a predicate about window kinds and gives back the
 * accepted ones in tiling order. The test with every window minimised joins the two, feeding the
 * selection into the plan. Table rows are independent, so a new layout needs only a new row.
 */
#include "app/core/tile_plan.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TileCase {
    const char* name;
    std::vector<uint8_t> shown;
    // Edges are left, top, right, bottom, and neighbours share an edge coordinate. In the
    // two-column row the first column ends at 600 * 2 / 3 - 15 = 385. The pair splits the
    // remaining 215: the first window gets 107 and ends at 492, the second runs on to 600 with the
    // odd pixel.
    std::vector<TilePlacement> expected;
};

// A client of 602 × 602 pixels: W = H = 600.
const TileCase kCases[] = {
    {"only primary windows: one column, code window 12 twice as high",
     {kKindCode, kKindCode1, kKindCommand},
     {{kKindCode, {0, 0, 600, 300}}, {kKindCode1, {0, 300, 600, 450}}, {kKindCommand, {0, 450, 600, 600}}}},
    {"no primary window: nine windows in three columns of three, the register pair first",
     {kKindRegister, kKindStack, kKindLocal, kKindBacktrace, kKindBreak, kKindMemo, kKindHistory, kKindInspect,
      kKindIo},
     {{kKindRegister, {0, 0, 100, 400}},
      {kKindStack, {100, 0, 200, 400}},
      {kKindLocal, {0, 400, 200, 600}},
      {kKindBacktrace, {200, 0, 400, 200}},
      {kKindBreak, {200, 200, 400, 400}},
      {kKindMemo, {200, 400, 400, 600}},
      {kKindHistory, {400, 0, 600, 200}},
      {kKindInspect, {400, 200, 600, 400}},
      {kKindIo, {400, 400, 600, 600}}}},
    {"twelve windows with the history minimised",
     {kKindCode, kKindCode1, kKindCommand, kKindWatch, kKindMemory, kKindRegister, kKindStack, kKindLocal,
      kKindBacktrace, kKindBreak, kKindMemo, kKindIo},
     {{kKindCode, {0, 0, 300, 200}},
      {kKindCode1, {0, 200, 300, 300}},
      {kKindCommand, {0, 300, 300, 400}},
      {kKindWatch, {0, 400, 300, 500}},
      {kKindMemory, {0, 500, 300, 600}},
      {kKindRegister, {300, 0, 375, 400}},
      {kKindStack, {375, 0, 450, 400}},
      {kKindLocal, {300, 400, 450, 600}},
      {kKindBacktrace, {450, 0, 600, 150}},
      {kKindBreak, {450, 150, 600, 300}},
      {kKindMemo, {450, 300, 600, 450}},
      {kKindIo, {450, 450, 600, 600}}}},
    {"two columns: the first two thirds less 15, a pair of two takes the column's height",
     {kKindCode, kKindCommand, kKindRegister, kKindStack},
     {{kKindCode, {0, 0, 385, 400}},
      {kKindCommand, {0, 400, 385, 600}},
      {kKindRegister, {385, 0, 492, 600}},
      {kKindStack, {492, 0, 600, 600}}}},
    {"the register window last in its column takes the column's width",
     {kKindStack, kKindRegister},
     {{kKindStack, {0, 0, 600, 300}}, {kKindRegister, {0, 300, 600, 600}}}},
    {"a lone list window fills the client", {kKindIo}, {{kKindIo, {0, 0, 600, 600}}}},
};

TEST(TilePlan, PlacesTheShownWindowsByThePlan) {
    for (const TileCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const TilePlan plan = AppTilePlan(c.shown, 602, 602);
        EXPECT_EQ(plan.reference, (LayoutRect{0, 0, 600, 600}));
        // A shorter plan has to stop the test here, because the loop below indexes plan.windows by
        // the expected count.
        ASSERT_EQ(plan.windows.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            SCOPED_TRACE(i);
            // Compared by position, so the right windows in the wrong order fail too.
            EXPECT_EQ(plan.windows[i].kind, c.expected[i].kind);
            EXPECT_EQ(plan.windows[i].rect, c.expected[i].rect);
        }
    }
}

TEST(TilePlan, EveryWindowMinimisedPlacesNothing) {
    const std::vector<uint8_t> none = AppTileShownKinds([](int) { return false; });
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(AppTilePlan(none, 800, 600).windows.empty());
}

TEST(TilePlan, ShownKindsFollowTheTilingOrder) {
    const std::vector<uint8_t> shown =
        AppTileShownKinds([](int kind) { return kind == kKindIo || kind == kKindCommand || kind == kKindWatch; });
    // The predicate tests kKindIo first, yet it comes last here: the function sets the order, not
    // the caller.
    EXPECT_EQ(shown, (std::vector<uint8_t>{kKindCommand, kKindWatch, kKindIo}));
}

}  // namespace
