// start_bench: how fast veldran-cli starts on the simulated board, and how
// long INIT and RESET take there. It serves v850sim on a pseudo-terminal in a
// scratch directory, starts veldran-cli in line mode on it a number of times
// and prints the fastest, median and slowest of each figure:
//   start   from starting the program to the banner's ROM line (the prompt follows)
//   INIT    from typing the line to its echo, which the next prompt completes
//   RESET   likewise
// Usage: start_bench [runs]   (default 10)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli_process.h"

namespace {

namespace fs = std::filesystem;
using cli_process::Clock;
using cli_process::MsSince;
using cli_process::ReadUntil;
using cli_process::Spawn;

struct Figures {
    std::vector<double> start, init, reset;
};

bool OneRun(const std::string& cli, Figures& figures) {
    int toCli[2], fromCli[2];
    if (pipe2(toCli, O_CLOEXEC) != 0 || pipe2(fromCli, O_CLOEXEC) != 0) return false;
    const Clock::time_point begun = Clock::now();
    const pid_t pid = Spawn({cli, "--plain"}, toCli[0], fromCli[1]);
    close(toCli[0]);
    close(fromCli[1]);
    std::string seen;
    bool ok = ReadUntil(fromCli[0], seen, "ROM: ");
    if (ok) figures.start.push_back(MsSince(begun));
    for (const char* command : {"INIT", "RESET"}) {
        if (!ok) break;
        const std::string line = std::string(command) + "\n";
        const Clock::time_point typed = Clock::now();
        ok = write(toCli[1], line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
             ReadUntil(fromCli[0], seen, ">" + line);
        if (ok) (command[0] == 'I' ? figures.init : figures.reset).push_back(MsSince(typed));
    }
    close(toCli[1]);  // end of input ends the debugger
    std::string rest;
    ReadUntil(fromCli[0], rest, "\x01");  // to the end of its output
    close(fromCli[0]);
    waitpid(pid, nullptr, 0);
    return ok;
}

void Print(const char* name, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    std::printf("%-6s fastest %7.1f ms   median %7.1f ms   slowest %7.1f ms\n", name, ms.front(), ms[ms.size() / 2],
                ms.back());
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    const fs::path dir = fs::temp_directory_path() / ("veldran_start_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    if (fs::exists(VELDRAN_SHIPPED_CFG)) fs::copy_file(VELDRAN_SHIPPED_CFG, dir / "DEZA850ZIV1E.CFG");
    const std::string board = (dir / "board").string();
    const pid_t sim = Spawn({(bin / "v850sim").string(), "--pty", board}, -1, -1);
    for (int i = 0; i < 500 && !fs::exists(board); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    setenv("VELDRAN_COM1", board.c_str(), 1);
    Figures figures;
    int failed = 0;
    for (int i = 0; i < runs; ++i) {
        if (!OneRun((bin / "veldran-cli").string(), figures)) ++failed;
    }
    kill(sim, SIGTERM);
    waitpid(sim, nullptr, 0);
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
    std::printf("veldran-cli on v850sim, %d runs%s\n", runs, failed ? " (some failed)" : "");
    Print("start", figures.start);
    Print("INIT", figures.init);
    Print("RESET", figures.reset);
    return failed ? EXIT_FAILURE : EXIT_SUCCESS;
}
