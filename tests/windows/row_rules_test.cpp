// The rules the list windows read their rows by: the backtrace's column
// filter, the break point dialog's text and a break line read back, the
// watch rows' member and first-line rules, and where an inspect window goes.
#include <gtest/gtest.h>

#include <string>

#include "windows/core/backtrace_model.h"
#include "windows/core/break_model.h"
#include "windows/core/ins_window_model.h"
#include "windows/core/watch_model.h"

namespace {

// " CALLS.C:20" in the source column, ':' at 19, the separator at 20, the
// address word from 21.
const std::string kEntry = std::string(" CALLS.C:20        :") + " 03E00074 factorial(n=2)";

TEST(BacktraceFilter, EachBitShowsItsColumn) {
    struct Case {
        uint16_t bits;
        std::string shown;
    };
    for (const Case& c : {
             Case{0, " factorial(n=2)"},
             Case{kBacktraceViewAddress, " 03E00074 factorial(n=2)"},
             Case{kBacktraceViewSource, " CALLS.C:20        : factorial(n=2)"},
             Case{kBacktraceViewSource | kBacktraceViewAddress, kEntry},
         }) {
        EXPECT_EQ(BacktraceShownText(kEntry, c.bits), c.shown) << c.bits;
    }
    // A byte of 0x80 or above ends the address word as a blank does.
    const std::string cut = std::string(20, ' ') + " 03E0\x82X rest";
    EXPECT_EQ(BacktraceShownText(cut, 0), " X rest");
    EXPECT_EQ(BacktraceShownText("", 0), "");
}

TEST(BreakPointDialog, TheTextItSends) {
    EXPECT_EQ(BreakPointText("main", "1", ""), "main,1");
    EXPECT_EQ(BreakPointText("main", "1", "DB 100"), "main,1,DB 100");
    EXPECT_EQ(BreakPointText("main", "", ""), "main,");
    const std::string longCommand(200, 'x');
    const std::string text = BreakPointText("main", "1", longCommand);
    EXPECT_EQ(text.size(), 127u);
    EXPECT_EQ(text.substr(0, 7), "main,1,");
    // The pass count is cut to 30 characters before the command joins it.
    EXPECT_EQ(BreakPointText("a", std::string(40, '9'), ""), "a," + std::string(30, '9'));
}

TEST(BreakPointDialog, ALineReadsBackItsNumberAndState) {
    EXPECT_EQ(BreakLineReadBack("  1  E  03E00400 main").number, 1);
    EXPECT_TRUE(BreakLineReadBack("  1  E  03E00400 main").enabled);
    EXPECT_EQ(BreakLineReadBack(" 12  D  03E00400 main").number, 12);
    EXPECT_FALSE(BreakLineReadBack(" 12  D  03E00400 main").enabled);
    EXPECT_EQ(BreakLineReadBack("").number, 0);
}

TEST(WatchRows, MemberAndFirstLineRules) {
    EXPECT_FALSE(WatchIsMemberLine(" 1 (int)total = 5"));
    EXPECT_FALSE(WatchIsMemberLine("12 (int)x = 1"));
    EXPECT_TRUE(WatchIsMemberLine("      [0] = 1"));
    EXPECT_FALSE(WatchIsMemberLine(""));
    EXPECT_TRUE(RowHasMembers("  + (struct s)s = {...}"));
    EXPECT_TRUE(RowHasMembers("-ring"));
    EXPECT_FALSE(RowHasMembers("  (int)i = 3"));
    EXPECT_FALSE(RowHasMembers("   "));
}

TEST(InspectWindows, LineCountsByMode) {
    g_inspectShared = InspectShared{};
    EXPECT_EQ(InspectLineCount(kInspectSingle, 0, 0, 0, "x"), 1u);
    EXPECT_EQ(InspectLineCount(kInspectArray, 100, 400, 4, "a"), 101u);
    EXPECT_EQ(InspectLineCount(kInspectStruct, 3, 12, 0, "s"), 4u);
    EXPECT_EQ(InspectLineCount(kInspectPointer, 1, 40, 4, "p"), 11u);
    EXPECT_EQ(InspectLineCount(kInspectPointer, 1, 40, 0, "v"), 1u);  // a pointer to void
    // The expression of the last range set keeps that range's lines.
    g_inspectShared.rangeExpression = "a";
    g_inspectShared.rangeLines = 7;
    EXPECT_EQ(InspectLineCount(kInspectArray, 100, 400, 4, "a"), 7u);
    EXPECT_EQ(InspectLineCount(kInspectStruct, 3, 12, 0, "a"), 4u);
    g_inspectShared = InspectShared{};
}

TEST(InspectWindows, PlacementStaysInsideTheClient) {
    InspectMetrics m;
    m.clientWidth = 800;
    m.clientHeight = 600;
    // 80 cells at most: 800 / 8 * 2 / 3 + 1 = 67 cells here.
    const InspectRect r = InspectPlacement(100, 50, 5, m);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.width, 8 + 67 * 8);
    EXPECT_EQ(r.height, 8 + 5 * 16 + 20);
    // Near the right and bottom edges the window moves inside; never above 0.
    const InspectRect edge = InspectPlacement(700, 580, 100, m);
    EXPECT_EQ(edge.left + edge.width, 800);
    EXPECT_EQ(edge.height, 8 + 20 * 16 + 20);
    EXPECT_EQ(edge.top + edge.height, 600);
    const InspectRect negative = InspectPlacement(-30, -5, 1, m);
    EXPECT_EQ(negative.left, 0);
    EXPECT_EQ(negative.top, 0);
    m.clientWidth = 3000;
    EXPECT_EQ(InspectPlacement(0, 0, 1, m).width, 8 + 80 * 8);
}

TEST(InspectWindows, TheChainClosesNewerWindowsAndStopsAtTwentyOne) {
    InspectChain chain;
    std::vector<std::unique_ptr<InspectModel>> windows;
    for (int i = 0; i < 22; ++i) windows.push_back(std::make_unique<InspectModel>("", "x"));
    for (int i = 0; i < 21; ++i) EXPECT_TRUE(chain.Append(windows[i].get()));
    EXPECT_TRUE(chain.Full());
    EXPECT_FALSE(chain.Append(windows[21].get()));
    // The second of them activated: the third and later close.
    const auto closing = chain.Activated(windows[1].get());
    EXPECT_EQ(closing.size(), 19u);
    EXPECT_EQ(closing.front(), windows[2].get());
    EXPECT_EQ(chain.Windows().size(), 2u);
    EXPECT_TRUE(chain.OtherActivated(true, false).empty());
    EXPECT_EQ(chain.OtherActivated(false, false).size(), 2u);
    EXPECT_TRUE(chain.Windows().empty());
}

}  // namespace
