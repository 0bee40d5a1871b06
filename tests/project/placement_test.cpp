// Placement arithmetic: the re-size mode's scaling, a window's placement
// report, the frame's rectangle at start and the first paint's slots.
#include <gtest/gtest.h>

#include <vector>

#include "app/core/placement.h"
#include "app/core/project_file.h"
#include "project_dir.h"

namespace {

// The factor is new size * 10000 / old size: 1498 * 10000 / 998 gives 15010. An edge is multiplied
// by it, 5000 is added for rounding and the division by 10000 drops the fraction. So 600 becomes
// 9011000 / 10000 = 901 and 100 becomes 150. Below zero the same steps round differently: (-50000
// + 5000) / 10000 is -4.5, cut to -4. A reference of 0 gives no factor.
TEST(Scaling, EdgesScaleInTenThousandthsRoundedAndTruncatedTowardZero) {
    const auto factor = AppScaleFactor(1500 - 2, 998);
    ASSERT_TRUE(factor);
    EXPECT_EQ(*factor, 15010);
    const LayoutRect r{100, 0, 600, 300};
    EXPECT_EQ((LayoutRect{AppScaleEdge(r.left, *factor), AppScaleEdge(r.top, 10000), AppScaleEdge(r.right, *factor),
                          AppScaleEdge(r.bottom, 10000)}),
              (LayoutRect{150, 0, 901, 300}));
    EXPECT_EQ(AppScaleEdge(-5, 10000), -4);
    EXPECT_FALSE(AppScaleFactor(500, 0));
}

// The client area of 1500 by 802 counts as 1498 by 800. Against the recorded 998 by 800 that is a
// factor of 15010 across and 10000 down, so left and right move while top and bottom stay.
// Afterwards the client record holds the new size, which makes it the reference for the next
// scaling.
TEST(Scaling, ResizeModeScalesEveryWindowAndAZeroReferenceScalesNothing) {
    ProjectDir dir;
    std::vector<int> reported;
    // Starts from the installed hooks, so the error box and board fakes of ProjectDir stay in
    // place.
    LayoutHooks hooks = g_layoutHooks;
    hooks.hasWindow = [](int kind) { return kind != kKindIo; };
    hooks.windowState = [](int kind) { return kind == kKindStack ? WindowState::kMinimised : WindowState::kNormal; };
    hooks.savePlacement = [&](int kind) { reported.push_back(kind); };
    hooks.frameRect = [] { return LayoutRect{10, 20, 1010, 720}; };
    hooks.clientRect = [] { return LayoutRect{0, 0, 1500, 802}; };
    AppInstallLayoutHooks(hooks);
    for (int kind = 0; kind < kLayoutKinds; ++kind) g_layout[kind].rect = {100, 0, 600, 300};
    g_layout[kKindClient].rect = {0, 0, 998, 800};
    g_layout.resizeMode = 1;
    GuiScaleLayout();
    EXPECT_EQ(g_layout[kKindWatch].rect, (LayoutRect{150, 0, 901, 300}));
    // A normal window is marked to take its scaled record and then reported. The minimised one
    // gets the scaled record but is not reported, and the kind without a window and the inspect
    // kind keep their old edges.
    EXPECT_EQ(g_layout[kKindWatch].show, kShowApplyRecorded);
    EXPECT_EQ(g_layout[kKindStack].rect, (LayoutRect{150, 0, 901, 300}));
    EXPECT_EQ(g_layout[kKindStack].show, kShowNormal);
    EXPECT_EQ(g_layout[kKindIo].rect, (LayoutRect{100, 0, 600, 300}));
    EXPECT_EQ(g_layout[kKindInspect].rect, (LayoutRect{100, 0, 600, 300}));
    EXPECT_EQ(g_layout[kKindClient].rect, (LayoutRect{0, 0, 1498, 800}));
    EXPECT_EQ(g_layout[kKindFrame].rect, (LayoutRect{10, 20, 1010, 720}));
    EXPECT_EQ(reported, (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 11, 12, 13}));

    // With a reference width of 0 no window is scaled, yet the client record is still brought up
    // to date, so the next call has a usable reference.
    g_layout[kKindClient].rect = {0, 0, 0, 800};
    GuiScaleLayout();
    EXPECT_EQ(g_layout[kKindWatch].rect, (LayoutRect{150, 0, 901, 300}));
    EXPECT_EQ(g_layout[kKindClient].rect, (LayoutRect{0, 0, 1498, 800}));
}

