// exchange_bench: what one request and its reply cost over a pseudo-terminal,
// beside what the kernel's hand-over alone costs on this machine:
//   bare pty    a byte written on a pseudo-terminal's slave, echoed by a second
//               process on its master, and read back (no work on either side)
//   monitor 'A' a halfword read ('A', its address; the halfword and the
//               acknowledgement back) from v850sim --pty through the serial link
// Each figure is the median over batches of 2000 round trips, in microseconds.
// Usage: exchange_bench [batches]   (default 5)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "cli_process.h"
#include "platform/serial_link.h"

namespace {

namespace fs = std::filesystem;
using cli_process::Clock;

constexpr int kTrips = 2000;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The microseconds of one round trip between two processes on a raw pty, or
// a negative figure when there is no pty.
double BareTrip() {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    termios t{};
    if (slave < 0 || tcgetattr(slave, &t) != 0) return -1;
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    const pid_t echo = fork();
    if (echo == 0) {
        close(slave);
        std::array<char, 64> b{};
        for (;;) {
            pollfd p{master, POLLIN, 0};
            poll(&p, 1, -1);
            const ssize_t n = read(master, b.data(), b.size());
            if (n <= 0 || write(master, b.data(), static_cast<size_t>(n)) != n) _exit(0);
        }
    }
    close(master);
    char c = 'x';
    const Clock::time_point begun = Clock::now();
    for (int i = 0; i < kTrips; ++i) {
        if (write(slave, &c, 1) != 1) break;
        pollfd p{slave, POLLIN, 0};
        while (poll(&p, 1, 1000) == 1 && read(slave, &c, 1) != 1) {}
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - begun).count() / kTrips;
    close(slave);
    kill(echo, SIGTERM);
    waitpid(echo, nullptr, 0);
    return us;
}

// The microseconds of one halfword read from the monitor, or a negative
// figure when a reply did not come.
double MonitorTrip(SerialLink& link) {
    const std::array<uint8_t, 5> request = {'A', 0x00, 0x00, 0xE0, 0x03};  // 03E00000, external RAM
    std::array<uint8_t, 3> reply{};
    const Clock::time_point begun = Clock::now();
    for (int i = 0; i < kTrips; ++i)
        if (link.PutBlock(request) != 0 || link.GetBlock(reply, 1000) != 0 || reply[2] != 0x06) return -1;
    return std::chrono::duration<double, std::micro>(Clock::now() - begun).count() / kTrips;
}

}  // namespace

int main(int argc, char** argv) {
    const int batches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    const fs::path dir = fs::temp_directory_path() / ("veldran_exchange_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string board = (dir / "board").string();
    const pid_t sim = cli_process::Spawn({(bin / "v850sim").string(), "--pty", board}, -1, -1);
    for (int i = 0; i < 500 && !fs::exists(board); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    SerialLink link;
    const bool open = link.OpenPath(board, 1152) == 0;
    std::vector<double> bare, monitor;
    for (int i = 0; i < batches; ++i) {
        bare.push_back(BareTrip());
        if (open) monitor.push_back(MonitorTrip(link));
    }
    link.Close();
    kill(sim, SIGTERM);
    waitpid(sim, nullptr, 0);
    fs::remove_all(dir);
    const auto [bare_low, bare_high] = std::minmax_element(bare.begin(), bare.end());
    std::printf("round trip over a pseudo-terminal, median of %d batches of %d (us)\n", batches, kTrips);
    std::printf("  bare pty      %7.1f  (%.1f to %.1f)\n", Median(bare), *bare_low, *bare_high);
    if (monitor.empty() || *std::min_element(monitor.begin(), monitor.end()) < 0) {
        std::printf("  monitor 'A'   no reply from v850sim --pty\n");
        return EXIT_FAILURE;
    }
    const auto [low, high] = std::minmax_element(monitor.begin(), monitor.end());
    std::printf("  monitor 'A'   %7.1f  (%.1f to %.1f)\n", Median(monitor), *low, *high);
    return EXIT_SUCCESS;
}
