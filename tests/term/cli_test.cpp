#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "term/line_mode.h"
#include "support/cli_board.h"

namespace {

// The program as a user starts it, on the simulated board.
CliRun RunCli(const std::string& input, const std::string& arguments = "") { return RunCliOnBoard(input, arguments); }

TEST(Cli, AcceptanceSession) {
    const CliRun run = RunCli("VER\nZZZ\nN 12\nEXIT\n");
    EXPECT_EQ(run.status, 0);
    const std::string banner = "VELDRAN-V850E/MS1-PC  Version ";
    const auto ver = run.out.find(">VER\n");
    const auto zzz = run.out.find(">ZZZ\n コマンド エラー\n");
    const auto n12 = run.out.find(">N 12\n データ指定が誤りです\n");
    ASSERT_NE(ver, std::string::npos) << run.out;
    EXPECT_NE(run.out.find(banner, ver), std::string::npos);
    ASSERT_NE(zzz, std::string::npos) << run.out;
    ASSERT_NE(n12, std::string::npos) << run.out;
    EXPECT_LT(ver, zzz);
    EXPECT_LT(zzz, n12);
    EXPECT_NE(run.out.find(">EXIT", n12), std::string::npos);
    EXPECT_EQ(run.err, "");
}

TEST(Cli, EndOfInputEndsCleanly) {
    const CliRun run = RunCli("N 10\n\n   \n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find("エラー"), std::string::npos) << run.out;
    const CliRun empty = RunCli("");
    EXPECT_EQ(empty.status, 0);
    EXPECT_NE(empty.out.find("VELDRAN"), std::string::npos);
}

TEST(Cli, LinesAreNotReadAheadOfTheEngine) {
    // The first line ends the program; what follows is never typed.
    const CliRun run = RunCli("EXIT\nZZZ\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find("ZZZ"), std::string::npos) << run.out;
}

TEST(Cli, JapaneseInputIsConvertedBothWays) {
    const CliRun run = RunCli("ZZZ あ\nPRMPT #\nVER\n");
    EXPECT_NE(run.out.find(">ZZZ あ\n コマンド エラー\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("#VER"), std::string::npos) << run.out;
}

TEST(Cli, IllegalOptionShowsABoxAndStartsAnyway) {
    const CliRun run = RunCli("EXIT\n", "-TAB4 -Z -XC");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "[VELDRAN ERROR] 不正なオプション指定 : -Z -XC\n");
    EXPECT_NE(run.out.find(">EXIT"), std::string::npos);
}

TEST(Cli, ABreakPointStopIsReportedOnTheStatusLine) {
    // The simulated board's RAM holds nops: the run from 3E00100 meets the break point.
    const CliRun run = RunCli("PC=3E00100\nBP 3E00108\nG ,/W\nR PC\nEXIT\n", "--plain");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "[status] ﾌﾞﾚｰｸ No.= 1\n");
    EXPECT_NE(run.out.find("PC  =(dec)   65011976   (hex)03E00108"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("[status]"), std::string::npos);
}

TEST(Cli, OptionTextKeepsTheCaseOfFileNames) {
    EXPECT_EQ(CliOptionText({"-XC", "prog.elf"}), "-XC prog.elf");
}

}  // namespace
