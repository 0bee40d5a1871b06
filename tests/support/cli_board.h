// Runs of the real programs, for the tests of the faces themselves: veldran-cli
// with a board on COM1 (the simulated board program serving a
// pseudo-terminal, linked by VELDRAN_COM1). Tests of the language and the
// commands use the in-process session (session.h) instead.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/configured_directory.h"
#include "support/shell_word.h"

struct CliRun {
    std::string out, err;
    int status = -1;
};

// `v850sim --pty` in the given directory, stopped again at the end.
class PtyBoard {
public:
    // `program`: an ELF file the board starts with in its memory; `faults`:
    // the text of a fault plan.
    explicit PtyBoard(const std::filesystem::path& dir, const std::string& program = "", const std::string& faults = "")
        : path_((dir / "board").string()) {
        const std::string plan = (dir / "faults").string();
        if (!faults.empty()) std::ofstream(plan) << faults;
        pid_ = ForkEndingWithTheTest();
        if (pid_ == 0) {
            const std::string sim = std::string(VELDRAN_BIN_DIR) + "/v850sim";
            std::vector<const char*> args = {sim.c_str(), "--pty", path_.c_str()};
            if (!program.empty()) args.insert(args.end(), {"--load", program.c_str()});
            if (!faults.empty()) args.insert(args.end(), {"--faults", plan.c_str()});
            args.push_back(nullptr);
            execv(sim.c_str(), const_cast<char* const*>(args.data()));
            _exit(127);
        }
        WaitWhileRunning(pid_, [this] { return std::filesystem::exists(path_); });
    }
    ~PtyBoard() { Kill(); }
    // Kills the board program (a board that dies); the link goes when it ends.
    void Kill() {
        if (pid_ < 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        for (int i = 0; i < 500 && std::filesystem::exists(path_); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    PtyBoard(const PtyBoard&) = delete;
    PtyBoard& operator=(const PtyBoard&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    pid_t pid_ = -1;
};

// The sample program: it greets the console through its system-call hook,
// prints its totals and then loops for ever.
inline std::string DemoProgram() { return std::string(VELDRAN_TEST_DATA) + "/../../samples/demo/demo-O0.elf"; }
inline constexpr uint32_t kDemoSyscallHook = 0x3E0003C;

// Runs veldran-cli with the given input and arguments; without a board COM1
// names a device that does not exist. A configuration text replaces the
// shipped file; `program` is loaded into the board's memory first, and the
// board follows the fault plan `faults`. A
// program that does not end within a minute is killed (status -1).
// `prepare` is given the directory last, before the program starts there.
inline CliRun RunCliOnBoard(const std::string& input, const std::string& arguments = "", bool board = true,
                            const std::string& configuration = "", const std::string& program = "",
                            const std::string& faults = "",
                            const std::function<void(const std::filesystem::path&)>& prepare = {}) {
    // Tests run in parallel: each gets a directory of its own.
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) /
        ("cli_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (configuration.empty()) {
        CopyShippedConfiguration(dir);
    } else {
        std::ofstream(dir / "DEZA850ZIV1E.CFG", std::ios::binary) << configuration;
    }
    std::ofstream(dir / "in") << input;
    if (prepare) prepare(dir);
    CliRun run;
    {
        const PtyBoard pty(dir, program, faults);
        const std::string device = board ? pty.Path() : (dir / "no-board").string();
        const std::string command = "cd " + ShellWord(dir.string()) + " && VELDRAN_COM1=" + ShellWord(device) +
                                    " timeout -s KILL 60 " + ShellWord(std::string(VELDRAN_BIN_DIR) + "/veldran-cli") +
                                    " " + arguments + " <in 2>err";
        FILE* pipe = popen(command.c_str(), "r");
        std::array<char, 4096> buffer;
        for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) run.out.append(buffer.data(), n);
        const int status = pclose(pipe);
        run.status = WIFEXITED(status) && WEXITSTATUS(status) != 128 + SIGKILL ? WEXITSTATUS(status) : -1;
    }
    std::ifstream err(dir / "err");
    run.err.assign(std::istreambuf_iterator<char>(err), {});
    std::filesystem::remove_all(dir);
    return run;
}
