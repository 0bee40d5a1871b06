// Stop benchmark: calls-O0 on the in-process board at 115200 bit/s, stopped
// in factorial at its tenth entry (n = 1, eleven frames with main). Counts
// the bytes on the wire and the link's round trips of the stop (from G to
// the reported stop), of its stop line alone, of a full K, and of 40 source-line
// steps from there.
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "counting_link.h"
#include "engine/command_cursor.h"
#include "engine/command_loop.h"
#include "engine/console.h"
#include "engine/retmain.h"
#include "execution/board_wrappers.h"
#include "execution/registers.h"
#include "execution/runctl.h"
#include "execution/stop_view.h"
#include "execution/target_config.h"
#include "execution/target_init.h"
#include "execution/target_memory.h"
#include "platform/clock.h"
#include "sim/board.h"
#include "sim/inprocess_link.h"
#include "symbols/symbol_database.h"
#include "target/link_state.h"
#include "testhost/headless_host.h"

namespace {

constexpr uint32_t kBaud = 115200;

struct Wire {
    uint64_t bytes = 0;
    uint64_t roundTrips = 0;
    uint64_t virtualMs = 0;  // the time on the line
    void Add(const Wire& more) {
        bytes += more.bytes;
        roundTrips += more.roundTrips;
        virtualMs += more.virtualMs;
    }
};

class Bench {
public:
    Bench() : link_(board_, clock_), counting_(link_) {
        link_.SetBaud(kBaud);
        EngMarkRetmain();
        SetHostClock(&clock_);
        LvdResetState(&counting_, &clock_);
        g_targetConfig = TargetConfig{};
        connected_ = BrdConnect() == 0;
        if (!connected_) return;
        BrdInitTarget(0);
        SymInitDatabase(4);
    }
    ~Bench() {
        BrdCloseAtExit();
        LvdResetState();
        SetHostClock(nullptr);
    }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    bool Connected() const { return connected_; }
    // The last rows of the command pane.
    void Show(std::size_t rows) {
        const std::vector<std::string> pane = host_.CommandPane();
        for (std::size_t i = pane.size() > rows ? pane.size() - rows : 0; i < pane.size(); ++i)
            std::printf("    %s\n", pane[i].c_str());
    }

    // What one routine on the engine's side costs on the wire; the engine
    // drops what it holds of target memory after it, as after every command.
    template <class Routine>
    Wire Measure(Routine routine) {
        const Wire before{counting_.bytes, counting_.roundTrips, clock_.NowMs()};
        host_.RunEngine([&] {
            try {
                routine();
            } catch (const RetmainJump&) {}
            TgtDropReadCache();
        });
        return {counting_.bytes - before.bytes, counting_.roundTrips - before.roundTrips,
                clock_.NowMs() - before.virtualMs};
    }
    Wire Line(const std::string& line) {
        return Measure([&] {
            std::snprintf(g_inputLine.data(), g_inputLine.size(), "%s", line.c_str());
            EngExecuteLine();
        });
    }
    // G, then the command loop's polls until the program stopped, then its
    // report of the stop (the command loop's first step after a jump to it).
    struct Stop {
        Wire run;     // G and the polls: the start, the stop, the registers read back
        Wire report;  // the code pane and the stop line
    };
    Stop Go() {
        Stop stop;
        stop.run = Line("G");
        for (int slices = 0; RunTargetRunning() && slices < 1000; ++slices) {
            clock_.Advance(10);
            stop.run.Add(Measure([] { RunPollWhileRunning(true); }));
        }
        stop.report = Measure(RunCompleteStop);
        return stop;
    }

private:
    HeadlessHost host_{20, 20};
    v850sim::Board board_;
    VirtualClock clock_;
    v850sim::InProcessLink link_;
    CountingLink counting_;
    bool connected_ = false;
};

void Report(const char* what, const Wire& wire) {
    std::printf("%-44s %6llu bytes  %4llu round trips  %5llu ms\n", what, static_cast<unsigned long long>(wire.bytes),
                static_cast<unsigned long long>(wire.roundTrips), static_cast<unsigned long long>(wire.virtualMs));
}

}  // namespace

int main() {
    const auto dir = std::filesystem::temp_directory_path() / ("veldran_stop_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(VELDRAN_SHIPPED_CFG, dir / kConfigFileName,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::current_path(dir);
    // The sources, so that the code view shows them and T and P step by lines.
    setenv("VDSRC", VELDRAN_TEST_DATA "/sim/src", 1);
    {
        Bench bench;
        if (!bench.Connected()) {
            std::printf("board did not answer\n");
            return 1;
        }
        bench.Line(std::string("L ") + VELDRAN_TEST_DATA + "/sim/build/calls-O0.elf");
        // The program's console calls are not served: G runs in the background.
        bench.Line("SYSC OFF");
        bench.Line("BP .calls.c:18,9");
        bench.Go();
        bench.Line("BC *");
        bench.Line("BP .calls.c:18");
        std::printf("calls-O0 at %u bit/s, stopped in factorial(n=1) under ten calls of it\n", kBaud);
        const Bench::Stop stop = bench.Go();
        Report("G up to the stop, registers read back", stop.run);
        Report("the stop's report (code pane, stop line)", stop.report);
        Report("  of it the code pane alone", bench.Measure(RunShowCodeAtPc));
        Report("  of it the stop line alone",
               bench.Measure([] { RunPrintStopLine(g_registers.display[kRegPcCell] & ~1u); }));
        bench.Show(1);
        Report("K (the whole chain)", bench.Line("K"));
        bench.Show(12);
        // Source-line steps from there: factorial's own lines and its returns
        // to the callers' lines.
        Report("T, a source-line step, 40 times over", bench.Line("T 28"));
        Report("P, a source-line step over calls, 40 times", bench.Line("P 28"));
        bench.Show(1);
    }
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(dir);
}
