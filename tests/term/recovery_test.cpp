// Recoveries at the line-mode face on the simulated board: a fault on the
// line or a process that dies, then RESET, INIT and T must work again, and
// the failure must have shown its text.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/cli_board.h"
#include "live_cli.h"
#include "support/test_name.h"

namespace {

namespace fs = std::filesystem;

enum class Act { kType, kWaitErr, kWaitOut, kKillBoard, kStartBoard, kKillCli, kStartCli };
struct Step {
    Act act;
    std::string text;
};

struct Recovery {
    const char* name;
    std::string faults;  // the board's fault plan
    std::vector<Step> steps;
    std::string shown;  // the failure's text on standard error
    // Texts that the whole run shows exactly once (output and errors): a
    // failure reported once, a stop not reported again after the failure.
    std::vector<std::string> once = {};
};

// What the status line shows of a failed line: a byte that could not go out
// (the first exchange of a step), or an answer that did not come (the stop
// byte a run waits for); the start of both.
constexpr char kCommunicationError[] = "[status] 通信異常が発生しました";
constexpr char kLinkFailure[] = "[status] 通信";

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Test names and failure reports show a case by its name.
void PrintTo(const Recovery& c, std::ostream* os) { *os << c.name; }

std::vector<Recovery> Cases() {
    return {
        // The byte counts fall in the exchanges of the first step after the
        // start (they move when the start's exchanges change): whichever
        // exchange it hits, its link error is shown on the status line.
        {"a dropped byte", "drop in 60\n", {{Act::kType, "T"}}, "[status] "},
        {"a lost stop byte", "drop out 420\n", {{Act::kType, "T"}}, "[status] "},
        {"a board reboot", "reboot-after 60\n", {{Act::kType, "T"}}, "[status] "},
        {"a killed and restarted simulator",
         "",
         {{Act::kKillBoard, ""}, {Act::kType, "T"}, {Act::kWaitErr, "[status] "}, {Act::kStartBoard, ""}},
         kCommunicationError},
        {"a board that ignores the break",
         "ignore-break\n",
         {{Act::kType, "G"}, {Act::kType, "ESC"}},
         "[VELDRAN ERROR] プログラムが正しく実行できませんでした\nCPUをリセットします"},
        // The system-call service makes G wait in the foreground. The ESC
        // comes once the program has printed its last line and loops at its
        // end: typed ahead, it could meet the program at a system call, which
        // stops it without the board.
        {"a board that ignores the break in a foreground run",
         "ignore-break\n",
         {{Act::kType, "SYSC 3E0003C"}, {Act::kType, "G"}, {Act::kWaitOut, "drained=1102\n\n"}, {Act::kType, "ESC"}},
         "[VELDRAN ERROR] プログラムが正しく実行できませんでした\nCPUをリセットします"},
        // The system-call service makes G wait in the foreground; the board
        // dies once the program loops at its end.
        {"a board killed during a foreground run",
         "",
         {{Act::kType, "SYSC 3E0003C"},
          {Act::kType, "G"},
          {Act::kWaitOut, "drained="},
          {Act::kKillBoard, ""},
          {Act::kWaitErr, kLinkFailure},
          {Act::kStartBoard, ""}},
         kLinkFailure,
         {kLinkFailure, "Hello from V850"}},
        // The program runs on from a stop in the background; the stop before
        // is not reported again.
        {"a board killed during a free run",
         "",
         {{Act::kType, "BP 3E00400"},
          {Act::kType, "G"},
          {Act::kWaitErr, "ﾌﾞﾚｰｸ No.= 1"},
          {Act::kType, "G"},
          {Act::kWaitErr, "ターゲット実行中"},
          {Act::kKillBoard, ""},
          {Act::kWaitErr, kLinkFailure},
          {Act::kStartBoard, ""}},
         kLinkFailure,
         {kLinkFailure, "ﾌﾞﾚｰｸ No.= 1", "03E00400 "}},
        // With the program's symbols the code pane shows its source, and T
        // steps by line.
        {"a line step after the board was killed",
         "",
         {{Act::kType, "L " + DemoProgram()},
          {Act::kType, "BP main"},
          {Act::kType, "G"},
          {Act::kWaitErr, "ﾌﾞﾚｰｸ No.= 1"},
          {Act::kKillBoard, ""},
          {Act::kType, "T"},
          {Act::kWaitErr, kCommunicationError},
          {Act::kStartBoard, ""}},
         kCommunicationError,
         {kLinkFailure, "ﾌﾞﾚｰｸ No.= 1", "03E00400 main()"}},
        {"a step after the board was killed",
         "",
         {{Act::kType, "BP 3E00400"},
          {Act::kType, "G"},
          {Act::kWaitErr, "ﾌﾞﾚｰｸ No.= 1"},
          {Act::kKillBoard, ""},
          {Act::kType, "T"},
          {Act::kWaitErr, kCommunicationError},
          {Act::kStartBoard, ""}},
         kCommunicationError,
         {kLinkFailure, "ﾌﾞﾚｰｸ No.= 1", "03E00400 "}},
        {"a debugger killed mid-run",
         "",
         {{Act::kType, "G"}, {Act::kWaitErr, "ターゲット実行中"}, {Act::kKillCli, ""}, {Act::kStartCli, ""}},
         "ターゲット実行中"},
    };
}

// Each case is a test of its own, so that the cases' real-time waits run side by side.
class RecoveryTest : public testing::TestWithParam<Recovery> {};

TEST_P(RecoveryTest, AfterTheFailureResetInitAndStepWork) {
    const Recovery& c = GetParam();
    const fs::path dir = fs::path(::testing::TempDir()) / ("recovery_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    CopyShippedConfiguration(dir);
    auto board = std::make_unique<PtyBoard>(dir, DemoProgram(), c.faults);
    auto cli = std::make_unique<LiveCli>(dir, board->Path());
    // The prompt stays an unfinished line; the banner ends with the ROM line.
    ASSERT_TRUE(WaitFor(dir / "out", "ROM: v850sim")) << ReadAll(dir / "err");
    for (const Step& s : c.steps) {
        switch (s.act) {
            case Act::kType: cli->Type(s.text); break;
            case Act::kWaitErr: EXPECT_TRUE(WaitFor(dir / "err", s.text)) << ReadAll(dir / "err"); break;
            case Act::kWaitOut: EXPECT_TRUE(WaitFor(dir / "out", s.text)); break;
            case Act::kKillBoard: board->Kill(); break;
            case Act::kStartBoard: board = std::make_unique<PtyBoard>(dir, DemoProgram()); break;
            case Act::kKillCli: cli->Kill(); break;
            case Act::kStartCli: {
                const std::size_t before = ReadAll(dir / "out").size();
                cli = std::make_unique<LiveCli>(dir, board->Path());
                EXPECT_TRUE(WaitFor(dir / "out", "ROM: v850sim", before)) << ReadAll(dir / "err");
                break;
            }
        }
    }
    ASSERT_TRUE(WaitFor(dir / "err", c.shown)) << ReadAll(dir / "err");
    const std::size_t before = ReadAll(dir / "out").size();
    cli->Type("RESET");
    cli->Type("T");
    cli->Type("INIT");
    cli->Type("T");
    cli->Type("EXIT");
    EXPECT_EQ(cli->End(), 0);
    const std::string whole = ReadAll(dir / "out");
    const std::string out = whole.substr(before);
    // RESET and INIT are not refused as running, and the step after each
    // moves the PC.
    EXPECT_EQ(out.find("ターゲット実行中は使用できません"), std::string::npos) << out;
    EXPECT_NE(out.find(">RESET\n>T\n03E00006 "), std::string::npos) << out;
    EXPECT_NE(out.find(">INIT\n>T\n03E00006 "), std::string::npos) << out;
    const std::string shown = whole + ReadAll(dir / "err");
    for (const std::string& text : c.once) EXPECT_EQ(Occurrences(shown, text), 1u) << text << "\n" << shown;
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Recovery, RecoveryTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Recovery>& param) { return TestName(param.param.name); });

}  // namespace
