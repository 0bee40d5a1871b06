// The main road in the terminal face's line mode, on the simulated board:
// L of a fixture program, a break point on main, G, and the program's own
// output and result.
#include <gtest/gtest.h>

#include <regex>

#include "support/session.h"
#include "tests/loader/fixture_files.h"

namespace {

// The word at _result as DB shows its first four bytes; -1 when not shown.
long long ResultWord(const std::string& out) {
    const std::regex row(R"(03e0[0-9a-f]{4}  ([0-9a-f]{2}) ([0-9a-f]{2}) ([0-9a-f]{2}) ([0-9a-f]{2}))");
    std::smatch m;
    if (!std::regex_search(out, m, row)) return -1;
    long long v = 0;
    for (int i = 4; i >= 1; --i) v = v << 8 | std::stoll(m[i], nullptr, 16);
    return v;
}

TEST(CliLoad, DemoStopsAtMainGreetsAndLeavesItsResult) {
    Session s;
    const std::string loaded = Session::Text(s.Type("L " + FixturePath("demo-O0")));
    EXPECT_NE(loaded.find("Load "), std::string::npos) << loaded;
    s.Type("BP main");
    std::string atMain = Session::Text(s.Type("G"));
    atMain += Session::Text(s.Wait(500));
    EXPECT_NE(atMain.find("03E00400"), std::string::npos) << "stopped at main: " << atMain;
    s.Type("BP _exit");
    std::string ran = Session::Text(s.Type("G"));
    ran += Session::Text(s.Wait(2000));
    EXPECT_NE(ran.find("Hello from V850"), std::string::npos) << ran;
    EXPECT_EQ(ResultWord(Session::Text(s.Type("DB _result"))), 5550292);
}

// The module named on the command line is loaded at start, without asking.
TEST(CliLoad, TheModuleOfTheCommandLineIsLoadedAtStart) {
    Session s(FixturePath("demo-O0"));
    s.Type("BP _exit");
    s.Type("G");
    s.Wait(2000);
    EXPECT_EQ(ResultWord(Session::Text(s.Type("DB _result"))), 5550292);
}

// L alone asks before loading the last module again: the next line is the
// answer, and what else it holds is not run as a command.
TEST(CliLoad, TheNextLineAnswersTheQuestionOfAPlainLoad) {
    Session s;
    s.Type("L " + FixturePath("demo-O0"));
    s.Type("BP main");
    s.Type("L");
    const std::string yes = Session::Text(s.Type("Yes, BP 3E00000"));
    EXPECT_NE(yes.find("Load "), std::string::npos) << yes;
    EXPECT_EQ(Session::Text(s.Type("BL")).find("3E00000"), std::string::npos);
    s.Type("L");
    const std::string no = Session::Text(s.Type("n"));
    EXPECT_EQ(no.find("Load "), std::string::npos) << no;
    // At the end of input the question is given up like the rest.
    s.Type("L");
}

}  // namespace
