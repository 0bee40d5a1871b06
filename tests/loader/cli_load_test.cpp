// The main road in the terminal face, line mode, on the simulated board:
// L of a fixture program, a break point on a symbol, G, and the program's
// own result in memory when it ends.
#include <gtest/gtest.h>

#include <regex>

#include "../execution/cli_board.h"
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
    const CliRun run = RunCliOnBoard("L " + FixturePath("demo-O0") + "\nBP main\nG\nBP _exit\nG\nDB _result\nEXIT\n");
    EXPECT_NE(run.out.find("Load "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("03E00400"), std::string::npos) << "stopped at main: " << run.out;
    EXPECT_NE(run.out.find("Hello from V850"), std::string::npos) << run.out;
    EXPECT_EQ(ResultWord(run.out), 5550292) << run.out;
    EXPECT_EQ(run.err.find("[caption]"), std::string::npos);
}

// The module named on the command line is loaded at start, without asking.
TEST(CliLoad, TheModuleOfTheCommandLineIsLoadedAtStart) {
    const CliRun run = RunCliOnBoard("BP _exit\nG\nDB _result\nEXIT\n", FixturePath("demo-O0"));
    EXPECT_EQ(ResultWord(run.out), 5550292) << run.out << run.err;
}

}  // namespace
