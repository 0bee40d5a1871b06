// The Local window's rows over a program stopped in the seven-level chain: the
// variables of the function at the PC, and the expand states of the functions
// left, remembered for the last five.
#include "symbols/local_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/run_state.h"
#include "support/row_texts.h"
#include "support/session.h"
#include "tests/loader/fixture_files.h"

namespace {

struct View {
    std::uint16_t top = 0;
    std::uint16_t cursor = 0;
};

std::vector<std::string> Build(View& view) {
    WatchBuildLocalRows(view.top, view.cursor);
    return RowTexts(g_localRows.count, WatchLocalRowText);
}

// Stops at each source line of calls.c in turn.
void Start(Session& s, const std::vector<int>& lines) {
    s.Type("L " + FixturePath("calls-O0"));
    for (const int line : lines) s.Type("BP .calls.c:" + std::to_string(line));
}
void Next(Session& s) {
    s.Type("G");
    s.Wait(200);
}

const std::vector<std::string> kLevel2Open = {"  a = 30 (0x1E)",         " -local2 = @03E77FB4 {1E,3C,5A}",
                                              "        [0] = 30 (0x1E)", "        [1] = 60 (0x3C)",
                                              "        [2] = 90 (0x5A)", "  r = 1998 (0x7CE)"};

// The first argument of level3 .. level7 in the chain.
const std::vector<std::string> kFirstArguments = {"30 (0x1E)", "182 (0xB6)", "302 (0x12E)", "181 (0xB5)", "187 (0xBB)"};

// Stopped in level2 with local2 opened and the view scrolled, then in the
// functions of the chain below it (each left with its view moved, so that each
// takes a cache entry), then back in level2 after the calls returned.
std::vector<std::string> BackInLevel2(Session& s, std::vector<int> between, View& view) {
    std::vector<int> lines = {79};
    lines.insert(lines.end(), between.begin(), between.end());
    lines.push_back(81);
    Start(s, lines);
    Next(s);
    EXPECT_EQ(Build(view).at(1), " +local2 = @03E77FB4 {1E,3C,5A}");
    EXPECT_EQ(WatchToggleLocalRow(1, 1), 1);
    EXPECT_EQ(WatchToggleLocalRow(1, 0), 0);  // a scalar does not expand
    EXPECT_EQ(Build(view).size(), 6u);
    view = View{1, 3};
    for (std::size_t i = 0; i < between.size(); ++i) {
        Next(s);
        const std::vector<std::string> rows = Build(view);
        EXPECT_EQ(view.top, 0) << i;
        EXPECT_EQ(rows.at(0), "  a = " + kFirstArguments.at(i)) << i;
        view.top = 1;
    }
    Next(s);
    return Build(view);
}

TEST(LocalRows, AFunctionComesBackAsItWasLeftAfterFourOthers) {
    Session s;
    View view;
    const std::vector<std::string> rows = BackInLevel2(s, {70, 61, 52, 43}, view);
    EXPECT_EQ(rows, kLevel2Open);
    EXPECT_EQ(g_localRows.rows[1].flags, kRowExpandable | kRowExpanded);
    EXPECT_EQ(g_localRows.rows[2].level, 1);
    char expression[kWatchExpressionBytes];
    WatchLocalRowText(expression, sizeof expression, 2 | kWatchRowExpression);
    EXPECT_STREQ(expression, "local2[0]");
    EXPECT_EQ(view.top, 1);
    EXPECT_EQ(view.cursor, 3);
    // A new program: the cache is gone with the old block numbers.
    s.Type("L " + FixturePath("calls-O0"));
    EXPECT_EQ(g_localCache.lastScope, 0u);
    EXPECT_EQ(g_localCache.entries[0].scope, 0u);
}

TEST(LocalRows, AFifthFunctionBetweenPushesItOutOfTheCache) {
    Session s;
    View view;
    const std::vector<std::string> rows = BackInLevel2(s, {70, 61, 52, 43, 36}, view);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.at(1), " +local2 = @03E77FB4 {1E,3C,5A}");
    EXPECT_EQ(view.top, 0);
}

