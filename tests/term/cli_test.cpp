#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "term/line_mode.h"
#include "support/cli_board.h"
#include "live_cli.h"
#include "support/configured_directory.h"
#include "support/test_name.h"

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

// An ESC line ends what a command is at work on, as the ESC key does; any
// other line waits for the prompt whole (the first key would end a WAIT and
// be lost), also while a program runs in the background, and the end of
// input does not cut a script's last command short.
TEST(Cli, AnEscLineEndsAMacroOrAWaitAndOtherLinesWaitForThePrompt) {
    struct Case {
        const char* what;
        std::string input;
        const char* shown;  // printed after the command ended
    };
    const std::string background = "SYSC OFF\nG\n";  // the demo runs on for ever
    const Case cases[] = {
        {"a loop without end", "WHILE{ 1\nWAIT 1\n}\nESC\nPF '<after>'\nEXIT\n", ">PF '<after>'\n<after>\n"},
        {"a wait without count", "WAIT\nESC\nPF '<after>'\nEXIT\n", ">PF '<after>'\n<after>\n"},
        {"a line typed during a wait", "WAIT 5\nPF '<after>'\nEXIT\n", ">PF '<after>'\n<after>\n"},
        {"a line typed during a wait, a program running in the background",
         background + "WAIT 20\nPF '<after>'\nEXIT\n", ">PF '<after>'\n<after>\n"},
        {"a wait without count, a program running in the background", background + "WAIT\nESC\nPF '<after>'\nEXIT\n",
         ">PF '<after>'\n<after>\n"},
        {"a macro at the end of input", "{ZW\nWAIT 5\nPF '<done>'\n}\nZW\n", ">PF '<done>'\n<done>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun run = RunCli(c.input, "--plain " + DemoProgram());
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find(c.shown), std::string::npos) << run.out;
    }
}

// Lines read while a program runs in the foreground wait for the prompt, all
// of them, in order, and cost no wait each; an ESC line among them stops the
// program (so does the end of input) and the others run as typed.
TEST(Cli, EveryLineReadWhileAProgramRunsWaitsForThePrompt) {
    const std::string run = "SYSC OFF\nG ,/W\n";
    std::string lines;
    std::string shown;
    for (int i = 1; i <= 300; ++i) {
        const std::string n = std::to_string(i);
        lines += "PF '<" + n + ">'\n";
        shown += ">PF '<" + n + ">'\n<" + n + ">\n";
    }
    const CliRun all = RunCli(run + lines, "--plain " + DemoProgram());
    EXPECT_EQ(all.status, 0);
    EXPECT_NE(all.out.find(shown), std::string::npos) << all.out;
    std::string some;
    for (int i = 1; i <= 66; ++i) some += "PF '<" + std::to_string(i) + ">'\n";
    const CliRun stopped = RunCli(run + some + "BC *\nESC\nP\n", "--plain " + DemoProgram());
    EXPECT_NE(stopped.out.find(">PF '<66>'\n<66>\n>BC *\n"), std::string::npos) << stopped.out;
    EXPECT_NE(stopped.out.find("\n>P\n"), std::string::npos) << stopped.out;
    EXPECT_EQ(stopped.out.find(">BP"), std::string::npos) << stopped.out;
    // A listing's page prompt after the run takes no key of the next command.
    const CliRun listed =
        RunCli(run + "X\nVER\n", "--plain " + std::string(VELDRAN_TEST_DATA) + "/sim/build/calls-O0.elf");
    EXPECT_NE(listed.out.find(">VER\nVELDRAN-V850E/MS1-PC"), std::string::npos) << listed.out;
}

