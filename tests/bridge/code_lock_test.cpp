/*
 * Checks which of two paired code windows a stop is shown in, and how the lock commands change
 * both windows' locks, check marks and titles. AppToggleLock writes a matching pair of lock words,
 * and AppShowStopInPaired then reads the current window's lock and answers 1 when the stop belongs
 * in the other window. The two CodeLock values are the state the calls share, so the order of
 * toggles within a test matters.
 */
#include "app/core/code_lock.h"

#include <gtest/gtest.h>

namespace {

// Covers 0x1000 to 0x11FF; start plus size, 0x1200, is the first address outside.
constexpr LockRange kDemoModule{0x1000, 0x200, "demo.c"};

struct StopCase {
    const char* name;
    int16_t lock;
    bool currentIconic, pairedIconic;
    StopToShow stop;
    uint32_t expected;
};

// The first two rows show that an iconic window decides before any lock is looked at. In the flip
// rows the window changes for {1, 0, ...} alone: clearing the first value or setting the second
// keeps the stop where it is.
const StopCase kStopCases[] = {
    {"paired window iconic: never", kLockFlip, true, true, {1, 0, 0x1100}, 0},
    {"current window iconic: always", kLockNone, true, false, {0, 0x1000, 0x1100}, 1},
    {"no lock: never", kLockNone, false, false, {1, 0, 0x5000}, 0},
    {"file lock, stop outside the module", kLockFile, false, false, {1, 0x1000, 0x5000}, 1},
    {"file lock, stop inside the module", kLockFile, false, false, {0, 0x1000, 0x1100}, 0},
    {"file lock, the range's end is outside", kLockFile, false, false, {1, 0, 0x1200}, 1},
    {"paired side, stop back inside the locked module", kLockPairedFile, false, false, {1, 0x1000, 0x1000}, 1},
    {"paired side, stop outside stays", kLockPairedFile, false, false, {0, 0x1000, 0x5000}, 0},
    {"function lock, outside", kLockFunction, false, false, {0, 0, 0x0FFF}, 1},
    {"paired function side, inside", kLockPairedFunction, false, false, {0, 0, 0x11FF}, 1},
    {"flip after a step into another file", kLockFlip, false, false, {1, 0, 0x5000}, 1},
    {"flip, a step in the same file stays", kLockFlip, false, false, {0, 0, 0x5000}, 0},
    {"flip, a stop shown by the run display stays", kLockFlip, false, false, {1, 0x1000, 0x5000}, 0},
};

TEST(CodeLock, RequestNineChoosesTheWindowForAStop) {
    for (const StopCase& c : kStopCases) {
        SCOPED_TRACE(c.name);
        CodeLock current{c.lock, kDemoModule.start, kDemoModule.size, ""};
        EXPECT_EQ(AppShowStopInPaired(current, c.currentIconic, c.pairedIconic, c.stop), c.expected);
    }
}

TEST(CodeLock, AFileLockFollowsTheStopsBetweenTheWindows) {
    CodeLock window12, window13;
    // Leaves window12 with the file lock and window13 with its paired counterpart, so the same
    // address gets opposite answers from the two.
    AppToggleLock(window12, window13, LockCommand::kFile, kDemoModule);
    // A stop in another module shows in window 13, which then is current.
    EXPECT_EQ(AppShowStopInPaired(window12, false, false, {1, 0x1000, 0x3000}), 1u);
    // A later stop inside the locked module goes back to window 12.
    EXPECT_EQ(AppShowStopInPaired(window13, false, false, {1, 0x1000, 0x1010}), 1u);
    EXPECT_EQ(AppShowStopInPaired(window12, false, false, {0, 0, 0x1020}), 0u);
}

TEST(CodeLock, LocksSwitchOnAndOffInBothWindowsAndNameTheTitle) {
    CodeLock self, paired;
    AppToggleLock(self, paired, LockCommand::kFile, kDemoModule);
    EXPECT_EQ(self.word, kLockFile);
    EXPECT_EQ(paired.word, kLockPairedFile);
    EXPECT_EQ(paired.start, 0x1000u);
    EXPECT_EQ(paired.size, 0x200u);
    EXPECT_TRUE(AppLockChecked(self, paired, LockCommand::kFile));
    EXPECT_FALSE(AppLockChecked(self, paired, LockCommand::kFunction));
    EXPECT_EQ(AppCodeTitle("Code", self, false), "Code[demo.c]");
    EXPECT_EQ(AppCodeTitle("Code", paired, true), "Code-1");

    // A different lock command replaces the file lock in both windows without switching it off
    // first. The title drops the name's leading underscore and adds "()".
    AppToggleLock(self, paired, LockCommand::kFunction, {0x1040, 0x20, "_main"});
    EXPECT_EQ(self.word, kLockFunction);
    EXPECT_EQ(paired.word, kLockPairedFunction);
    EXPECT_EQ(AppCodeTitle("Code", self, false), "Code[main()]");

    // Repeating the command that is on clears both words; the empty range does no harm.
    AppToggleLock(self, paired, LockCommand::kFunction, {});
    EXPECT_EQ(self.word, kLockNone);
    EXPECT_EQ(paired.word, kLockNone);
    EXPECT_EQ(AppCodeTitle("Code", self, false), "Code");

    AppToggleLock(self, paired, LockCommand::kFlip, {});
    EXPECT_TRUE(AppLockChecked(self, paired, LockCommand::kFlip));
    EXPECT_EQ(AppCodeTitle("Code", paired, true), "Code[Flip Mode]-1");
    // Flip mode is the same word in both windows, so either side can switch it off.
    AppToggleLock(paired, self, LockCommand::kFlip, {});
    EXPECT_EQ(self.word, kLockNone);
}

}  // namespace
