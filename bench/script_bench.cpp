// script_bench: a whole scripted run of veldran-cli on v850sim --pty, from the
// program's start to its end, broken down by step:
//   start   from starting the program to the echo of the first line
//   L       load calls-O0.elf            (each step: from its line's echo
//   BP      break in factorial at n = 1   to the next line's echo, which
//   G       run to the stop               the engine takes once the step
//   K       the stack walk                is done)
//   ? n     the variable
//   EXIT    from its echo to the program's end
// All lines are typed at once; the engine takes each when the one before is
// done. Then, in runs of their own, source-line steps: T 3E8 (1000 steps
// into calls, in the engine's hexadecimal radix) from calls-O0's main, and
// P D6 (214 steps over calls, the whole of main's loops) from demo-O0's main.
// Usage: script_bench [runs]   (default 10)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// The step counts of T 3E8 and P D6.
constexpr int kStepsInto = 0x3E8;
constexpr int kStepsOver = 0xD6;

struct Step {
    std::string line;  // as typed
    std::vector<double> ms = {};
};

// Runs the debugger on lines typed at once and notes when each line's echo
// (">" and the line) comes; the times of the steps between them go to steps,
// the whole run's to whole. False when the run did not come to its end.
bool OneRun(const std::string& cli, std::vector<Step>& steps, std::vector<double>& start, std::vector<double>& whole,
            std::string& seen) {
    int to_cli[2], from_cli[2];
    if (pipe2(to_cli, O_CLOEXEC) != 0 || pipe2(from_cli, O_CLOEXEC) != 0) return false;
    std::string input;
    for (const Step& s : steps) input += s.line + "\n";
    const Clock::time_point begun = Clock::now();
    const pid_t pid = cli_process::Spawn({cli, "--plain"}, to_cli[0], from_cli[1]);
    close(to_cli[0]);
    close(from_cli[1]);
    const bool written = write(to_cli[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
    std::vector<double> at;
    seen.clear();
    for (const Step& s : steps) {
        if (!written || !cli_process::ReadUntil(from_cli[0], seen, ">" + s.line + "\n")) break;
        at.push_back(MsSince(begun));
    }
    // The end of input stops a program running in the foreground: it comes
    // only once the last line was taken.
    close(to_cli[1]);
    std::string rest;
    cli_process::ReadUntil(from_cli[0], rest, "\x01");  // to the end of its output
    close(from_cli[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const double end = MsSince(begun);
    if (at.size() != steps.size() || !WIFEXITED(status)) return false;
    for (std::size_t i = 0; i < steps.size(); ++i) steps[i].ms.push_back((i + 1 < at.size() ? at[i + 1] : end) - at[i]);
    start.push_back(at[0]);
    whole.push_back(end);
    return true;
}

void Print(const std::string& name, std::vector<double> ms, double scale = 1) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    std::printf("%-22s fastest %8.2f   median %8.2f   slowest %8.2f\n", name.c_str(), ms.front() * scale,
                ms[ms.size() / 2] * scale, ms.back() * scale);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    const fs::path dir = fs::temp_directory_path() / ("veldran_script_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    if (fs::exists(VELDRAN_SHIPPED_CFG)) fs::copy_file(VELDRAN_SHIPPED_CFG, dir / "DEZA850ZIV1E.CFG");
    const std::string board = (dir / "board").string();
    const pid_t sim = cli_process::Spawn({(bin / "v850sim").string(), "--pty", board}, -1, -1);
    for (int i = 0; i < 500 && !fs::exists(board); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    setenv("VELDRAN_COM1", board.c_str(), 1);
    // The sources, so that the code view shows them and T and P step by lines.
    setenv("VDSRC", VELDRAN_TEST_DATA "/sim/src", 1);
    const std::string cli = (bin / "veldran-cli").string();
    const std::string program = std::string(VELDRAN_TEST_DATA) + "/sim/build/calls-O0.elf";
    const std::string demo = std::string(VELDRAN_TEST_DATA) + "/sim/build/demo-O0.elf";

    // The start is the time to the first line's echo.
    std::vector<Step> script = {{"L " + program}, {"BP factorial,10"}, {"G"}, {"K"}, {"? n"}, {"EXIT"}};
    std::vector<Step> into = {{"L " + program}, {"G main"}, {"T 3E8"}, {"EXIT"}};
    std::vector<Step> over = {{"L " + demo}, {"G main"}, {"P D6"}, {"EXIT"}};
    std::vector<double> whole, start, stepping_whole, stepping_start;
    std::string seen, last;
    int failed = 0;
    for (int i = 0; i < runs; ++i) {
        if (!OneRun(cli, script, start, whole, seen)) ++failed;
        last = seen;
        if (!OneRun(cli, into, stepping_start, stepping_whole, seen)) ++failed;
        if (!OneRun(cli, over, stepping_start, stepping_whole, seen)) ++failed;
    }
    kill(sim, SIGTERM);
    waitpid(sim, nullptr, 0);
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);

    std::printf("veldran-cli --plain on v850sim --pty, calls-O0.elf, %d runs%s (ms)\n", runs,
                failed ? " (some failed)" : "");
    Print("whole run", whole);
    Print("start", start);
    for (const Step& s : script) Print(s.line.substr(0, 20), s.ms);
    Print("1000 steps, T 3E8", into[2].ms);
    Print("one step of T", into[2].ms, 1.0 / kStepsInto);
    Print("214 steps, P D6", over[2].ms);
    Print("one step of P", over[2].ms, 1.0 / kStepsOver);
    std::printf("the run's last lines:\n%s\n", last.substr(last.size() > 600 ? last.size() - 600 : 0).c_str());
    return failed ? EXIT_FAILURE : EXIT_SUCCESS;
}
