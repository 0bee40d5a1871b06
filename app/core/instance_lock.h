// One instance per user: an advisory lock on "VELDRAN-V850E_MS1-PC.lock" in
// $XDG_RUNTIME_DIR, else in a directory of the user's own (mode 0700) under
// the temporary directory. The descriptor is close-on-exec, so a program
// started at exit does not inherit the lock.
#pragma once

#include <string>

inline constexpr char kInstanceLockName[] = "VELDRAN-V850E_MS1-PC.lock";
// The box of a second instance (code page 932), shown before it ends with
// status 255.
inline constexpr char kInstanceTakenCaption[] = "VELDRAN ERROR";
std::string AppInstanceTakenText();

class InstanceLock {
public:
    // kTaken: another instance holds the lock, the box follows and the start
    // ends. kUnavailable: no lock file could be had (no usable directory);
    // the start goes on unguarded rather than be blocked by a directory that
    // someone else made.
    enum class State { kHeld, kTaken, kUnavailable };
    // Takes the lock in `directory`, or in the default directory when empty.
    explicit InstanceLock(const std::string& directory = {});
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return state_; }
    // The lock file's path (empty when no directory could be had).
    const std::string& path() const { return path_; }

    // The default directory: $XDG_RUNTIME_DIR when set and absolute, else
    // the user's own directory, created with mode 0700 and refused unless it
    // is a real directory owned by the user that nobody else may enter.
    static std::string DefaultDirectory();

private:
    int fd_ = -1;
    State state_ = State::kUnavailable;
    std::string path_;
};