// While the frame is maximised, its record's two colour fields carry the left and right edges of
// its normal rectangle, here 30 and 700. The placement at start must give those edges back
// together with the maximised state.
TEST(Scaling, AMaximisedFrameKeepsItsNormalEdgesInItsColours) {
    ProjectDir dir;
    LayoutHooks hooks = g_layoutHooks;
    hooks.windowState = [](int) { return WindowState::kMaximised; };
    AppInstallLayoutHooks(hooks);
    g_layout[kKindFrame].rect = {30, 40, 700, 500};
    // Called twice, since a second pass over a maximised frame must not replace the edges kept by
    // the first.
    GuiScaleLayout();
    GuiScaleLayout();
    EXPECT_EQ(g_layout[kKindFrame].show, kShowMaximised);
    EXPECT_EQ(g_layout[kKindFrame].backColour, 30u);
    EXPECT_EQ(g_layout[kKindFrame].textColour, 700u);
    const FramePlacement placement = AppFramePlacement(g_layout[kKindFrame], {1920, 1080, 20});
    EXPECT_EQ(placement.show, kShowMaximised);
    EXPECT_EQ(placement.rect, (LayoutRect{30, 40, 700, 500}));
}

// Each row gives a record, the window's state and the rectangle it really has. The result is the
// rectangle the window must move to, or nothing when it stays and the record alone changes. A
// minimised or maximised window changes just the show value, so its normal rectangle is not lost.
TEST(Placement, AReportRecordsTheWindowOrMovesItToItsRecord) {
    const LayoutRect reference{0, 0, 998, 600};
    struct Case {
        const char* name;
        uint8_t show, placeMode;
        WindowState state;
        bool inspect;
        LayoutRect recorded;
        std::optional<LayoutRect> move;
        LayoutRect after;
        uint8_t showAfter;
    };
    const LayoutRect actual{10, 20, 110, 220};
    // With show 0, placeMode picks what is recorded: 0 the actual rectangle, 2 the actual corner
    // with the recorded size (4 by 4 at 10,20 gives 10,20,14,24), 1 leaves the record alone. With
    // show 4 the window moves to its record instead. A record wholly outside the reference of 998
    // by 600 is replaced by its top left quarter, 499 by 300. The inspect window is not moved.
    for (const Case& c : {
             Case{"Minimised", 0, 0, WindowState::kMinimised, false, {1, 1, 5, 5}, {}, {1, 1, 5, 5}, kShowMinimised},
             Case{"Maximised", 0, 0, WindowState::kMaximised, false, {1, 1, 5, 5}, {}, {1, 1, 5, 5}, kShowMaximised},
             Case{"Actual", 0, 0, WindowState::kNormal, false, {1, 1, 5, 5}, {}, actual, kShowNormal},
             Case{"KeepSize", 0, 2, WindowState::kNormal, false, {1, 1, 5, 5}, {}, {10, 20, 14, 24}, kShowNormal},
             Case{"Scaled", 0, 1, WindowState::kNormal, false, {1, 1, 5, 5}, {}, {1, 1, 5, 5}, kShowNormal},
             Case{"Apply",
                  4,
                  0,
                  WindowState::kNormal,
                  false,
                  {1, 1, 5, 5},
                  LayoutRect{1, 1, 5, 5},
                  {1, 1, 5, 5},
                  kShowNormal},
             Case{"WhollyOutside",
                  4,
                  0,
                  WindowState::kNormal,
                  false,
                  {1000, 700, 1400, 900},
                  LayoutRect{0, 0, 499, 300},
                  {0, 0, 499, 300},
                  kShowNormal},
             Case{"InspectStays", 4, 0, WindowState::kNormal, true, {1, 1, 5, 5}, {}, {1, 1, 5, 5}, kShowNormal},
         }) {
        WindowLayout record;
        record.show = c.show;
        record.placeMode = c.placeMode;
        record.rect = c.recorded;
        EXPECT_EQ(AppRecordPlacement(record, c.state, actual, reference, c.inspect, 1), c.move) << c.name;
        EXPECT_EQ(record.rect, c.after) << c.name;
        EXPECT_EQ(record.show, c.showAfter) << c.name;
        // A normal window's report also sets placeMode to 1; the other states leave it as it was.
        EXPECT_EQ(record.placeMode, c.state == WindowState::kNormal ? 1 : c.placeMode) << c.name;
    }
}

