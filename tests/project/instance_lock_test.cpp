// One instance: the lock is held once, refused while held, free again when
// its holder goes, and never inherited by a program started later.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <system_error>
#include <filesystem>

#include "app/core/instance_lock.h"
#include "platform/cp932.h"
#include "project_dir.h"

namespace {

TEST(InstanceLock, HeldOnceAndFreeAgainWhenItsHolderGoes) {
    ProjectDir dir;
    const std::string where = dir.Path().string();
    {
        // Both locks live in one process, and the second is still refused. A lock that belongs to
        // the process, such as an fcntl record lock, would let it through.
        InstanceLock first(where);
        EXPECT_EQ(first.state(), InstanceLock::State::kHeld);
        EXPECT_EQ(first.path(), where + "/VELDRAN-V850E_MS1-PC.lock");
        InstanceLock second(where);
        EXPECT_EQ(second.state(), InstanceLock::State::kTaken);
    }
    // The block's end has destroyed both objects, so the lock can be taken anew in the same
    // directory.
    InstanceLock again(where);
    EXPECT_EQ(again.state(), InstanceLock::State::kHeld);
    EXPECT_EQ(AppInstanceTakenText(), Utf8ToCp932("すでにVELDRANが起動しています"));
}

// Finds the lock's descriptor by comparing the links under /proc/self/fd with the lock's path. The
// count at the end matters: with no match the flag would go unchecked and the test would pass for
// nothing.
TEST(InstanceLock, TheDescriptorIsNotInherited) {
    ProjectDir dir;
    InstanceLock lock(dir.Path().string());
    ASSERT_EQ(lock.state(), InstanceLock::State::kHeld);
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // A link that can't be read gives an empty path, which doesn't match, instead of an
        // exception.
        if (std::filesystem::read_symlink(entry.path(), error) != lock.path()) continue;
        ++found;
        EXPECT_TRUE(::fcntl(std::stoi(entry.path().filename().string()), F_GETFD) & FD_CLOEXEC);
    }
    EXPECT_EQ(found, 1);
}

TEST(InstanceLock, TheDefaultDirectoryIsTheRuntimeDirectoryOrOneOfTheUsersOwn) {
    ProjectDir dir;
    const char* kept = std::getenv("XDG_RUNTIME_DIR");
    // Copied, because the pointer from getenv may not survive the setenv below.
    const std::string keptValue = kept ? kept : "";
    ::setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
    EXPECT_EQ(InstanceLock::DefaultDirectory(), dir.Path().string());
    ::unsetenv("XDG_RUNTIME_DIR");
    const char* tmp = std::getenv("TMPDIR");
    const std::string keptTmp = tmp ? tmp : "";
    ::setenv("TMPDIR", dir.Path().c_str(), 1);
    // With no runtime directory the call makes one under TMPDIR, named after the user id and open
    // to its owner alone.
    const std::string own = InstanceLock::DefaultDirectory();
    EXPECT_EQ(own, dir.Path().string() + "/veldran-" + std::to_string(::getuid()));
    struct stat status {};
    // lstat looks at the name itself and does not follow a link.
    ASSERT_EQ(::lstat(own.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // One that others may enter is refused.
    ::chmod(own.c_str(), 0755);
    EXPECT_EQ(InstanceLock::DefaultDirectory(), "");
    if (keptTmp.empty())
        ::unsetenv("TMPDIR");
    else
        ::setenv("TMPDIR", keptTmp.c_str(), 1);
    // If the variable was not set before, the unsetenv above has already left it that way.
    if (kept) ::setenv("XDG_RUNTIME_DIR", keptValue.c_str(), 1);
}

}  // namespace
