/*
 * Wraps the operating system's file, memory, time and environment calls for callers that use code
 * page 932. Paths pass through HostPath before a system call, and the directory and environment
 * texts come back through Utf8ToCp932. The open and create helpers meet in HostOpenWithFlags,
 * which adds the close-on-exec and symbolic-link flags, while HostReplaceFile opens its temporary
 * file itself. Sleeping and the tick count follow HostClock(), so an installed virtual clock
 * governs them; the time of day reads the system clock.
 */
#include "platform/host.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/cp932.h"

namespace {

HostMessageBoxHook g_messageBox;
std::function<void()> g_beep;

std::string HostPath(const char* path) { return Cp932ToUtf8(path ? path : ""); }

}  // namespace

void* HostAlloc(std::size_t bytes) {
    // The block comes zeroed, and a request for 0 bytes becomes 1, so null can only mean failure.
    void* block = std::calloc(bytes ? bytes : 1, 1);
    if (block == nullptr) {
        HostMessageBox("VELDRAN ERROR", "WINDOWS ERROR Memory full", kBoxOk | kBoxIconExclamation);
    }
    return block;
}

void HostFree(void* block) { std::free(block); }

int HostOpenWithFlags(const char* path, int flags) {
    // O_RDONLY with O_CREAT or O_TRUNC counts as writing here, since it can make or empty a file;
    // a plain read may follow a link.
    if ((flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC))) flags |= O_NOFOLLOW;
    int fd;
    do {
        fd = ::open(HostPath(path).c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int HostOpenFile(const char* path, int mode) {
    int flags;
    switch (mode) {
        case kOpenRead: flags = O_RDONLY; break;
        case kOpenWrite: flags = O_WRONLY; break;
        case kOpenReadWrite: flags = O_RDWR; break;
        default: return -1;
    }
    return HostOpenWithFlags(path, flags);
}

int HostOpenRegularFile(const char* path) {
    // Without O_NONBLOCK opening a FIFO would wait for its writer.
    const int fd = HostOpenWithFlags(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat status {};
    // The check runs on the open descriptor, so the name cannot change files in between. F_SETFL
    // with 0 then clears O_NONBLOCK, which was needed only for the open.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int HostCreateFile(const char* path) { return HostOpenWithFlags(path, O_RDWR | O_CREAT | O_TRUNC); }

int HostReplaceFile(const char* path, const void* bytes, std::size_t n) {
    const std::string target = HostPath(path);
    // A name of its own per process, beside the file, so that the rename
    // stays on one file system.
    const std::string temporary = target + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    // The data is synced before the rename, so the new name does not appear ahead of its contents.
    // A short count fails like an error.
    const bool written = HostWriteFile(fd, bytes, n) == static_cast<int32_t>(n) && ::fsync(fd) == 0;
    // A step of its own, so that the descriptor is released even after a failed write; close can
    // also report a late write error.
    const bool closed = ::close(fd) == 0;
    // rename() replaces a symbolic link planted at the name, never its target.
    if (!written || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return -1;
    }
    return 0;
}

int HostCloseFile(int handle) { return ::close(handle) == 0 ? 0 : -1; }

int HostDeleteFile(const char* path) { return ::unlink(HostPath(path).c_str()) == 0 ? 0 : -1; }

// Repeats short reads until n bytes or the end of the file. An error after some bytes returns
// their count: with n = 100, 60 bytes and then a failure give 60, and -1 comes only when nothing
// was read.
int32_t HostReadFile(int handle, void* buffer, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        ssize_t got = ::read(handle, static_cast<char*>(buffer) + done, n - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return done ? static_cast<int32_t>(done) : -1;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<int32_t>(done);
}

int32_t HostWriteFile(int handle, const void* buffer, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        ssize_t put = ::write(handle, static_cast<const char*>(buffer) + done, n - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return done ? static_cast<int32_t>(done) : -1;
        }
        done += static_cast<std::size_t>(put);
    }
    return static_cast<int32_t>(done);
}

int32_t HostSeekFile(int handle, int32_t offset, int origin) {
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < 0 || origin > 2) return -1;
    off_t at = ::lseek(handle, offset, kWhence[origin]);
    return at < 0 ? -1 : static_cast<int32_t>(at);
}

void HostSleep(uint32_t ms) { HostClock().SleepMs(ms); }

// The 32-bit count wraps after about 49.7 days; unsigned differences stay right across one wrap.
uint32_t HostGetTickCount() { return static_cast<uint32_t>(HostClock().NowMs()); }

uint32_t HostGetTimeOfDayMs() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    // For 01:02:03.004 this gives ((1 * 60 + 2) * 60 + 3) * 1000 + 4 = 3723004.
    return static_cast<uint32_t>(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + ms);
}

int HostSetCurrentDir(const char* path) { return ::chdir(HostPath(path).c_str()) == 0 ? 0 : -1; }

int HostGetCurrentDir(char* buffer256) {
    char utf8[4096];
    if (::getcwd(utf8, sizeof utf8) == nullptr) {
        buffer256[0] = 0;
        return -1;
    }
    std::string text = Utf8ToCp932(utf8);
    // One of the 256 bytes is kept for the terminator.
    std::size_t n = std::min<std::size_t>(text.size(), 255);
    std::memcpy(buffer256, text.data(), n);
    buffer256[n] = 0;
    return 0;
}

std::string HostGetEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? Utf8ToCp932(value) : std::string();
}

void HostSetMessageBox(HostMessageBoxHook hook) { g_messageBox = std::move(hook); }

int HostMessageBox(const char* caption, const char* text, unsigned style) {
    if (g_messageBox) {
        return g_messageBox(caption, text, style);
    }
    std::fprintf(stderr, "[%s] %s\n", Cp932ToUtf8(caption).c_str(), Cp932ToUtf8(text).c_str());
    return kBoxAnswerOk;
}

void HostSetBeep(std::function<void()> beep) { g_beep = std::move(beep); }

void HostBeep() {
    if (g_beep) g_beep();
}