TEST(Placement, TheFrameIsKeptOnTheScreen) {
    const ScreenMetrics screen{1920, 1080, 20};
    struct Case {
        LayoutRect saved, placed;
    };
    // A left or top edge off the screen goes to 0 and the size is kept: 5000 to 6000 becomes 0 to
    // 1000. A top of 1050 on a screen 1080 high already counts as too low. A frame larger than the
    // screen keeps its corner and is cut to the screen's size, so from 10 the right edge is 10 +
    // 1920 = 1930.
    for (const Case& c :
         {Case{{0, 50, 1000, 750}, {0, 50, 1000, 750}}, Case{{5000, -20, 6000, 700}, {0, 0, 1000, 720}},
          Case{{-900, 100, 30, 600}, {0, 100, 930, 600}}, Case{{100, 1050, 600, 1400}, {100, 0, 600, 350}},
          Case{{10, 10, 3000, 2000}, {10, 10, 1930, 1090}}}) {
        WindowLayout frame;
        frame.rect = c.saved;
        EXPECT_EQ(AppFramePlacement(frame, screen).rect, c.placed);
    }
}

// Kinds that are not named keep the zOrder of a fresh table, which stands for a line missing from
// the file.
LayoutTable WithZOrders(std::initializer_list<std::pair<int, int>> zOrders) {
    LayoutTable table;
    for (auto [kind, z] : zOrders) table[kind].zOrder = static_cast<uint8_t>(z);
    return table;
}

// Entry i of the order is the kind in slot i + 1. Kinds 0 and 1 both ask for 13: kind 0 comes
// first and gets it, kind 1 takes the first free slot, 11. Kind 13 asks for 40, which is out of
// range, and takes 12. The inspect kind gets no slot, and its 5 does not push out kind 6. The
// table is changed to the slots really given.
TEST(Slots, EqualZOrdersTakeTheFirstFreeSlotInKindOrder) {
    LayoutTable table = WithZOrders({{2, 1},
                                     {3, 2},
                                     {4, 3},
                                     {5, 4},
                                     {6, 5},
                                     {7, 6},
                                     {8, 7},
                                     {10, 8},
                                     {11, 9},
                                     {12, 10},
                                     {0, 13},
                                     {1, 13},
                                     {13, 40},
                                     {9, 5}});
    const CreationOrder order = AppCreationOrder(table);
    EXPECT_EQ(order, (CreationOrder{2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 1, 13, 0}));
    EXPECT_EQ(table[kKindMemory].zOrder, 11);
    EXPECT_EQ(table[kKindCode1].zOrder, 12);
    EXPECT_EQ(table[kKindWatch].zOrder, 13);
    EXPECT_EQ(table[kKindInspect].zOrder, 0);
}

// Kinds without a line fill the free slots in kind order around those already claimed. If the
// watch window has a line, they also take over its rectangle.
TEST(Slots, MissingLinesCopyTheWatchWindowOrTakeFreeSlotsWithoutIt) {
    LayoutTable withWatch = WithZOrders({{0, 5}, {12, 13}});
    withWatch[kKindWatch].rect = {1, 2, 3, 4};
    const CreationOrder copied = AppCreationOrder(withWatch);
    EXPECT_EQ(copied, (CreationOrder{1, 2, 3, 4, 0, 5, 6, 7, 8, 10, 11, 13, 12}));
    EXPECT_EQ(withWatch[kKindLocal].rect, (LayoutRect{1, 2, 3, 4}));

    // Here the watch window has no line either: it takes slot 2, the first one free, and its
    // rectangle stays empty.
    LayoutTable noWatch = WithZOrders({{12, 13}, {11, 1}});
    const CreationOrder free = AppCreationOrder(noWatch);
    EXPECT_EQ(free, (CreationOrder{11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 13, 12}));
    EXPECT_EQ(noWatch[kKindWatch].zOrder, 2);
    EXPECT_EQ(noWatch[kKindWatch].rect, LayoutRect{});
}

// Position 5 is asked for by kinds 9, 3 and 4. Kind 9 is the inspect kind and is passed over, 3 is
// listed at index 4, and 4 is left out, not moved to a free place as it would be in the creation
// order. Unclaimed positions hold -1.
TEST(Slots, AppliedLayoutsListTheFirstKindOfEachPositionButNeverTheInspectKind) {
    const LayoutTable table = WithZOrders({{9, 5}, {3, 5}, {4, 5}, {12, 13}});
    CreationOrder expected;
    expected.fill(-1);
    expected[4] = 3;
    expected[12] = 12;
    EXPECT_EQ(AppApplyOrder(table), expected);
}

}  // namespace
