#include "sim/pty_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include "sim/board.h"
#include "sim/lag_clock.h"

namespace v850sim {
namespace {

volatile std::sig_atomic_t stop_requested = 0;

void OnSignal(int) { stop_requested = 1; }

uint64_t NowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Raw 8-bit line on the slave, so that no byte is translated or swallowed.
bool MakeSlaveRaw(const char* slave_path) {
    const int fd = open(slave_path, O_RDWR | O_NOCTTY);
    if (fd < 0) return false;
    termios t{};
    bool ok = tcgetattr(fd, &t) == 0;
    if (ok) {
        cfmakeraw(&t);
        ok = tcsetattr(fd, TCSANOW, &t) == 0;
    }
    close(fd);
    return ok;
}

// While no host has the slave open the master answers every poll at once
// (a hang-up), so the loop waits on the slave's openings instead: up to
// kHostWaitMs, and no longer than until a host opens it.
constexpr int kHostWaitMs = 10;

void WaitForHost(int openings) {
    if (openings < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kHostWaitMs));
        return;
    }
    pollfd p{openings, POLLIN, 0};
    if (poll(&p, 1, kHostWaitMs) <= 0) return;
    alignas(inotify_event) char events[4096];
    while (read(openings, events, sizeof events) > 0) {}
}

bool PlaceLink(const std::string& link_path, const char* slave_path) {
    struct stat st {};
    if (lstat(link_path.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            std::fprintf(stderr, "v850sim: %s exists and is not a symbolic link\n", link_path.c_str());
            return false;
        }
        unlink(link_path.c_str());
    }
    if (symlink(slave_path, link_path.c_str()) != 0) {
        std::fprintf(stderr, "v850sim: cannot link %s: %s\n", link_path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace

int ServePty(const std::string& link_path, Board& board) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::fprintf(stderr, "v850sim: no pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    const char* slave = ptsname(master);
    if (!slave || !MakeSlaveRaw(slave) || !PlaceLink(link_path, slave)) {
        close(master);
        return 1;
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    // Without inotify the wait for a host is a plain sleep.
    int openings = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (openings >= 0 && inotify_add_watch(openings, slave, IN_OPEN) < 0) {
        close(openings);
        openings = -1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);

    board.SetInstructionsPerMs(0);
    LagClock clock(NowUs());
    bool host_present = false;
    while (!stop_requested) {
        pollfd p{master, POLLIN, 0};
        const int timeout_ms = board.Active() ? 0 : 5;
        const int ready = poll(&p, 1, timeout_ms);
        const uint64_t now = clock.At(NowUs());
        bool idle_line = ready > 0 && !(p.revents & POLLIN);
        if (ready > 0 && (p.revents & POLLIN)) {
            uint8_t buf[4096];
            const ssize_t n = read(master, buf, sizeof buf);
            for (ssize_t i = 0; i < n; ++i) board.HostSends(buf[i], now);
            host_present = n >= 0 || errno == EAGAIN;
            idle_line = !host_present;
        }
        if (idle_line) {
            // EIO or a hang-up: no host has the slave open. Wait for one without spinning.
            host_present = false;
            WaitForHost(openings);
        }
        board.AdvanceTo(clock.At(NowUs()));
        if (board.Dead()) {
            std::fprintf(stderr, "v850sim: board died (fault plan)\n");
            // The link goes with it: the terminal it names is freed and may
            // soon be another program's, which must not be reached by the name.
            unlink(link_path.c_str());
            _exit(3);
        }
        uint8_t out[4096];
        size_t count = 0;
        while (count < sizeof out && board.TakeOutput(clock.At(NowUs()), out[count])) ++count;
        if (count && host_present) (void)!write(master, out, count);
    }
    unlink(link_path.c_str());
    if (openings >= 0) close(openings);
    close(master);
    return 0;
}

}  // namespace v850sim