// The terminal closing, or a request to end, ends the program as the end of
// input does: the history file is written, even from a loop without end.
TEST(Cli, HangUpOrTermEndsTheProgramWithItsHistorySaved) {
    struct Case {
        const char* what;
        int signal;
        std::vector<std::string> lines;  // typed after the line kept in the history
        const char* shown;               // the signal comes once this is written
    };
    const Case cases[] = {
        {"SIGHUP at the prompt", SIGHUP, {}, "<kept>\n"},
        {"SIGTERM at the prompt", SIGTERM, {}, "<kept>\n"},
        {"SIGTERM in a loop without end", SIGTERM, {"WHILE{ 1", "WAIT 1", "}"}, ">WAIT 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ConfiguredDirectory configured;
        const std::filesystem::path& dir = configured.Path();
        const PtyBoard board(dir);
        LiveCli cli(dir, board.Path());
        cli.Type("PF '<kept>'");
        for (const std::string& line : c.lines) cli.Type(line);
        ASSERT_TRUE(WaitFor(dir / "out", c.shown)) << ReadAll(dir / "out");
        cli.Signal(c.signal);
        EXPECT_EQ(cli.End(), 0);
        EXPECT_NE(ReadAll(dir / "DEZA850ZIV1E.DAT").find("PF '<kept>'"), std::string::npos);
    }
}

// sysio, stopped where it writes its file, goes on with a count of 2 GB:
// the debugger serves the transfer between the program's stops, and an ESC
// line, or the end of input, ends it as it ends a run (neither reached the
// engine before, and the debugger wrote on for most of an hour).
TEST(Cli, AHugeSystemCallTransferStopsAtAnEscLineOrTheEndOfInput) {
    const std::string sysio = std::string(VELDRAN_TEST_DATA) + "/sim/build/sysio-O0.elf";
    for (const bool escLine : {true, false}) {
        SCOPED_TRACE(escLine ? "ESC line" : "end of input");
        const ConfiguredDirectory configured;
        const std::filesystem::path& dir = configured.Path();
        const PtyBoard board(dir);
        LiveCli cli(dir, board.Path());
        cli.Type("L " + sysio);
        cli.Type("BP 3e00288");
        cli.Type("G");
        ASSERT_TRUE(WaitFor(dir / "err", "ﾌﾞﾚｰｸ No.= 1")) << ReadAll(dir / "out");
        // At sys_write's entry its count is r8.
        cli.Type("R8=7FFFFFFF");
        cli.Type("BC *");
        cli.Type("G");
        // The transfer is under way once the file grows (the program may not
        // have made it yet when the first look comes).
        const auto size = [&] {
            std::error_code error;
            const std::uintmax_t n = std::filesystem::file_size(dir / "out.txt", error);
            return error ? 0 : n;
        };
        for (int i = 0; i < 600 && size() < 100000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // An ESC line stops the program in the system-call hook and says so:
        // just behind its entry when the ESC that ended the transfer stopped
        // it as it went on, or at the entry when the program made its next
        // system call before the break reached the board. At the end of
        // input the debugger ends the transfer and itself.
        const std::size_t secondRun = ReadAll(dir / "out").rfind(">G\n");
        if (escLine) {
            cli.Type("ESC");
            EXPECT_TRUE(WaitFor(dir / "out", " tavik_syscall", secondRun)) << ReadAll(dir / "out");
            EXPECT_TRUE(WaitFor(dir / "err", "[status] 強制ブレーク")) << ReadAll(dir / "err");
            cli.Type("EXIT");
        }
        EXPECT_EQ(cli.End(), 0);
        EXPECT_LT(std::filesystem::file_size(dir / "out.txt"), 0x7FFFFFFFu);
    }
}

// A FIFO that gets one endless line once its reader opens it; the writer
// gives up when the reader closes it or does not come within a minute.
class EndlessLine {
public:
    explicit EndlessLine(const std::filesystem::path& path) : path_(path) {
        std::signal(SIGPIPE, SIG_IGN);
        if (mkfifo(path_.c_str(), 0644) != 0) return;
        writer_ = std::thread([this] {
            int fd = -1;
            for (int i = 0; i < 6000 && fd < 0 && !stop_; ++i) {
                fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (fd < 0) return;
            fcntl(fd, F_SETFL, 0);
            const std::string line = "PF '<in the line>'" + std::string(4096, 'x');
            [[maybe_unused]] ssize_t n = write(fd, line.data(), line.size());
            const std::string more(65536, 'x');
            while (!stop_ && write(fd, more.data(), more.size()) > 0) {}
            close(fd);
        });
    }
    // The reader is gone by now (its writes fail) or never came.
    ~EndlessLine() {
        stop_ = true;
        if (writer_.joinable()) writer_.join();
    }
    EndlessLine(const EndlessLine&) = delete;
    EndlessLine& operator=(const EndlessLine&) = delete;

private:
    std::filesystem::path path_;
    std::atomic<bool> stop_ = false;
    std::thread writer_;
};

// A command file that never ends (a device of NUL bytes, one endless line)
// is skipped while the window side gets its turn: an ESC line or SIGTERM
// ends it. Before, the debugger read on for good and took neither.
TEST(Cli, AnEndlessCommandFileEndsAtAnEscLineOrTerm) {
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "an endless line" : "NUL bytes");
        for (const bool term : {false, true}) {
            SCOPED_TRACE(term ? "SIGTERM" : "ESC line");
            const ConfiguredDirectory configured;
            const std::filesystem::path& dir = configured.Path();
            const std::optional<EndlessLine> line =
                fifo ? std::optional<EndlessLine>(std::in_place, dir / "endless") : std::nullopt;
            const std::string name = fifo ? "endless" : "/dev/zero";
            const PtyBoard board(dir);
            LiveCli cli(dir, board.Path());
            cli.Type("PF '<kept>'");
            cli.Type("<" + name);
            if (term) {
                ASSERT_TRUE(WaitFor(dir / "out", "><" + name + "\n")) << ReadAll(dir / "out");
                cli.Signal(SIGTERM);
            } else {
                cli.Type("ESC");
                cli.Type("PF '<after>'");
                ASSERT_TRUE(WaitFor(dir / "out", ">PF '<after>'\n<after>\n")) << ReadAll(dir / "out");
            }
            EXPECT_EQ(cli.End(), 0);
            EXPECT_NE(ReadAll(dir / "DEZA850ZIV1E.DAT").find("PF '<kept>'"), std::string::npos);
        }
    }
}

TEST(Cli, OptionTextKeepsTheCaseOfFileNames) { EXPECT_EQ(CliOptionText({"-XC", "prog.elf"}), "-XC prog.elf"); }

}  // namespace

