/*
 * Keeps the table that maps the target program's small handles to host file descriptors and does
 * the file work on them. Opening takes the first free slot, the other calls go from handle to
 * descriptor through Descriptor, and closing frees the slot for the next open. g_openCount follows
 * the slots in use, so both change together.
 */
#include "execution/syscall_files.h"

#include <array>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp932.h"
#include "platform/host.h"

namespace {

// Both written by OpenIntoSlot, SyscCloseFile and SyscCloseAll.
std::array<int, kSyscFileSlots> g_hostFiles = [] {
    std::array<int, kSyscFileSlots> slots{};
    // -1 marks a free slot, since 0 is a valid host descriptor.
    slots.fill(-1);
    return slots;
}();
int g_openCount = 0;

// The program's file name with '\\' as '/', never the second byte of a
// double-byte character (the host routines convert it to UTF-8).
std::string ProgramPath(const char* name) {
    std::string path(name);
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (Cp932IsLeadByte(static_cast<uint8_t>(path[i]))) {
            // In CP932 the bytes 0x83 0x5C are one character; its second byte equals '\\' and has
            // to stay.
            ++i;
        } else if (path[i] == '\\') {
            path[i] = '/';
        }
    }
    return path;
}

int FreeSlot() {
    for (int i = 0; i < kSyscFileSlots; ++i) {
        if (g_hostFiles[i] < 0) return i;
    }
    return -1;
}

// The handle is unsigned, so one comparison also refuses values such as 0xFFFFFFFF. A free slot
// gives -1 as well, and callers need only test for a negative result.
int Descriptor(uint32_t handle) { return handle < kSyscFileSlots ? g_hostFiles[handle] : -1; }

// Opens the path with the open(2) flags into a free slot; the slot or -1.
int32_t OpenIntoSlot(const char* name, int hostFlags) {
    // Looked for before the host open, so a full table neither creates nor truncates a file.
    const int slot = FreeSlot();
    if (slot < 0) return -1;
    const int fd = HostOpenWithFlags(ProgramPath(name).c_str(), hostFlags);
    if (fd < 0) return -1;
    g_hostFiles[slot] = fd;
    ++g_openCount;
    return slot;
}

bool Exists(const char* name) {
    struct stat st {};
    return ::stat(Cp932ToUtf8(ProgramPath(name)).c_str(), &st) == 0;
}

}  // namespace

int32_t SyscCreateFile(const char* name, uint32_t) { return OpenIntoSlot(name, O_WRONLY | O_CREAT | O_TRUNC); }

int32_t SyscOpenFile(const char* name, uint32_t flags, uint32_t) {
    const bool write = (flags & kSyscOpenAccessMask) != 0;
    int hostFlags = write ? O_RDWR : O_RDONLY;
    // Truncation counts only with write access. Flags 0x301 open for read and write, create a
    // missing file and empty an existing one; 0x300 creates but never empties.
    const bool truncate = write && (flags & kSyscOpenTruncate) != 0;
    if (flags & kSyscOpenCreate) {
        if (flags & kSyscOpenExclusive) {
            hostFlags |= O_CREAT | O_EXCL;
        } else {
            hostFlags |= O_CREAT;
            if (truncate && Exists(name)) hostFlags |= O_TRUNC;
        }
    } else if (truncate) {
        hostFlags |= O_TRUNC;  // without create, only an existing file is truncated
    }
    const int32_t slot = OpenIntoSlot(name, hostFlags);
    // Appending is one seek at the opening, not O_APPEND: after a later SyscSeekFile, writes go to
    // the new position.
    if (slot >= 0 && write && (flags & kSyscOpenAppend)) {
        ::lseek(g_hostFiles[slot], 0, SEEK_END);
    }
    return slot;
}

int32_t SyscCloseFile(uint32_t handle) {
    if (handle == kSyscCloseAllHandle) {
        SyscCloseAll();
        return 0;
    }
    const int fd = Descriptor(handle);
    if (fd < 0) return 0;
    // Freed before the close, so the slot can be used again even when the close fails and the
    // answer is 0.
    g_hostFiles[handle] = -1;
    --g_openCount;
    return ::close(fd) == 0 ? 1 : 0;
}

int32_t SyscReadPiece(uint32_t handle, std::span<uint8_t> piece) {
    const int fd = Descriptor(handle);
    if (fd < 0) return -1;
    ssize_t n;
    do {
        n = ::read(fd, piece.data(), piece.size());
    } while (n < 0 && errno == EINTR);
    return n < 0 ? -1 : static_cast<int32_t>(n);
}

int32_t SyscWritePiece(uint32_t handle, std::span<const uint8_t> piece) {
    const int fd = Descriptor(handle);
    if (fd < 0) return -1;
    std::size_t done = 0;
    // The host may take fewer bytes than offered, so the rest is offered again. The answer is the
    // whole length or -1, even if part was written.
    while (done < piece.size()) {
        const ssize_t n = ::write(fd, piece.data() + done, piece.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return -1;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<int32_t>(done);
}

int32_t SyscSeekFile(uint32_t handle, int32_t offset, uint32_t origin) {
    const int fd = Descriptor(handle);
    if (fd < 0 || origin > 2) return -1;
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    const off_t position = ::lseek(fd, offset, kWhence[origin]);
    // A negative answer means failure, so a position above 2147483647 cannot be told and gives -1,
    // although the host position has moved.
    return position < 0 || position > INT32_MAX ? -1 : static_cast<int32_t>(position);
}

bool SyscHandleOpen(uint32_t handle) { return Descriptor(handle) >= 0; }

void SyscCloseAll() {
    for (int& fd : g_hostFiles) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    g_openCount = 0;
}

int SyscOpenFileCount() { return g_openCount; }
