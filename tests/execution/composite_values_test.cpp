// An array the optimiser keeps partly in a register and partly nowhere: calls-O2's
// level2 describes local2 by pieces, {r6, nothing} while its first element
// lives (03E004E0 to 03E00504) and {nothing, r6} for its last (from
// 03E00504 on), where GDB prints {30, <optimized out>, <optimized out>} and
// {<optimized out>, <optimized out>, 90}. The elements with a place show
// their values, the others are not available, in `?`, the watch rows and the
// local rows alike; an element without a place is no operand and has no address.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/row_texts.h"
#include "support/session.h"
#include "symbols/local_rows.h"
#include "symbols/watch_list.h"
#include "symbols/watch_rows.h"
#include "tests/loader/fixture_files.h"

namespace {

const std::string kExpressionError =
    " \xEF\xBC\xA3\xE3\x81\xAE\xE5\xBC\x8F\xE8\xA8\x88\xE7\xAE\x97\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC";  // "Ｃの式計算エラー"

std::vector<std::string> WatchRows() {
    WatchBuildListRows();
    return RowTexts(g_watchListRows.count, WatchListRowText);
}

// The local row of local2, opened.
std::vector<std::string> LocalRowsOfLocal2() {
    std::uint16_t top = 0, cursor = 0;
    WatchBuildLocalRows(top, cursor);
    const std::vector<std::string> all = RowTexts(g_localRows.count, WatchLocalRowText);
    const auto row = std::find_if(all.begin(), all.end(),
                                  [](const std::string& text) { return text.find("local2") != std::string::npos; });
    if (row == all.end()) return {};
    const auto n = static_cast<std::uint16_t>(row - all.begin());
    EXPECT_EQ(WatchToggleLocalRow(1, n), 1);
    WatchBuildLocalRows(top, cursor);
    const std::vector<std::string> open = RowTexts(g_localRows.count, WatchLocalRowText);
    return {open.begin() + n, open.begin() + std::min<std::size_t>(n + 4u, open.size())};
}

TEST(CompositeValues, ElementsWithAPlaceShowTheirValuesTheOthersAreNotAvailable) {
    struct Case {
        const char* stop;
        std::vector<std::pair<const char*, const char*>> shown;  // `?`: the line behind the prompt
        std::vector<std::string> watch;
        std::vector<std::string> local;
    };
    const Case cases[] = {
        {"3E004FA",
         {{"local2", "(int [3]) {1E,<not available>,<not available>}"},
          {"local2[0]", "(int ) 30 (0x1E)"},
          {"local2[1]", "(int ) <not available>"},
          {"local2[-1]", "(int ) <not available>"}},
         {" 1|-(int [3])local2 = {1E,<not available>,<not available>}", "          [0] = 30 (0x1E)",
          "          [1] = <not available>", "          [2] = <not available>"},
         {" -local2 = {1E,<not available>,<not available>}", "        [0] = 30 (0x1E)", "        [1] = <not available>",
          "        [2] = <not available>"}},
        {"3E00512",
         {{"local2", "(int [3]) {<not available>,<not available>,5A}"},
          {"local2[2]", "(int ) 90 (0x5A)"},
          {"local2[0]", "(int ) <not available>"}},
         {" 1|-(int [3])local2 = {<not available>,<not available>,5A}", "          [0] = <not available>",
          "          [1] = <not available>", "          [2] = 90 (0x5A)"},
         {" -local2 = {<not available>,<not available>,5A}", "        [0] = <not available>",
          "        [1] = <not available>", "        [2] = 90 (0x5A)"}},
    };
    for (const Case& c : cases) {
        Session s;
        s.Type("L " + FixturePath("calls-O2"));
        s.Type(std::string("BP ") + c.stop);
        s.Type("G");
        s.Wait(200);
        for (const auto& [expression, shown] : c.shown) {
            const std::vector<std::string> out = s.Type(std::string("? ") + expression);
            ASSERT_GE(out.size(), 2u) << expression;
            EXPECT_EQ(out.back(), shown) << c.stop << ' ' << expression;
        }
        // No operand and no address: the evaluator refuses both.
        EXPECT_EQ(s.Type("? local2[1] + 1").back(), kExpressionError);
        EXPECT_EQ(s.Type("? &local2").back(), kExpressionError);

        g_watches = WatchList{};
        g_watchListRows = WatchRowModel{};
        ASSERT_EQ(EngAddWatch(kWatchFromText, "local2"), 0);
        WatchRows();
        ASSERT_EQ(WatchToggleListRow(1, 0), 1);
        EXPECT_EQ(WatchRows(), c.watch) << c.stop;
        EXPECT_EQ(LocalRowsOfLocal2(), c.local) << c.stop;
        g_watches = WatchList{};
        g_watchListRows = WatchRowModel{};
    }
}

// A composite's element is written through its piece, and one without a
// place is not written at all.
TEST(CompositeValues, AnElementWithAPlaceIsWrittenThroughItsPiece) {
    Session s;
    s.Type("L " + FixturePath("calls-O2"));
    s.Type("BP 3E004FA");
    s.Type("G");
    s.Wait(200);
    s.Type("VAL local2[0] = 31");
    EXPECT_EQ(s.Type("? local2[0]").back(), "(int ) 31 (0x1F)");
    EXPECT_EQ(s.Type("? _r6").back(), "(uint ) 31 (0x1F)");
    EXPECT_EQ(s.Type("VAL local2[1] = 5").back(), kExpressionError);
    EXPECT_EQ(s.Type("? local2").back(), "(int [3]) {1F,<not available>,<not available>}");
}

}  // namespace
