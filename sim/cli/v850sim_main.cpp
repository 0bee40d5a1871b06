// v850sim: the simulated board as a program.
//   v850sim --run FILE.elf [--trace] [--steps N]   run a program, optionally printing a trace
//   v850sim --pty PATH [--faults FILE] [--load FILE.elf]
//                                                  serve the monitor on a pseudo-terminal,
//                                                  with a program already in memory
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include <fstream>
#include <sstream>

#include "sim/elf_image.h"
#include "sim/fault_plan.h"
#include "sim/pty_server.h"
#include "sim/trace_runner.h"

namespace {

// Returns 2, the exit status for a bad command line, so that callers can return the call itself; a
// faults or program file that can't be used gives 1.
int Usage() {
    std::cerr << "usage: v850sim --run FILE.elf [--trace] [--steps N]\n"
                 "       v850sim --pty PATH [--faults FILE] [--load FILE.elf]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string run_path, pty_path, faults_path, load_path;
    bool trace = false;
    uint64_t steps = v850sim::kDefaultTraceStepLimit;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A value option in last place matches no branch below and ends in the usage text. The
        // value is taken as it stands, even if it starts with dashes.
        const bool has_value = i + 1 < argc;
        if (arg == "--run" && has_value)
            run_path = argv[++i];
        else if (arg == "--pty" && has_value)
            pty_path = argv[++i];
        else if (arg == "--load" && has_value)
            load_path = argv[++i];
        else if (arg == "--faults" && has_value)
            faults_path = argv[++i];
        else if (arg == "--steps" && has_value)
            steps = std::strtoull(argv[++i], nullptr, 0);
        else if (arg == "--trace")
            trace = true;
        else
            return Usage();
    }
    // Exactly one of --run and --pty must name a path. With --run, --faults and --load are
    // accepted but have no effect.
    if (!run_path.empty() && pty_path.empty()) return v850sim::RunTrace(run_path, steps, trace, std::cout, std::cerr);
    if (pty_path.empty() || !run_path.empty()) return Usage();
    v850sim::FaultPlan plan;
    if (!faults_path.empty()) {
        std::ifstream in(faults_path);
        if (!in) {
            std::cerr << "v850sim: cannot open " << faults_path << "\n";
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        const auto parsed = v850sim::ParseFaultPlan(text.str(), error);
        if (!parsed) {
            std::cerr << "v850sim: " << faults_path << ": " << error << "\n";
            return 1;
        }
        plan = *parsed;
    }
    // The board takes its own copy of the plan, so the plan must be complete by now.
    v850sim::Board board(plan);
    if (!load_path.empty()) {
        std::string error;
        // Loaded after the board's constructor has powered it up. A later PowerCycle clears the
        // RAM, and with it the parts of the program placed there.
        if (!v850sim::LoadElf(load_path, board.GetBus(), error)) {
            std::cerr << "v850sim: " << load_path << ": " << error << "\n";
            return 1;
        }
    }
    return v850sim::ServePty(pty_path, board);
}
