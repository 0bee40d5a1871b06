/*
 * Tests the tree of rows shown under the watches: how it is built, opened, closed and worded.
 * WatchBuildListRows turns g_watches into g_watchListRows, and WatchToggleListRow opens or closes
 * one row by its index, after which the tests build again. Each opening or closing shifts the rows
 * below it, so the order of toggles in a test matters. Besides its text a row can have an
 * expression, such as ppt->x, that names its value from the top.
 */
#include "symbols/watch_rows.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/command_cursor.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "support/row_texts.h"
#include "symbols/symbol_database.h"
#include "symbols/watch_list.h"
#include "synthetic_program.h"

namespace {

constexpr std::uint32_t kInt300 = synthetic::kTestTypes;  // int [300] at 0x1500

// The synthetic program with an int[300] beside it, and no watches.
void LoadProgram() {
    synthetic::LoadSyntheticProgram();
    TypeStringBuilder b;
    b.Byte('x').SizeBits(300).Ref(2);
    synthetic::DefineType(kInt300, b);
    // The public name carries a leading underscore; the watches below find it as many.
    SymAddPublic("_many", 0x1500, kInt300);
    SymSortIndex();
    // Each element holds its own index, so a row that reads the wrong address shows a wrong
    // number.
    for (std::uint32_t i = 0; i < 300; ++i)
        synthetic::PokeValue<std::int32_t>(0x1500 + 4 * i, static_cast<std::int32_t>(i));
    // Both globals are emptied, or watches and opened rows of an earlier test would carry over.
    g_watches = WatchList{};
    g_watchListRows = WatchRowModel{};
}

std::vector<std::string> Rows() { return RowTexts(g_watchListRows.count, WatchListRowText); }

std::string Expression(std::uint16_t n) {
    char buffer[kWatchExpressionBytes];
    // The bit added to the row number asks for the row's expression instead of its displayed text.
    WatchListRowText(buffer, sizeof buffer, static_cast<std::uint16_t>(n | kWatchRowExpression));
    return buffer;
}

void Toggle(std::uint16_t n) {
    // ASSERT_EQ leaves only this function: when the row does not toggle, the rebuild is skipped
    // but the calling test goes on.
    ASSERT_EQ(WatchToggleListRow(1, n), 1) << n;
    WatchBuildListRows();
}

struct Row {
    std::string text;
    std::uint8_t flags;
    std::string expression;
    bool operator==(const Row&) const = default;
};
// GoogleTest uses this to print a row in readable form when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << '"' << r.text << "\" flags " << static_cast<int>(r.flags) << " [" << r.expression << ']';
}
Row At(std::uint16_t n) {
    // With 0 as its first argument the toggle call only reports the flags. In the rows compared
    // below, 0x80 marks a row with children, 0x01 an open one and 0x04 one whose value cannot be
    // read. at() throws for a row beyond the count.
    return Row{Rows().at(n), static_cast<std::uint8_t>(WatchToggleListRow(0, n)), Expression(n)};
}

TEST(WatchRows, APointerExpandsToOneChildAndAnArrayStopsAtTheRowLimit) {
    LoadProgram();
    ASSERT_EQ(EngAddWatch(kWatchFromText, "ppt"), 0);
    ASSERT_EQ(EngAddWatch(kWatchFromText, "many"), 0);
    ASSERT_EQ(WatchBuildListRows(), 2);
    EXPECT_EQ(At(0), (Row{" 1|+(struct point *)ppt = *00001030", 0x80, "ppt"}));
    Toggle(0);
    ASSERT_EQ(g_watchListRows.count, 3);
    EXPECT_EQ(At(0), (Row{" 1|-(struct point *)ppt = *00001030", 0x81, "ppt"}));
    EXPECT_EQ(At(1), (Row{"       +  [0] = @00001030 {x=1,y=2}", 0x80, "*ppt"}));
    EXPECT_EQ(g_watchListRows.rows[1].level, 2);
    EXPECT_EQ(At(2).text.substr(0, 28), " 2|+(int [300])many = @00001");
    // Row 1 is now *ppt. Its two members go in below it and move many from row 2 to row 4.
    Toggle(1);
    EXPECT_EQ(At(2), (Row{"            (int )x = 1 (0x1)", 0, "ppt->x"}));
    EXPECT_EQ(At(3), (Row{"            (int )y = 2 (0x2)", 0, "ppt->y"}));
    Toggle(4);
    // 159 rows at most: the array's elements fill what is left.
    ASSERT_EQ(g_watchListRows.count, kWatchRowLimit);
    EXPECT_EQ(At(5), (Row{"          [0] = 0 (0x0)", 0, "many[0]"}));
    // Rows 0 to 4 are taken, which leaves 159 - 5 = 154 places: elements 0 to 153.
    EXPECT_EQ(At(158), (Row{"          [153] = 153 (0x99)", 0, "many[153]"}));
    EXPECT_EQ(Rows().size(), kWatchRowLimit);
    // The window asks for rows beyond the count: empty.
    char buffer[kWatchLineBytes];
    WatchListRowText(buffer, sizeof buffer, 159);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(WatchToggleListRow(1, 5), 0);  // a scalar does not expand
}

