/*
 * Types command lines into an engine session and checks what the user would see: EvalSession
 * returns the transcript from the first prompt on, so each expected text holds the prompt, the
 * typed line and then the reply. Results that are not printed are read from globals such as
 * g_symExactNames and g_inspectTexts once the session is over. Those globals outlive a session, so
 * a test that depends on a starting state types the commands that set it up.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "session.h"
#include "symbols/public_symbols.h"

namespace {

TEST(DefineCommand, DefinesListsExpandsAndDeletes) {
    const std::string out = EvalSession(
        "DEF N 10 /* ten */\nDEF M,N+N\nN 10\nDEF\n? N+1\n? M\nDEF N 3\n? N*N\nDEF N\nDEF N\n? N\nDEF *\nDEF\n");
    // The list leaves out the comment typed after N's value. DEF with a name alone deletes it, so
    // the second DEF N is refused and ? N then finds nothing.
    EXPECT_EQ(out,
              ">DEF N 10 /* ten */\n"
              ">DEF M,N+N\n"
              ">N 10\n"
              ">DEF\n#define N 10\n#define M N+N\n"
              ">? N+1\n(int ) 11 (0xB)\n"
              ">? M\n Ｃの変数が見つかりません\n"  // N+N: a replacement is not expanded again
              ">DEF N 3\n"
              ">? N*N\n(int ) 9 (0x9)\n"
              ">DEF N\n"
              ">DEF N\n データ指定が誤りです\n"
              ">? N\n Ｃの変数が見つかりません\n"
              ">DEF *\n"
              ">DEF\n"
              ">\n");
}

TEST(DefineCommand, AFullTableRefusesANewNameAndKeepsTheOthers) {
    std::string input;
    // D0 to D31 fill the table's 32 places and D32 is the one refused. Giving D0 the value 7
    // afterwards still works, since a known name needs no new place.
    for (int i = 0; i < 33; ++i) input += "DEF D" + std::to_string(i) + " " + std::to_string(i) + "\n";
    input += "N 10\n? D31\n? D0\nDEF D0 7\n? D0\n";
    const std::string out = EvalSession(input);
    EXPECT_NE(out.find(">DEF D32 32\n マクロ バッファがいっぱいです\n"), std::string::npos) << out;
    EXPECT_NE(out.find(">? D31\n(int ) 31 (0x1F)\n"), std::string::npos) << out;
    EXPECT_NE(out.find(">? D0\n(int ) 0 (0x0)\n"), std::string::npos) << out;
    EXPECT_NE(out.find(">? D0\n(int ) 7 (0x7)\n"), std::string::npos) << out;
}

TEST(OptionCommand, OffMakesNameLookupsIgnoreCase) {
    EvalSession("OPTION OFF\n");
    EXPECT_EQ(g_symExactNames, 0);
}

TEST(OptionCommand, OnMakesThemExactAgain) {
    // OFF comes first so that the 1 checked below must come from ON and not from the flag's
    // earlier state.
    EvalSession("OPTION OFF\nOPTION ON\n");
    EXPECT_EQ(g_symExactNames, 1);
}

TEST(OptionCommand, RefusesBadAndMissingValues) {
    const std::string out = EvalSession("OPTION\nOPTION 1\nOPTION maybe\nOPTION OFF\nOPTION on\n");
    EXPECT_EQ(out,
              ">OPTION\n データ指定が誤りです\n"
              ">OPTION 1\n データ指定が誤りです\n"
              ">OPTION maybe\n データ指定が誤りです\n"
              ">OPTION OFF\n"
              ">OPTION on\n"
              ">\n");
}

TEST(TimeCommand, PrintsTheTimeOfDayAndALapFromTheReference) {
    // The lap is real time: it cannot be longer than the whole session took.
    const auto start = std::chrono::steady_clock::now();
    const std::string out = EvalSession("TIME\nTIME\nTIME CLR\n");
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    const std::regex line(R"(\n\d\d:\d\d:\d\d\.\d\d\d  \(LapTime= (\d+)\.(\d\d\d) sec\))");
    std::smatch m;
    std::string rest = out;
    std::vector<int> laps;
    // Each match starts at a newline and the search goes on in the suffix, so the laps are
    // collected in the order of the commands. Seconds and thousandths are joined to milliseconds:
    // 1.234 gives 1234.
    while (std::regex_search(rest, m, line)) {
        laps.push_back(std::stoi(m[1]) * 1000 + std::stoi(m[2]));
        rest = m.suffix();
    }
    ASSERT_EQ(laps.size(), 3u) << out;
    EXPECT_EQ(laps[0], 0);
    EXPECT_LE(laps[1], took.count());
    EXPECT_EQ(laps[2], 0);
}

}  // namespace

#include "symbols/value_command.h"

namespace {

TEST(InspectCommand, HandsTheValueToTheWindowSideOrRefusesABadExpression) {
    const std::string out = EvalSession("INS (1\nINS\nN 10\nINS 1+2\n");
    EXPECT_EQ(out,
              ">INS (1\n データ指定が誤りです\n"
              ">INS\n データ指定が誤りです\n"
              ">N 10\n"
              ">INS 1+2\n"
              ">\n");
    // The accepted expression prints nothing in the transcript; its text and value are left in
    // g_inspectTexts instead.
    EXPECT_STREQ(g_inspectTexts.value.data(), " (int )1+2 = 3 (0x3)");
    EXPECT_STREQ(g_inspectTexts.expression.data(), "1+2");
}

}  // namespace