namespace {

// Faults a user met at the line-mode face, each as the input that showed it
// and what must be seen instead.
struct FaceCase {
    const char* name;
    std::string input;
    bool demo;                          // the sample program in the board
    std::string faults;                 // the board's fault plan
    std::vector<std::string> outHolds;  // in this order on standard output
    std::vector<std::string> errHolds;  // on standard error
};

// Test names and failure reports show a case by its name.
void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }

std::vector<FaceCase> FaceCases() {
    const std::string hook = "SYSC 3E0003C\n";
    return {
        {"a refused break point says why",
         "BP 3E00401\nEXIT\n",
         false,
         "",
         {">BP 3E00401"},
         {"[status] ブレークポイントが設定できません"}},
        {"a break point in ROM says why at every run",
         "BP 0\nG\nT\nEXIT\n",
         false,
         "",
         {">G", ">T"},
         {"[status] ブレークポイントが設定できません\n[status] ブレークポイントが設定できません"}},
        {"keys typed during a free run are kept",
         "G\nSTAT\nSTAT\nESC\nEXIT\n",
         false,
         "",
         {">G", ">STAT\nEIPC(0)", ">STAT\nEIPC(0)", ">ESC", ">EXIT"},
         {}},
        {"end of input ends the monitor prompt", "&\n", false, "", {">&\n#"}, {}},
        // The stop races the program to its end, which it reaches in a few
        // milliseconds: how far it printed depends on the machine's load.
        {"end of input ends a run in the foreground",
         hook + "G\n",
         true,
         "",
         {"Hello from V850"},
         {"[status] 強制ブレーク"}},
        {"an ESC line stops a run in the foreground",
         hook + "G\nESC\nT\nEXIT\n",
         true,
         "",
         {"Hello from V850", ">T\n03E00", ">EXIT"},
         {"[status] 強制ブレーク"}},
        {"PRINTF reads strings from the board, takes C values, and no control byte gets out",
         "PRINTF '&s|',0x3E005B0\nPF '&d',10\nPRINTF 'A&cB',7\nEXIT\n",
         true,
         "",
         {"Hello from V850", ">PF '&d',10\n10\n", "A?B"},
         {}},
        {"one input line is one command",
         std::string(300, 'Z') + "\nVER\n",
         false,
         "",
         {" コマンド エラー\n>VER\n"},
         {"[input] line cut after 255 characters"}},
    };
}

// Each case is a test of its own, so that the programs' starts run side by side.
class FaceFault : public testing::TestWithParam<FaceCase> {};

TEST_P(FaceFault, SeenAtTheLineModeFace) {
    const FaceCase& c = GetParam();
    const CliRun run = RunCliOnBoard(c.input, "", true, "", c.demo ? DemoProgram() : "", c.faults);
    EXPECT_EQ(run.status, 0);
    std::size_t at = 0;
    for (const std::string& text : c.outHolds) {
        at = run.out.find(text, at);
        ASSERT_NE(at, std::string::npos) << text << " in\n" << run.out;
    }
    for (const std::string& text : c.errHolds) EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Cli, FaceFault, testing::ValuesIn(FaceCases()),
                         [](const testing::TestParamInfo<FaceCase>& param) { return TestName(param.param.name); });

}  // namespace

namespace {

// -COM2 opens the board named for COM2, and a link option after it still
// counts: -LOG writes the link log, whose header carries the version.
TEST(Cli, LinkOptionsAfterAPortWithoutSpeedCount) {
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("cli_com2_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    CopyShippedConfiguration(dir);
    int status = -1;
    {
        const PtyBoard pty(dir);
        const std::string command =
            "cd " + ShellWord(dir.string()) + " && echo VER | VELDRAN_COM1=" + ShellWord((dir / "none").string()) +
            " VELDRAN_COM2=" + ShellWord(pty.Path()) + " timeout -s KILL 60 " +
            ShellWord(std::string(VELDRAN_BIN_DIR) + "/veldran-cli") + " -COM2 -LOG keys >out 2>&1";
        status = std::system(command.c_str());
    }
    std::ifstream logFile(dir / "LvdMon.log");
    const std::string log((std::istreambuf_iterator<char>(logFile)), {});
    std::ifstream outFile(dir / "out");
    const std::string out((std::istreambuf_iterator<char>(outFile)), {});
    std::filesystem::remove_all(dir);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("ROM: v850sim monitor"), std::string::npos) << out;
    EXPECT_EQ(log.rfind("# VELDRAN  Ver 0.", 0), 0u) << log.substr(0, 80);
    EXPECT_NE(log.find("SND(T-C) AA"), std::string::npos);
    EXPECT_NE(log.find("RCV(T-R) AA"), std::string::npos);
}

}  // namespace