TEST(WatchRows, CollapsingANestedExpansionDropsItsDescendantsAndKeepsTheRowsBelow) {
    LoadProgram();
    ASSERT_EQ(EngAddWatch(kWatchFromText, "hold"), 0);
    ASSERT_EQ(EngAddWatch(kWatchFromText, "ppt"), 0);
    WatchBuildListRows();
    // The lower watch is opened first, while it is still row 1; opening hold would move it to row
    // 5.
    Toggle(1);  // ppt
    Toggle(0);  // hold: [0] .. [3]
    Toggle(1);  // hold[0]: p, pts
    // pts is opened before p for the same reason: the target of p would push it from row 3 to row
    // 4.
    Toggle(3);  // hold[0].pts: [0], [1]
    Toggle(2);  // hold[0].p: its target
    // hold and its 4 elements, p's target, p and pts, the 2 elements of pts, then ppt and its
    // target: 1 + 4 + 1 + 2 + 2 + 2 = 12.
    ASSERT_EQ(g_watchListRows.count, 12);
    EXPECT_EQ(At(2), (Row{"         -  (struct point *)p = *00001404", 0x81, "hold[0].p"}));
    EXPECT_EQ(At(3), (Row{"           +  [0] = @00001404 {x=1,y=2}", 0x80, "*hold[0].p"}));
    EXPECT_EQ(At(4),
              (Row{"         -  (struct point [2])pts = @00001404 { {x=1,y=2}, {x=0,y=0}}", 0x81, "hold[0].pts"}));
    EXPECT_EQ(At(5), (Row{"           +  [0] = @00001404 {x=1,y=2}", 0x80, "hold[0].pts[0]"}));
    EXPECT_EQ(At(7).text.substr(0, 17), "       +  [1] = @");
    EXPECT_EQ(At(10), (Row{" 2|-(struct point *)ppt = *00001030", 0x81, "ppt"}));
    EXPECT_EQ(At(11).expression, "*ppt");
    Toggle(11);
    EXPECT_EQ(At(12).expression, "ppt->x");
    Toggle(0);
    // Opening *ppt made 14 rows; closing hold takes away the 9 below it. What was open under ppt
    // stays open.
    ASSERT_EQ(g_watchListRows.count, 5);
    EXPECT_EQ(At(0).flags, 0x80);
    EXPECT_EQ(At(1), (Row{" 2|-(struct point *)ppt = *00001030", 0x81, "ppt"}));
    EXPECT_EQ(At(2), (Row{"       -  [0] = @00001030 {x=1,y=2}", 0x81, "*ppt"}));
    // Opened again, the old descendants stay closed.
    Toggle(0);
    ASSERT_EQ(g_watchListRows.count, 9);
    EXPECT_EQ(At(1).flags, 0x80);
    EXPECT_EQ(At(2).flags, 0x80);
    // Row 5 is ppt, moved down by the 4 elements of hold and never closed.
    EXPECT_EQ(At(5).flags, 0x81);
}

