/*
 * Ties two code windows together by a lock record in each, set and cleared as a pair. For a file
 * or function lock both records hold the same range and text but different words, which later
 * decide which window shows a stop. The functions keep no state of their own and work only on the
 * records passed in.
 */
#include "app/core/code_lock.h"

#include "symbols/code_ranges.h"

namespace {

int16_t OwnWord(LockCommand command) {
    switch (command) {
        case LockCommand::kFile: return kLockFile;
        case LockCommand::kFunction: return kLockFunction;
        case LockCommand::kFlip: return kLockFlip;
    }
    return kLockNone;
}

// Flip never gets here, because AppToggleLock handles it earlier with the same word for both
// windows.
int16_t PairedWord(LockCommand command) {
    return command == LockCommand::kFile ? kLockPairedFile : kLockPairedFunction;
}

std::string LockText(LockCommand command, std::string_view name) {
    if (command == LockCommand::kFlip) return "[Flip Mode]";
    if (command == LockCommand::kFile) return "[" + std::string(name) + "]";
    // One leading underscore is dropped, so "_main" is shown as "[main()]".
    if (!name.empty() && name.front() == '_') name.remove_prefix(1);
    return "[" + std::string(name) + "()]";
}

}  // namespace

void AppToggleLock(CodeLock& self, CodeLock& paired, LockCommand command, const LockRange& range) {
    // Repeating the command that set this window's lock releases both windows.
    if (self.word == OwnWord(command)) {
        self = {};
        paired = {};
        return;
    }
    if (command == LockCommand::kFlip) {
        self = {kLockFlip, 0, 0, LockText(command, {})};
        paired = self;
        return;
    }
    const std::string text = LockText(command, range.name);
    self = {OwnWord(command), range.start, range.size, text};
    paired = {PairedWord(command), range.start, range.size, text};
}

bool AppLockChecked(const CodeLock& self, const CodeLock& paired, LockCommand command) {
    if (command == LockCommand::kFlip) return self.word == kLockFlip && paired.word == kLockFlip;
    return self.word == OwnWord(command);
}

std::string AppCodeTitle(std::string_view engineTitle, const CodeLock& lock, bool secondWindow) {
    std::string title(engineTitle);
    if (lock.word >= kLockFile && lock.word <= kLockFlip) title += lock.text;
    if (secondWindow) title += "-1";
    return title;
}

// Returns 1 to show the stop in the paired window and 0 to stay in the current one. An iconic
// paired window is ruled out first, even if the current one is iconic too.
uint32_t AppShowStopInPaired(const CodeLock& current, bool currentIconic, bool pairedIconic, const StopToShow& stop) {
    if (pairedIconic) return 0;
    if (currentIconic) return 1;
    switch (current.word) {
        case kLockNone: return 0;
        case kLockFlip:
            return stop.stopDisplay != kStopByRunDisplay && (stop.fileDiffers != 0 || stop.stopDisplay != 0) ? 1 : 0;
        default: {
            const bool inside = SymInCodeRange(stop.pc, current.start, current.size);
            // With a range starting at 0x100 of size 0x20, a stop at 0x110 is inside: a positive
            // word keeps it here, a negative one sends it to the paired window.
            return (current.word > 0 ? !inside : inside) ? 1 : 0;
        }
    }
}
