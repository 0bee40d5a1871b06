// The code windows' locks: a file or function lock keeps one code window on
// the PC's module or function while stops elsewhere show in the paired
// window; flip mode shows a stop in the other window. The lock words, their
// title text and the choice of window for a stop (engine request 9).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum CodeLockWord : int16_t {
    kLockNone = 0,
    kLockFile = 1,
    kLockFunction = 2,
    kLockFlip = 3,
    // The paired side of a file or function lock.
    kLockPairedFile = static_cast<int16_t>(0x8001),
    kLockPairedFunction = static_cast<int16_t>(0x8002),
};

struct CodeLock {
    int16_t word = kLockNone;
    uint32_t start = 0;  // the locked module's or function's code range set
    uint32_t size = 0;
    std::string text;  // the title suffix
};

// The lock commands 451 to 453.
enum class LockCommand : uint8_t { kFile, kFunction, kFlip };

// The PC's range for a file or function lock, as EngFindPcRange answers it.
struct LockRange {
    uint32_t start = 0;
    uint32_t size = 0;
    // Module, or function with a leading '_': in the caller's copy of the answer, for one call.
    std::string_view name;
};

// Switches the lock of this window: the same kind again switches both off;
// a file or function lock takes the range into both windows (range is
// ignored for flip mode).
void AppToggleLock(CodeLock& self, CodeLock& paired, LockCommand command, const LockRange& range);

// Whether the command's menu item is checked in this window.
bool AppLockChecked(const CodeLock& self, const CodeLock& paired, LockCommand command);

// The code window's title: the engine's title, the lock text for locks 1 to
// 3, and "-1" for the second code window.
std::string AppCodeTitle(std::string_view engineTitle, const CodeLock& lock, bool secondWindow);

// Request 9's words.
struct StopToShow {
    uint32_t fileDiffers = 0;  // param1: the stop's source file is not the one shown
    uint32_t stopDisplay = 0;  // param2: 0x1000 after a stop shown by the run display, 0 after a step
    uint32_t pc = 0;           // param3
};
inline constexpr uint32_t kStopByRunDisplay = 0x1000;

// 1 when the stop is to be shown in the paired code window (param4).
uint32_t AppShowStopInPaired(const CodeLock& current, bool currentIconic, bool pairedIconic, const StopToShow& stop);