TEST(WatchRows, AWatchThatCannotBeReadKeepsItsChildrenWithQuestionMarks) {
    LoadProgram();
    ASSERT_EQ(EngAddWatch(kWatchFromText, "hold[1]"), 0);
    ASSERT_EQ(EngAddWatch(kWatchFromText, "x"), 0);
    WatchBuildListRows();
    Toggle(0);
    Toggle(1);  // hold[1].p
    ASSERT_EQ(g_watchListRows.count, 5);
    // The program is gone (a reset of the database): no value can be read.
    SymResetKeepHistory();
    ASSERT_EQ(WatchBuildListRows(), 5);
    EXPECT_EQ(At(0).text.substr(0, 4), " 1|-");
    // 0x85 is 0x80 + 0x04 + 0x01: has children, cannot be read, is open.
    EXPECT_EQ(At(0).flags, 0x85);
    EXPECT_EQ(At(1), (Row{"       -  (struct point *)p = ???", 0x85, "hold[1].p"}));
    EXPECT_EQ(At(2), (Row{"            [0] = ???", 0x84, "*hold[1].p"}));
    EXPECT_EQ(At(3), (Row{"          (struct point [2])pts = ???", 0x84, "hold[1].pts"}));
    // A watch's own line shows four question marks, a child row three.
    EXPECT_EQ(At(4).text, " 2| (int )x = ????");
    // Stale and closed rows cannot be opened; a stale open row closes.
    EXPECT_EQ(WatchToggleListRow(1, 2), 0);
    Toggle(0);
    ASSERT_EQ(g_watchListRows.count, 2);
    // The marker turns blank, because a stale row that has been closed cannot be opened again.
    EXPECT_EQ(At(0).text.substr(0, 4), " 1| ");
    EXPECT_EQ(WatchToggleListRow(1, 0), 0);
}

TEST(WatchRows, ExpressionsLongerThanTheRowFieldAreNotCut) {
    LoadProgram();
    // 4 + 260 + 3 = 267 characters. The watch itself evaluates and opens as usual; only the row's
    // expression stays empty.
    const std::string text = "hold" + std::string(260, ' ') + "[1]";
    ASSERT_EQ(EngAddWatch(kWatchFromText, text.c_str()), 0);
    WatchBuildListRows();
    EXPECT_EQ(At(0).expression, "");
    Toggle(0);
    ASSERT_EQ(g_watchListRows.count, 3);
    // The children's expressions would be longer still: kept empty, and they do not expand.
    EXPECT_EQ(At(1).text, "          (struct point *)p = *00001418");
    // p is a pointer and would have 0x80 elsewhere; without an expression it gets no flag.
    EXPECT_EQ(At(1).flags, 0);
    EXPECT_EQ(At(1).expression, "");
}

TEST(WatchRows, WhileRunningOnlyTheMessageAndDeletingAWatchDropsItsRows) {
    LoadProgram();
    ASSERT_EQ(EngAddWatch(kWatchFromText, "ppt"), 0);
    ASSERT_EQ(EngAddWatch(kWatchFromText, "pt"), 0);
    WatchBuildListRows();
    Toggle(0);
    Toggle(2);
    ASSERT_EQ(g_watchListRows.count, 5);
    // EngCmdY takes its argument from the global cursor. The array is static so that the cursor
    // still points at live storage after the test.
    static char command[] = "1";
    g_commandCursor = command;
    EngCmdY();
    // The command itself drops the two rows of ppt, before any rebuild, so pt still carries its
    // old number 2.
    ASSERT_EQ(g_watchListRows.count, 3);
    EXPECT_EQ(At(0).text, " 2|-(struct point )pt = @00001030 {x=1,y=2}");
    EXPECT_EQ(At(1).expression, "pt.x");
    char buffer[kWatchLineBytes];
    WatchListRowText(buffer, sizeof buffer, 3);
    EXPECT_STREQ(buffer, "");
    g_targetRunState = kRunFree;
    EXPECT_EQ(WatchBuildListRows(), 1);
    // The row leaves out the message's first character.
    EXPECT_EQ(Rows().at(0), EngLoadMessage(kMsgTargetRunning) + 1);
    g_targetRunState = kRunStopped;
    // Renumbered by the next build, still open.
    ASSERT_EQ(WatchBuildListRows(), 3);
    EXPECT_EQ(At(0).text, " 1|-(struct point )pt = @00001030 {x=1,y=2}");
}

}  // namespace
