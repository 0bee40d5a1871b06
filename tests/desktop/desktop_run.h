// Runs of the real desktop program under a virtual X display of its own: the
// display (Xvfb picks a free number and tells it through -displayfd, so that
// tests run side by side), the simulated board on a pseudo-terminal, veldran
// in a directory of the test's own with its test probe, real keys and clicks
// through xdotool, and the probe's answers.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gui/probe_client.h"
#include "support/child_process.h"
#include "support/cli_board.h"
#include "support/configured_directory.h"
#include "support/shell_word.h"

// Xvfb on the first free display number, ended with the test.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = ForkEndingWithTheTest();
        if (pid_ == 0) {
            close(fds[0]);
            // Its notes on the display numbers it tried are no test's business.
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, STDERR_FILENO);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::chrono::steady_clock::now() < end && number.find('\n') == std::string::npos) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char c[16];
            const ssize_t n = read(fds[0], c, sizeof c);
            if (n <= 0) break;
            number.append(c, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        if (number.find('\n') != std::string::npos) display_ = ":" + number.substr(0, number.find('\n'));
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    const std::string& Name() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// A directory of the test's own, prepared as veldran-setup leaves it, with the
// board's configuration file and a private runtime directory (the instance lock).
class DesktopDirectory {
public:
    explicit DesktopDirectory(bool project = true)
        : dir_(std::filesystem::path(::testing::TempDir()) /
               ("desk_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "run");
        chmod((dir_ / "run").c_str(), 0700);
        Prepare(dir_, project);
    }
    ~DesktopDirectory() { std::filesystem::remove_all(dir_); }
    DesktopDirectory(const DesktopDirectory&) = delete;
    DesktopDirectory& operator=(const DesktopDirectory&) = delete;
    const std::filesystem::path& Path() const { return dir_; }
    std::filesystem::path Project() const { return dir_ / "DEZA850ZIV1E.QPJ"; }

    // A working directory for the program: the configuration file and, when
    // asked, the project file of veldran-setup.
    static void Prepare(const std::filesystem::path& dir, bool project) {
        std::filesystem::create_directories(dir);
        CopyShippedConfiguration(dir);
        if (project) {
            const std::string setup = std::string(VELDRAN_BIN_DIR) + "/veldran-setup " +
                                      ShellWord((dir / "DEZA850ZIV1E.QPJ").string()) + " 2>/dev/null";
            EXPECT_EQ(std::system(setup.c_str()), 0);
        }
    }

private:
    std::filesystem::path dir_;
};

inline std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// veldran started in `dir` (arguments as its argv) on the board, its display
// and its probe.
class DesktopProgram {
public:
    DesktopProgram(const VirtualDisplay& display, const std::filesystem::path& dir, const std::string& board,
                   const std::filesystem::path& runtime, std::vector<std::string> arguments = {},
                   const std::string& probeName = "probe", const std::filesystem::path& executable = {})
        : display_(display.Name()), probe_((runtime / probeName).string()) {
        pid_ = ForkEndingWithTheTest();
        if (pid_ == 0) {
            if (chdir(dir.c_str()) != 0) _exit(127);
            setenv("DISPLAY", display_.c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            setenv("VELDRAN_COM1", board.c_str(), 1);
            setenv("VELDRAN_TEST_PROBE", probe_.c_str(), 1);
            // Qt keeps allocations to the end by design: no leak report in a process that loads it.
            const char* asan = std::getenv("ASAN_OPTIONS");
            setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
            const std::string program =
                executable.empty() ? std::string(VELDRAN_BIN_DIR) + "/veldran" : executable.string();
            std::vector<const char*> argv = {program.c_str()};
            for (const std::string& a : arguments) argv.push_back(a.c_str());
            argv.push_back(nullptr);
            execv(program.c_str(), const_cast<char* const*>(argv.data()));
            _exit(127);
        }
    }
    ~DesktopProgram() {
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    DesktopProgram(const DesktopProgram&) = delete;
    DesktopProgram& operator=(const DesktopProgram&) = delete;

    std::vector<std::string> Ask(const std::string& request) const {
        return GuiAskProbe(probe_, request).value_or(std::vector<std::string>{});
    }
    // Waits while the program runs until `ready` holds of a probe reply.
    template <typename Ready>
    bool WaitFor(const std::string& request, Ready ready) const {
        return WaitWhileRunning(pid_, [&] {
            const std::optional<std::vector<std::string>> reply = GuiAskProbe(probe_, request);
            return reply && ready(*reply);
        });
    }
    // The engine waits at its prompt and the first paint has made the windows.
    bool WaitReady() const {
        return WaitFor("engine", [](const std::vector<std::string>& r) { return !r.empty() && r[0] == "state 1"; }) &&
               WaitFor("geometry 12",
                       [](const std::vector<std::string>& r) { return !r.empty() && !r[0].starts_with("ERROR"); });
    }
    // The box on show (its log line), once it is there.
    std::optional<std::string> WaitBox() const {
        std::optional<std::string> shown;
        WaitFor("boxes", [&](const std::vector<std::string>& r) {
            if (r.empty() || !r.back().starts_with("0\t")) return false;
            shown = r.back();
            return GuiAskProbe(probe_, "geometry box.1").has_value();
        });
        return shown;
    }
    // Real input: xdotool on the program's display.
    void Xdotool(const std::string& arguments) const {
        const std::string command = "DISPLAY=" + display_ + " xdotool " + arguments;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    // Gives the frame the keyboard (no window manager does it) and types keys.
    void Keys(const std::string& keys) const {
        Xdotool("windowfocus --sync " + FrameWindow() + " key --delay 50 " + keys);
    }
    // The same for a text typed character by character.
    void Type(const std::string& text) const {
        Xdotool("windowfocus --sync " + FrameWindow() + " type --delay 20 '" + text + "'");
    }
    // The frame's X window. A search reads every window's name and fails
    // when one goes away meanwhile (a menu or a tip closing), so it is found
    // once, a failed search tried again.
    std::string FrameWindow() const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (frameWindow_.empty() && std::chrono::steady_clock::now() < end) {
            const std::string command =
                "DISPLAY=" + display_ + " xdotool search --sync --name '^VELDRAN-V850E/MS1-PC$' 2>/dev/null";
            if (FILE* out = popen(command.c_str(), "r")) {
                char line[64] = {};
                if (std::fgets(line, sizeof line, out)) frameWindow_ = std::string(line, std::strcspn(line, "\n"));
                pclose(out);
            }
        }
        return frameWindow_;
    }
    // Clicks the middle of a probe window (a box's button "box.N").
    void Click(const std::string& window) const {
        const std::vector<std::string> g = Ask("geometry " + window);
        ASSERT_FALSE(g.empty());
        int x, y, w, h, shown, minimised, sx, sy;
        ASSERT_EQ(std::sscanf(g[0].c_str(), "%d %d %d %d %d %d %d %d", &x, &y, &w, &h, &shown, &minimised, &sx, &sy), 8)
            << g[0];
        Xdotool("mousemove --sync " + std::to_string(sx + w / 2) + " " + std::to_string(sy + h / 2) + " click 1");
    }
    int WaitExit() {
        status_ = ::WaitExit(pid_);
        return status_;
    }
    bool Running() const { return !ChildEnded(pid_); }

private:
    std::string display_;
    std::string probe_;
    mutable std::string frameWindow_;
    pid_t pid_ = -1;
    int status_ = -1;
};