// The location column: a frame variable's offset from the frame pointer by
// its sign, a register variable's register, a static's address.
TEST(LocalRows, TheLocationColumnShowsWhereEachVariableLives) {
    struct Case {
        const char* program;
        const char* breakPoint;
        std::size_t row;
        std::string text;
    };
    const Case cases[] = {
        {"calls-O0", ".calls.c:79", 0, "  [FP-001C] a = 30 (0x1E)"},
        {"calls-O0", ".calls.c:79", 1, " +[FP-0018] local2 = @03E77FB4 {1E,3C,5A}"},
        // Location lists: the entry for the PC (r12 + 0; at line 159 seed, a
        // and c have left r6 and r14 for the frame); a variable optimised
        // away has no location. GDB's v is 32 there too.
        {"demo-O2", ".demo.c:120", 0, "  [       ] i = <not available>"},
        {"demo-O2", ".demo.c:120", 1, "  [FP+0000] v = 32 (0x20)"},
        // Line 159 stops in apply inlined into big_frame: its parameters
        // come first, named by the abstract function later in the unit (x
        // optimised away, f's list starting further on), as GDB lists them.
        {"calls-O2", ".calls.c:159", 0, "  [       ] x = <not available>"},
        {"calls-O2", ".calls.c:159", 2, "  [FP-00D0] seed = 4 (0x4)"},
        {"calls-O2", ".calls.c:159", 3, "  [FP-00D0] a = 4 (0x4)"},
        {"calls-O2", ".calls.c:159", 5, "  [FP-00D8] c = 6 (0x6)"},
        {"types-O0", ".types.c:134", 0, "  [3E00654   ] calls = 100 (0x64)"},
    };
    for (const Case& c : cases) {
        Session s;
        s.Type(std::string("L ") + FixturePath(c.program));
        s.Type(std::string("BP ") + c.breakPoint);
        Next(s);
        View view;
        g_localViewBits = kLocalViewLocation;
        EXPECT_EQ(Build(view).at(c.row), c.text) << c.program << ' ' << c.breakPoint;
        g_localViewBits = 0;
        std::string plain = c.text;
        plain.erase(2, plain.find("] "));  // the column: from 2 to behind "] "
        EXPECT_EQ(Build(view).at(c.row), plain) << c.program << ' ' << c.breakPoint;
    }
}

// fibonacci inlined into itself: the outer copy at 03E0008C was optimised to
// no code, so the copies nested in it are no scope wherever their ranges
// lie, and only the function's own n is listed (GDB: no locals, n optimised
// out). In level2 the copies of level3 to level7 are scopes: their variables
// come first, level2's own a last.
TEST(LocalRows, CopiesNestedInACopyWithoutCodeAreNoScope) {
    struct Case {
        const char* breakPoint;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"3E000CC", {"  n = <not available>"}},
        {"3E004FA",
         {"  local5 = 181 (0xB5)", "  r = <not available>", "  s = <not available>", "  a = <not available>",
          "  local4 = <not available>", "  r = <not available>", "  c = <not available>", "  a = <not available>",
          "  local3 = <not available>", "  r = <not available>", "  d = <not available>", "  c = <not available>",
          "  b = <not available>", "  a = 30 (0x1E)", "  a = 30 (0x1E)",
          " +local2 = {1E,<not available>,<not available>}", "  r = <not available>"}},
    };
    for (const Case& c : cases) {
        Session s;
        s.Type("L " + FixturePath("calls-O2"));
        s.Type(std::string("BP ") + c.breakPoint);
        Next(s);
        View view;
        EXPECT_EQ(Build(view), c.rows) << c.breakPoint;
    }
}

TEST(LocalRows, TurningTheLocationColumnOnKeepsTheFunctionsRowsAndView) {
    Session s;
    Start(s, {79});
    Next(s);
    View view;
    Build(view);
    ASSERT_EQ(WatchToggleLocalRow(1, 1), 1);
    Build(view);
    view = View{1, 3};
    g_localViewBits = kLocalViewLocation;
    const std::vector<std::string> rows = Build(view);
    g_localViewBits = 0;
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows.at(1), " -[FP-0018] local2 = @03E77FB4 {1E,3C,5A}");
    EXPECT_EQ(rows.at(2), "        [0] = 30 (0x1E)");
    EXPECT_EQ(view.top, 1);
    EXPECT_EQ(view.cursor, 3);
}

TEST(LocalRows, NothingIsBuiltWhileTheProgramRuns) {
    Session s;
    Start(s, {79});
    Next(s);
    View view{2, 2};
    g_targetRunState = kRunFree;
    EXPECT_EQ(WatchBuildLocalRows(view.top, view.cursor), 0);
    g_targetRunState = kRunStopped;
    EXPECT_EQ(view.top, 2);
    EXPECT_EQ(Build(view).size(), 3u);
}

}  // namespace
