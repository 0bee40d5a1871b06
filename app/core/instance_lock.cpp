/*
 * Guards against a second instance with a non-blocking flock on a file. The constructor picks the
 * directory, opens the file and tries the lock, leaving the outcome in state_; the open descriptor
 * carries the lock until the destructor closes it.
 */
#include "app/core/instance_lock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp932.h"

std::string AppInstanceTakenText() { return Utf8ToCp932("すでにVELDRANが起動しています"); }

std::string InstanceLock::DefaultDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') return runtime;
    const char* tmp = std::getenv("TMPDIR");
    std::string directory = (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
    directory += "/veldran-" + std::to_string(::getuid());
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return {};
    // Somebody else's directory, or one others may enter, is no place for
    // the lock: anyone could take it first.
    struct stat status {};
    // lstat does not follow a symbolic link, so a link in the directory's place fails S_ISDIR.
    if (::lstat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid() ||
        (status.st_mode & 077) != 0) {
        return {};
    }
    return directory;
}

InstanceLock::InstanceLock(const std::string& directory) {
    const std::string where = directory.empty() ? DefaultDirectory() : directory;
    if (where.empty()) return;
    path_ = where + "/" + kInstanceLockName;
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return;
    int rc;
    do rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        state_ = State::kHeld;
    } else {
        // errno has to be read before close, which may overwrite it.
        state_ = errno == EWOULDBLOCK ? State::kTaken : State::kUnavailable;
        ::close(fd_);
        fd_ = -1;
    }
}

InstanceLock::~InstanceLock() {
    // Closing drops the lock; the file itself stays for the next start.
    if (fd_ >= 0) ::close(fd_);
}
