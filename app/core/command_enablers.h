// The application's command enablers (the menu's and the bars' commands that
// the frame handles whichever window is active): whether a command is
// available and checked, from the run state, the open inspect windows and
// the active window. The Break command's enabler also opens the timer's work
// gate (CodeTimer::OpenGate); the caller does that when it asks for 416.
#pragma once

#include <cstdint>
#include <optional>

struct EnablerState {
    bool targetRunning = false;  // run state bit 0
    bool engineBusy = false;     // engine state bit 3
    bool inspectOpen = false;    // any inspect window
    bool codeWindowActive = false;
    bool moduleNameKnown = false;  // a module was loaded before: Reload has a name
    bool traceHistoryOn = false;
    bool resizeMode = false;
    uint16_t hintMode = 1;
};

struct CommandEnable {
    bool enabled = false;
    bool checked = false;
};

// nullopt for a command the frame's table does not hold (a window's own).
std::optional<CommandEnable> AppCommandEnable(uint16_t command, const EnablerState& state);

// A code window's own commands.
enum CodeCommand : uint16_t {
    kCmdWatchWord = 422,
    kCmdInspectWord = 423,
    kCmdCodeSwitch = 445,
    kCmdLineDialog = 446,
    kCmdModules = 447,
    kCmdToStart = 448,
    kCmdToEnd = 449,
    kCmdShowPc = 450,
    kCmdFileLock = 451,
    kCmdFunctionLock = 452,
    kCmdFlipMode = 453,
};
struct CodeEnablerState {
    bool targetStopped = true;
    bool engineBusy = false;
    bool sourceMode = false;
    bool sourceModulesLoaded = false;
    bool pcInModule = false;    // EngFindPcRange finds a module
    bool pcInFunction = false;  // and a function
    bool pairedIconic = false;
    int16_t ownLock = 0;  // the lock words (CodeLockWord)
    int16_t pairedLock = 0;
    uint16_t watchCount = 0;
};
inline constexpr uint16_t kWatchLimit = 16;

std::optional<CommandEnable> AppCodeCommandEnable(uint16_t command, const CodeEnablerState& state);
