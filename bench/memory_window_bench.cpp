// A page of the memory window refreshed (every row of a 24-row window drawn
// again after a stop), against the in-process board paced at 115200 bit/s:
// the host time a page takes (the board's answers cost none: the board runs
// on a virtual clock) and the bytes on the wire with the time they take at
// that speed, in bytes, 32-bit words and ASCII.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "paced_board.h"
#include "execution/target_config.h"
#include "execution/target_memory.h"
#include "windows/core/memory_model.h"

namespace {

constexpr uint32_t kRam = 0x03E00000;
constexpr uint16_t kRows = 24;
constexpr int kPages = 200;

}  // namespace

int main() {
    const auto dir =
        std::filesystem::temp_directory_path() / ("veldran_memory_window_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(VELDRAN_SHIPPED_CFG, dir / kConfigFileName,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::current_path(dir);

    PacedBoard paced;
    if (!paced.Connect()) return 1;
    CountingLink& counted = paced.counted;

    MemoryModel window;
    window.Resize(kRows, 80);
    window.active = true;
    struct Unit {
        uint16_t command;
        const char* name;
    };
    for (const Unit& unit : {Unit{kCmdMemByte, "bytes, 16 a line"}, Unit{kCmdMemDouble, "32-bit words, 4 a line"},
                             Unit{kCmdMemAscii, "ASCII, 32 a line"}}) {
        window.Command(unit.command);
        window.GoToAddress(kRam, 0);
        std::vector<double> hostMs;
        uint64_t wire = 0;
        uint64_t wireMs = 0;
        for (int page = 0; page < kPages; ++page) {
            // A refresh after a stop reads the board afresh.
            TgtDropReadCache();
            const uint64_t bytes = counted.bytes;
            const uint64_t virtualMs = paced.clock.NowMs();
            const auto t0 = std::chrono::steady_clock::now();
            for (uint16_t row = 0; row < window.VisibleRows(); ++row) window.PaintRow(row);
            hostMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            wire = counted.bytes - bytes;
            wireMs = paced.clock.NowMs() - virtualMs;
        }
        std::sort(hostMs.begin(), hostMs.end());
        std::printf(
            "%-24s page of %u rows: host %.3f ms median (%.3f ms slowest of %d), %llu bytes on the wire, "
            "%llu ms at 115200 bit/s\n",
            unit.name, kRows, hostMs[hostMs.size() / 2], hostMs.back(), kPages, static_cast<unsigned long long>(wire),
            static_cast<unsigned long long>(wireMs));
    }

    BrdCloseAtExit();
    LvdResetState();
    SetHostClock(nullptr);
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(dir);
    return 0;
}
