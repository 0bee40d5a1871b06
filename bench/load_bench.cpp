// Load benchmark: "L" of the largest fixture program on the in-process
// simulated board, from the command to the next prompt, with its symbols and
// debug information. Unpaced it measures the host's work; at a line rate it
// gives the load's virtual time on that line. Bytes on the wire are counted
// both ways and set against the payload written to the board.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <string>

#include "counting_link.h"
#include "engine/command_cursor.h"
#include "engine/command_loop.h"
#include "engine/console_routing.h"
#include "engine/retmain.h"
#include "execution/board_wrappers.h"
#include "execution/target_config.h"
#include "execution/target_init.h"
#include "loader/elf_file.h"
#include "loader/load_file.h"
#include "loader/load_state.h"
#include "platform/clock.h"
#include "sim/board.h"
#include "sim/inprocess_link.h"
#include "symbols/public_symbols.h"
#include "symbols/source_modules.h"
#include "symbols/symbol_database.h"
#include "target/link_state.h"
#include "testhost/headless_host.h"

namespace {

// Runs the load through the engine's own command path and compares what crossed the wire with what
// the program file holds. Run sets up a board, a virtual clock and a link at the given rate, with
// the counting link between engine and board, then executes the same command several times.
// Payload reads the file again on its own and adds up its loadable sections, independently of what
// the loader did.
uint64_t Payload(const std::string& path) {
    std::vector<uint8_t> file;
    LdReadLoadFile(path, file);
    ElfImage image;
    ElfParse(file, image);
    uint64_t n = 0;
    for (const auto& s : image.sections) {
        // Debug sections are not allocated and .bss is not PROGBITS, so neither adds to the
        // payload.
        if (s.type == kShtProgbits && (s.flags & kShfAlloc)) n += s.size;
    }
    return n;
}

void Run(const std::string& path, uint32_t baud, int repeats) {
    HeadlessHost host(20, 20);
    v850sim::Board board;
    VirtualClock clock;
    v850sim::InProcessLink link(board, clock);
    link.SetBaud(baud);
    // Declared after the link it wraps, so it is destroyed before it.
    CountingLink counting(link);
    EngMarkRetmain();
    SetHostClock(&clock);
    LvdResetState(&counting, &clock);
    // The target settings are global; the second run must start from the defaults and not from
    // what the first one left.
    g_targetConfig = TargetConfig{};
    if (BrdConnect() != 0) {
        std::printf("board did not answer\n");
        return;
    }
    BrdInitTarget(0);
    SymInitDatabase(4);
    // Static storage lets the callback reach the text without a capture, and keeps the text alive
    // should the callback outlast this call. The text gathers over all repeats.
    static std::string console;
    g_consoleRouting.windowLineCapture = [](int c) { console += static_cast<char>(c); };
    const std::string line = "L " + path;
    double best = 1e9;
    uint64_t wire = 0, virtualMs = 0;
    for (int i = 0; i < repeats; ++i) {
        // Cleared for each pass, so the wire figure covers one load and leaves out the connection
        // and target set-up.
        counting.bytes = 0;
        const uint64_t v0 = clock.NowMs();
        const auto t0 = std::chrono::steady_clock::now();
        host.RunEngine([&] {
            std::snprintf(g_inputLine.data(), g_inputLine.size(), "%s", line.c_str());
            // A command may leave by throwing RetmainJump; catching it inside the callback lets
            // the pass be timed and the loop go on.
            try {
                EngExecuteLine();
            } catch (const RetmainJump&) {}
        });
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        // Host time is the minimum over the passes, while the wire bytes and the virtual time are
        // those of the last pass.
        best = std::min(best, ms);
        wire = counting.bytes;
        virtualMs = clock.NowMs() - v0;
    }
    if (g_ldLoadError) std::printf("%s\n", console.c_str());
    const uint64_t payload = Payload(path);
    std::printf(
        "%-8s load error %u, %u publics, %u modules; host time best of %d: %.2f ms; virtual time %llu ms; "
        "wire %llu bytes for %llu payload bytes (%.3f per byte)\n",
        baud ? std::to_string(baud).c_str() : "unpaced", g_ldLoadError, SymPublicCount(), SymModuleCount(), repeats,
        best, static_cast<unsigned long long>(virtualMs), static_cast<unsigned long long>(wire),
        static_cast<unsigned long long>(payload), payload ? double(wire) / double(payload) : 0.0);
    // The link state and the host clock were given addresses of locals in this function. The board
    // is closed first, then both are reset before those locals go out of scope.
    BrdCloseAtExit();
    LvdResetState();
    SetHostClock(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    // The largest fixture program unless another is named.
    const std::string path = argc > 1 ? std::filesystem::absolute(argv[1]).string()
                                      : std::string(VELDRAN_TEST_DATA) + "/sim/build/calls-O2-nonstrict.elf";
    // The process id in the name keeps benchmarks running at the same time out of each other's
    // directory.
    const auto dir = std::filesystem::temp_directory_path() / ("veldran_load_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(VELDRAN_SHIPPED_CFG, dir / kConfigFileName,
                               std::filesystem::copy_options::overwrite_existing);
    // A program named on the command line was made absolute above, because a relative name would
    // now be looked up in this directory.
    std::filesystem::current_path(dir);
    std::printf("load of %s\n", path.c_str());
    Run(path, 0, 20);
    Run(path, 115200, 3);
    // The process steps out of the directory before deleting it, so that its current directory
    // still exists afterwards.
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(dir);
}
