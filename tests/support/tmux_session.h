// The real veldran-cli in a detached tmux session: what a user at a terminal
// would see and type. The session runs a plain shell with a known prompt; the
// simulated board is reached through the shell's environment.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/cli_board.h"

inline std::string Shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    pclose(pipe);
    return out;
}

class TmuxSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
        tmux_ = "tmux -L veldran-face-" + std::to_string(getpid()) + " -f /dev/null";
        // A server of an earlier test with this process number that was killed
        // before it could end its server, so that its session is not taken for ours.
        Shell(tmux_ + " kill-server 2>/dev/null");
        // A plain shell with a known prompt, so that its return can be seen.
        Shell(tmux_ + " new-session -d -s face -x 100 -y 30 'env -i TERM=xterm-256color PS1=\"shell$ \" sh'");
    }
    void TearDown() override {
        if (!tmux_.empty()) Shell(tmux_ + " kill-server 2>/dev/null");
        if (!dir_.empty()) Shell("rm -rf '" + dir_ + "'");
    }

    void Keys(const std::string& keys) { Shell(tmux_ + " send-keys -t face " + keys); }
    // Types `line` and Enter.
    void TypeLine(const std::string& line) { Keys(ShellWord(line) + " Enter"); }
    std::string Screen() { return Shell(tmux_ + " capture-pane -p -t face"); }
    // The screen with its colours as escape sequences.
    std::string ColouredScreen() { return Shell(tmux_ + " capture-pane -p -e -t face"); }
    // The screen with the rows that the terminal wrapped joined again, as the
    // shell wrote them: a long command line (the checkout's path is in it)
    // splits no text that is looked for. Trailing blanks go, as in Screen().
    std::string ShellScreen() {
        std::string joined;
        std::istringstream in(Shell(tmux_ + " capture-pane -p -J -t face"));
        for (std::string line; std::getline(in, line);) joined += line.erase(line.find_last_not_of(' ') + 1) + "\n";
        return joined;
    }
    // Polls until done() holds; whether it did. Every wait of these tests is
    // this long one: a loaded machine runs many of these sessions at once, and
    // the wait ends as soon as the state is there.
    template <typename Done>
    static bool Eventually(Done done) {
        for (int i = 0; i < 300; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return done();
    }
    // Waits until the screen (as `capture` takes it) is as `done` wants it;
    // returns the screen, a failure when it never was.
    template <typename Done>
    std::string WaitForScreen(Done done, const std::string& what,
                              std::string (TmuxSession::*capture)() = &TmuxSession::Screen) {
        std::string screen;
        if (!Eventually([&] { return done(screen = (this->*capture)()); }))
            ADD_FAILURE() << "never saw " << what << " in:\n" << screen;
        return screen;
    }
    // Waits until the screen holds `text`; returns the screen.
    std::string WaitFor(const std::string& text) {
        return WaitForScreen([&](const std::string& screen) { return screen.find(text) != std::string::npos; },
                             "\"" + text + "\"");
    }
    // Waits until the shell's lines, joined again, hold `text`.
    std::string WaitForShell(const std::string& text) {
        return WaitForScreen([&](const std::string& screen) { return screen.find(text) != std::string::npos; },
                             "\"" + text + "\" (rows joined)", &TmuxSession::ShellScreen);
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
        TypeLine("export VELDRAN_COM1=" + ShellWord(board_->Path()));
    }

    // Once the shell is up: a directory of its own (the engine keeps its
    // history file there) with the board's configuration, the shell in it.
    void EnterOwnDirectory() {
        WaitFor("shell$");
        char dir[] = "/tmp/veldran-face-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        StartBoard();
        TypeLine("cd " + ShellWord(dir_));
    }

    // veldran-cli on the simulated board in its own directory, the fixtures'
    // sources found through VDSRC, the fixture programs through a link in the
    // directory (a command line of the face holds no checkout path, however
    // long).
    void StartDebugger() {
        EnterOwnDirectory();
        std::filesystem::create_directory_symlink(std::string(VELDRAN_TEST_DATA) + "/sim/build", dir_ + "/build");
        TypeLine("export VDSRC=" + ShellWord(std::string(VELDRAN_TEST_DATA) + "/sim/src"));
        TypeLine(ShellWord(std::string(VELDRAN_BIN_DIR) + "/veldran-cli"));
        WaitFor("Version");
    }
    // A fixture program loaded and run to a break point at `where`. The load
    // already shows main's source: the wait is for the stop itself.
    void StopAt(const std::string& program, const std::string& where) {
        Keys("'L build/" + program + "' Enter");
        Keys("'BP " + where + "' Enter");
        Keys("'G' Enter");
        WaitFor("No.= 1");
    }
    static std::vector<std::string> Lines(const std::string& screen) {
        std::vector<std::string> lines;
        std::istringstream in(screen);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::string tmux_;
    std::string dir_;
    std::optional<PtyBoard> board_;
};
