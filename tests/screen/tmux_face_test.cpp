// Drives the real veldran-cli in a detached tmux session: what a user at a
// terminal would see and type.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <optional>
#include <thread>

#include "support/cli_board.h"

namespace {

std::string Shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    pclose(pipe);
    return out;
}

class TmuxFace : public ::testing::Test {
protected:
    void SetUp() override {
        if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
        tmux_ = "tmux -L veldran-face-" + std::to_string(getpid()) + " -f /dev/null";
        // A plain shell with a known prompt, so that its return can be seen.
        Shell(tmux_ + " new-session -d -s face -x 100 -y 30 'env -i TERM=xterm-256color PS1=\"shell$ \" sh'");
    }
    void TearDown() override {
        if (!tmux_.empty()) Shell(tmux_ + " kill-server 2>/dev/null");
        if (!dir_.empty()) Shell("rm -rf '" + dir_ + "'");
    }

    void Keys(const std::string& keys) { Shell(tmux_ + " send-keys -t face " + keys); }
    std::string Screen() { return Shell(tmux_ + " capture-pane -p -t face"); }
    // Waits until the screen holds `text`; returns the screen.
    std::string WaitFor(const std::string& text) {
        std::string screen;
        for (int i = 0; i < 100; ++i) {
            screen = Screen();
            if (screen.find(text) != std::string::npos) return screen;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "never saw \"" << text << "\" in:\n" << screen;
        return screen;
    }
    static int RowOf(const std::string& screen, const std::string& text) {
        const std::size_t at = screen.find(text);
        if (at == std::string::npos) return -1;
        int row = 0;
        for (std::size_t i = 0; i < at; ++i) row += screen[i] == '\n';
        return row;
    }

    // The program needs its board: the simulated one, reached through the
    // shell's environment, with the configuration file in dir_.
    void StartBoard() {
        CopyShippedConfiguration(dir_);
        board_.emplace(dir_);
        Keys("'export VELDRAN_COM1=" + board_->Path() + "' Enter");
    }

    std::string tmux_;
    std::string dir_;
    std::optional<PtyBoard> board_;
};

TEST_F(TmuxFace, BannerCommandResizeAndExit) {
    WaitFor("shell$");
    // A directory of its own: the engine keeps its history file there.
    char dir[] = "/tmp/veldran-face-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    StartBoard();
    Keys(std::string("'cd ") + dir_ + "' Enter");
    Keys(std::string("'") + VELDRAN_BIN_DIR + "/veldran-cli' Enter");

    std::string screen = WaitFor("Version");
    EXPECT_EQ(RowOf(screen, " VELDRAN"), 0) << screen;
    const int separator = RowOf(screen, " Command");
    EXPECT_GT(separator, 1);
    EXPECT_GT(RowOf(screen, "Version"), separator) << screen;
    EXPECT_NE(screen.rfind("\n>"), std::string::npos) << screen;

    // Control keys are keys in raw mode: no signal, no stop, no flow control.
    Keys("C-c C-z C-s C-q");
    // An unknown command typed in UTF-8 reaches the engine as code page 932; it
    // and its message come back converted in the command pane.
    Keys("'XYZZY漢' Enter");
    screen = WaitFor("コマンド エラー");
    EXPECT_GT(RowOf(screen, ">XYZZY漢"), separator) << screen;
    EXPECT_EQ(RowOf(screen, "コマンド エラー"), RowOf(screen, ">XYZZY漢") + 1) << screen;

    Shell(tmux_ + " resize-window -t face -x 120 -y 40");
    for (int i = 0; i < 100 && RowOf(screen, " Command") == separator; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        screen = Screen();
    }
    EXPECT_EQ(RowOf(screen, " VELDRAN"), 0) << screen;
    const int widerSeparator = RowOf(screen, " Command");
    EXPECT_GT(widerSeparator, separator) << screen;
    EXPECT_GT(RowOf(screen, ">XYZZY漢"), widerSeparator) << screen;
    EXPECT_EQ(RowOf(screen, "コマンド エラー"), RowOf(screen, ">XYZZY漢") + 1) << screen;
    // The bottom row is the status line, the PC at its right edge; the prompt
    // stands on the row above it.
    const std::size_t statusStart = screen.rfind('\n', screen.size() - 2) + 1;
    const std::size_t promptStart = screen.rfind('\n', statusStart - 2) + 1;
    EXPECT_EQ(screen.substr(promptStart, 1), ">") << screen;
    EXPECT_EQ(screen.substr(statusStart).find("03E00000"), 111u) << screen;

    // A stop at a break point (RAM holds nops) is told on the status line.
    Keys("'PC=3E00100' Enter 'BP 3E00108' Enter 'G ,/W' Enter");
    screen = WaitFor(" ﾌﾞﾚｰｸ No.= 1");
    const std::size_t lastRow = screen.rfind('\n', screen.size() - 2) + 1;
    EXPECT_EQ(screen.find(" ﾌﾞﾚｰｸ No.= 1"), lastRow) << screen;
    EXPECT_EQ(screen.substr(screen.size() - 9), "03E00108\n") << screen;

    Keys("'EXIT' Enter");
    screen = WaitFor("veldran-cli\nshell$");
    EXPECT_EQ(screen.find(" Command"), std::string::npos) << screen;
    // Cooked mode again: the shell echoes and runs what is typed.
    Keys("'echo back-$((40+2))' Enter");
    WaitFor("back-42");
}

TEST_F(TmuxFace, ASignalRestoresTheTerminal) {
    WaitFor("shell$");
    char dir[] = "/tmp/veldran-face-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    StartBoard();
    const std::string pidFile = dir_ + "/pid";
    Keys("'cd " + dir_ + " && sh -c \"echo \\$\\$ > " + pidFile + "; exec " + VELDRAN_BIN_DIR +
         "/veldran-cli\"' Enter");
    WaitFor("Version");
    const std::string pid = Shell("cat " + pidFile);
    ASSERT_FALSE(pid.empty());
    ASSERT_EQ(kill(std::stoi(pid), SIGTERM), 0);
    const std::string screen = WaitFor("Terminated\nshell$");
    EXPECT_EQ(screen.find(" Command"), std::string::npos) << screen;
    Keys("'echo back-$((40+2))' Enter");
    WaitFor("back-42");
}

}  // namespace
