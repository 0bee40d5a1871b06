/*
 * Answers for a command number whether its item is enabled and checked, from a state snapshot that
 * the caller fills in; nothing is kept between calls. The frame's commands and a code window's own
 * have separate functions. Both return nullopt for a number they do not hold, so the caller can
 * tell an unknown command from a disabled one.
 */
#include "app/core/command_enablers.h"

#include "app/core/code_lock.h"

namespace {

enum : uint16_t {
    kCmdColours = 400,
    kCmdTimer = 401,
    kCmdToolBarSetup = 402,
    kCmdFont = 403,
    kCmdOptions = 404,
    kCmdResizeMode = 405,
    kCmdLoad = 406,
    kCmdReload = 407,
    kCmdGo = 411,
    kCmdCome = 412,
    kCmdTrace = 413,
    kCmdStep = 414,
    kCmdReturn = 415,
    kCmdBreak = 416,
    kCmdBreakPoint = 417,
    kCmdHints = 419,
    kCmdToolBarPlace = 420,
    kCmdWindowBarPlace = 421,
    kCmdLayoutFirst = 424,
    kCmdLayoutLast = 429,
    kCmdTraceMode = 481,
    kCmdHelpFirst = 486,
    kCmdHelpLast = 488,
    kCmdTraceAddress = 510,
    kCmdSetup = 511,
    kCmdEmulationRom = 512,
    kCmdCpuSetup = 513,
    kCmdAbout = 530,
    kCmdWindowFirst = 531,
    kCmdHistoryWindow = 539,
    kCmdWindowLast = 544,
    kCmdWindowNone = 540,
};

CommandEnable Enabled(bool on) { return {on, false}; }

}  // namespace

std::optional<CommandEnable> AppCommandEnable(uint16_t command, const EnablerState& s) {
    // Break follows this value and the run commands need its opposite, so Go and Break are never
    // enabled together.
    const bool running = s.targetRunning || s.engineBusy;
    const bool runRule = !running && !s.inspectOpen;
    switch (command) {
        case kCmdLoad: return Enabled(!running);
        case kCmdReload: return Enabled(!running && s.moduleNameKnown);
        case kCmdGo:
        case kCmdTrace:
        case kCmdStep:
        case kCmdReturn: return Enabled(runRule);
        case kCmdCome:
        case kCmdBreakPoint: return Enabled(runRule && s.codeWindowActive);
        case kCmdBreak: return Enabled(running);
        case kCmdEmulationRom:
        case kCmdCpuSetup: return Enabled(false);
        // Looks at the target alone, so a busy engine does not disable it, unlike Load.
        case kCmdTraceAddress: return Enabled(!s.targetRunning);
        case kCmdTraceMode: return Enabled(s.traceHistoryOn && !s.targetRunning);
        case kCmdColours:
        case kCmdToolBarSetup: return Enabled(true);
        case kCmdResizeMode: return CommandEnable{true, s.resizeMode};
        case kCmdHints: return CommandEnable{true, s.hintMode == 2};
        case kCmdTimer:
        case kCmdFont:
        case kCmdOptions:
        case kCmdToolBarPlace:
        case kCmdWindowBarPlace:
        case kCmdSetup:
        case kCmdAbout: return Enabled(true);
        default: break;
    }
    if (command >= kCmdLayoutFirst && command <= kCmdLayoutLast) return Enabled(true);
    if (command >= kCmdHelpFirst && command <= kCmdHelpLast) return Enabled(true);
    // 540 lies inside the range 531 to 544 but is left out, so it falls through to nullopt; 539
    // also needs the trace history on.
    if (command >= kCmdWindowFirst && command <= kCmdWindowLast && command != kCmdWindowNone)
        return Enabled(command != kCmdHistoryWindow || s.traceHistoryOn);
    return std::nullopt;
}

std::optional<CommandEnable> AppCodeCommandEnable(uint16_t command, const CodeEnablerState& s) {
    const bool stoppedIdle = s.targetStopped && !s.engineBusy;
    // A lock is switched from its own side only, on a PC the lock can hold.
    const bool lockable = s.ownLock >= 0 && !s.pairedIconic && s.targetStopped;
    switch (command) {
        case kCmdCodeSwitch:
        case kCmdModules: return Enabled(s.sourceModulesLoaded && stoppedIdle);
        case kCmdLineDialog: return Enabled(!s.engineBusy && (s.sourceMode || s.targetStopped));
        case kCmdToStart:
        case kCmdToEnd: return Enabled(s.sourceMode && !s.engineBusy);
        case kCmdShowPc: return Enabled(stoppedIdle);
        // The paired lock words have the top bit set and are negative as int16_t: 0x8001 is
        // -32767, which fails the ownLock >= 0 test in lockable.
        case kCmdFileLock: return CommandEnable{lockable && s.pcInModule, s.ownLock == kLockFile};
        case kCmdFunctionLock: return CommandEnable{lockable && s.pcInFunction, s.ownLock == kLockFunction};
        // Does not need a stopped target, and is checked only when both windows hold the flip
        // word.
        case kCmdFlipMode: return CommandEnable{!s.pairedIconic, s.ownLock == kLockFlip && s.pairedLock == kLockFlip};
        // Counts 0 to 15 leave room for another watch; at 16 the command is disabled.
        case kCmdWatchWord: return Enabled(s.sourceMode && stoppedIdle && s.watchCount < kWatchLimit);
        case kCmdInspectWord: return Enabled(s.sourceMode && stoppedIdle);
        default: return std::nullopt;
    }
}
