#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "term/line_mode.h"

namespace {

struct CliRun {
    std::string out, err;
    int status = -1;
};

// Runs the real binary with the given input and arguments.
CliRun RunCli(const std::string& input, const std::string& arguments = "") {
    // Tests run in parallel: each gets files of its own.
    const std::string base = ::testing::TempDir() + "/cli_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string in = base + ".in", err = base + ".err";
    std::ofstream(in) << input;
    const std::string command = std::string(VELDRAN_BIN_DIR) + "/veldran-cli " + arguments + " <" + in + " 2>" + err;
    CliRun run;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) run.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream errFile(err);
    run.err.assign(std::istreambuf_iterator<char>(errFile), {});
    return run;
}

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

TEST(Cli, OptionTextKeepsTheCaseOfFileNames) {
    EXPECT_EQ(CliOptionText({"-XC", "prog.elf"}), "-XC prog.elf");
}

}  // namespace
