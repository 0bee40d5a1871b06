#include "platform/serial_link.h"

#include "platform/driver_errors.h"

// termios2 (arbitrary rates such as 76800) lives in the kernel's own header,
// which cannot be mixed with the C library's <termios.h>.
#include <asm/termbits.h>
#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Unix98 pseudo-terminal slaves use character majors 136 to 143.
bool IsPseudoTerminal(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned int m = major(st.st_rdev);
    return m >= 136 && m <= 143;
}

bool ConfigureRaw(int fd, uint32_t speed) {
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return false;
    t.c_iflag = IGNBRK;
    t.c_oflag = 0;
    t.c_lflag = 0;
    t.c_cflag = CS8 | CREAD | CLOCAL | BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = speed * 100;
    t.c_ospeed = speed * 100;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return ioctl(fd, TCSETS2, &t) == 0;
}

// Time one byte takes on the line (10 bits) at the given speed, rounded up.
uint64_t TransferMs(size_t count, uint32_t speed) {
    if (speed == 0) return 0;
    return (count * 10 * 1000 + speed * 100 - 1) / (speed * 100);
}

constexpr uint32_t kTransmitTimeoutMs = 5000;

}  // namespace

std::string SerialDevicePath(uint32_t port_code) {
    const std::string variable = "VELDRAN_COM" + std::to_string(port_code);
    if (const char* named = std::getenv(variable.c_str()); named && *named) return named;
    return "/dev/ttyS" + std::to_string(port_code - 1);
}

int SerialLink::Open(uint32_t port_code, uint32_t speed) { return OpenPath(SerialDevicePath(port_code), speed); }

int SerialLink::OpenPath(const std::string& path, uint32_t speed) {
    Close();
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return kDrvCannotConnect;
    // The exclusive mode does not hold against root; the lock does, between
    // debuggers.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0 || !ConfigureRaw(fd, speed) ||
        ioctl(fd, TCFLSH, TCIOFLUSH) != 0) {
        ::close(fd);
        return kDrvCannotConnect;
    }
    fd_ = fd;
    speed_ = speed;
    break_mode_ = IsPseudoTerminal(fd) ? BreakMode::InBand : BreakMode::Uart;
    return 0;
}

void SerialLink::Close() {
    aheadStart_ = aheadEnd_ = 0;
    if (fd_ >= 0) {
        ioctl(fd_, TIOCNXCL);
        ::close(fd_);
        fd_ = -1;
    }
}

// 0 when the descriptor is ready, else the error to answer (time-out or line failure).
int SerialLink::WaitReady(short events, uint64_t deadline_ms) {
    for (;;) {
        const uint64_t now = TheClock().NowMs();
        if (now >= deadline_ms) return events == POLLIN ? kDrvReceiveTimeout : kDrvTransmitTimeout;
        struct pollfd p {
            fd_, events, 0
        };
        const int n = ::poll(&p, 1, static_cast<int>(deadline_ms - now));
        if (n < 0 && errno != EINTR) return kDrvCommunicationError;
        if (n > 0) return (p.revents & (POLLERR | POLLHUP | POLLNVAL)) ? kDrvCommunicationError : 0;
    }
}

int SerialLink::PutChar(uint8_t byte) { return PutBlock(std::span<const uint8_t>(&byte, 1)); }

int SerialLink::PutBlock(std::span<const uint8_t> bytes) {
    if (fd_ < 0) return kDrvNotStarted;
    const uint64_t deadline = TheClock().NowMs() + kTransmitTimeoutMs + 2 * TransferMs(bytes.size(), speed_);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return kDrvCommunicationError;
        if (const int rc = WaitReady(POLLOUT, deadline)) return rc;
    }
    return 0;
}

int SerialLink::GetChar(uint8_t& byte, uint32_t timeout_ms) {
    return GetBlock(std::span<uint8_t>(&byte, 1), timeout_ms);
}

int SerialLink::GetBlock(std::span<uint8_t> bytes, uint32_t timeout_ms) {
    if (fd_ < 0) return kDrvNotStarted;
    const uint64_t deadline = TheClock().NowMs() + timeout_ms;
    size_t done = 0;
    while (done < bytes.size()) {
        if (aheadStart_ < aheadEnd_) {
            const size_t n = std::min(bytes.size() - done, aheadEnd_ - aheadStart_);
            std::memcpy(bytes.data() + done, ahead_.data() + aheadStart_, n);
            aheadStart_ += n;
            done += n;
            continue;
        }
        const ssize_t n = ::read(fd_, ahead_.data(), ahead_.size());
        if (n > 0) {
            aheadStart_ = 0;
            aheadEnd_ = static_cast<size_t>(n);
            continue;
        }
        // A raw read with nothing waiting gives 0; a pseudo-terminal whose
        // other side has gone answers EIO.
        if (n < 0 && errno != EAGAIN && errno != EINTR) return kDrvCommunicationError;
        if (const int rc = WaitReady(POLLIN, deadline)) return rc;
    }
    return 0;
}

int SerialLink::GetCheck() {
    if (fd_ < 0) return 0;
    const int ahead = static_cast<int>(aheadEnd_ - aheadStart_);
    int waiting = 0;
    if (ioctl(fd_, FIONREAD, &waiting) == 0 && waiting + ahead > 0) return waiting + ahead;
    // A line that hung up (the board program on a pseudo-terminal ended, an
    // adapter was pulled) has no bytes waiting and never will; the count alone
    // would keep a run's poll waiting for ever. A read answers it at once
    // with the line's failure, so it counts as readable.
    struct pollfd p {
        fd_, POLLIN, 0
    };
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) return 1;
    return 0;
}

bool SerialLink::WaitForInput(uint32_t timeout_ms) {
    if (fd_ < 0) return false;
    if (aheadStart_ < aheadEnd_) return true;
    struct pollfd p {
        fd_, POLLIN, 0
    };
    // Interrupted or not, the caller polls the line again next.
    ::poll(&p, 1, static_cast<int>(timeout_ms));
    return true;
}

int SerialLink::SendBreak() {
    if (fd_ < 0) return kDrvNotStarted;
    if (break_mode_ == BreakMode::InBand) return PutChar(0xFE);
    return ioctl(fd_, TCSBRK, 0) == 0 ? 0 : kDrvCommunicationError;
}

int SerialLink::Drain() {
    if (fd_ < 0) return kDrvNotStarted;
    // TCSBRK with a non-zero argument is tcdrain: it waits for the output, sending no break.
    while (ioctl(fd_, TCSBRK, 1) != 0)
        if (errno != EINTR) return kDrvCommunicationError;
    return 0;
}
