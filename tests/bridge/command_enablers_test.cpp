/*
 * Checks when menu and tool-bar commands are enabled or checked, given a plain state record.
 * AppCommandEnable answers for the frame's commands and AppCodeCommandEnable for a code window's
 * own; an empty result means the command belongs to neither set asked. The run commands are tested
 * over every combination of their conditions, the others by table rows that change a little of a
 * base state. Each test unwraps the optional only after asserting that it holds an answer.
 */
#include "app/core/command_enablers.h"

#include "app/core/code_lock.h"

#include <gtest/gtest.h>

namespace {

// The last two both count as running for these commands, but they reach the state record through
// different flags, so each needs its own pass.
enum class RunState : uint8_t { kStopped, kTargetRuns, kEngineBusy };

struct RunCommand {
    uint16_t id;
    bool needsCodeWindow;   // as Come and the break point at the cursor
    bool onlyWhileRunning;  // the Break command
    bool ignoresInspect;    // Load and Reload follow only the run state
};

// All but 416 need a stopped target, and 412 and 417 also need an active code window. The flags
// are what the test computes its expectation from, so a new command needs just a row.
const RunCommand kRunCommands[] = {
    {406, false, false, true},  {411, false, false, false}, {412, true, false, false}, {413, false, false, false},
    {414, false, false, false}, {415, false, false, false}, {416, false, true, true},  {417, true, false, false},
};

// Tries 8 commands in 3 run states, with the inspect window open or not and a code window active
// or not: 96 cases.
TEST(CommandEnablers, RunCommandsOverRunStateInspectAndActiveWindow) {
    for (const RunCommand& c : kRunCommands) {
        for (const RunState run : {RunState::kStopped, RunState::kTargetRuns, RunState::kEngineBusy}) {
            for (const bool inspect : {false, true}) {
                for (const bool code : {false, true}) {
                    SCOPED_TRACE(testing::Message() << c.id << " run " << static_cast<int>(run) << " inspect "
                                                    << inspect << " code " << code);
                    EnablerState s;
                    s.targetRunning = run == RunState::kTargetRuns;
                    s.engineBusy = run == RunState::kEngineBusy;
                    s.inspectOpen = inspect;
                    s.codeWindowActive = code;
                    const bool running = run != RunState::kStopped;
                    // The run state gives the first answer, and the two conditions below can only
                    // turn it off. Command 412, stopped and with no inspect window, is enabled
                    // with a code window active and grey without one.
                    bool expected = c.onlyWhileRunning ? running : !running;
                    if (!c.ignoresInspect) expected = expected && !inspect;
                    if (c.needsCodeWindow) expected = expected && code;
                    const auto answer = AppCommandEnable(c.id, s);
                    ASSERT_TRUE(answer.has_value());
                    EXPECT_EQ(answer->enabled, expected);
                    // None of the run commands carries a check mark, in any state.
                    EXPECT_FALSE(answer->checked);
                }
            }
        }
    }
}

struct OtherCase {
    const char* name;
    uint16_t id;
    EnablerState state;
    bool enabled, checked;
};

EnablerState Running() {
    EnablerState s;
    s.targetRunning = true;
    return s;
}
// Takes a pointer to a member, so one helper can switch on whichever single flag a row is about;
// the others keep their defaults.
EnablerState With(bool EnablerState::*flag) {
    EnablerState s;
    s.*flag = true;
    return s;
}

// An empty state stands for a stopped target with the options off. Rows for the same command
// differ in one condition, so a failure points at the rule that broke: 405 stays enabled and its
// check follows resizeMode, while 419 is checked in hint mode 2 and not in mode 1.
const OtherCase kOtherCases[] = {
    {"reload without a module name", 407, {}, false, false},
    {"reload with one", 407, With(&EnablerState::moduleNameKnown), true, false},
    {"reload while running", 407,
     [] {
         // Two flags are needed here, more than With can set, so a lambda builds the state and is
         // called at once. Knowing the module name must not enable the reload of a running target.
         auto s = Running();
         s.moduleNameKnown = true;
         return s;
     }(),
     false, false},
    {"emulation ROM set-up is always grey", 512, {}, false, false},
    {"CPU set-up is always grey", 513, {}, false, false},
    {"colours while running", 400, Running(), true, false},
    {"tool-bar set-up while running", 402, Running(), true, false},
    {"trace addresses while stopped", 510, {}, true, false},
    {"trace addresses while running", 510, Running(), false, false},
    {"trace mode with the history off", 481, {}, false, false},
    {"trace mode with the history on", 481, With(&EnablerState::traceHistoryOn), true, false},
    {"options while running", 404, Running(), true, false},
    {"resize mode checked while on", 405, With(&EnablerState::resizeMode), true, true},
    {"resize mode off", 405, {}, true, false},
    {"hints checked in mode 2", 419,
     [] {
         EnablerState s;
         s.hintMode = 2;
         return s;
     }(),
     true, true},
    {"hints in mode 1", 419, {}, true, false},
    {"user layout 3 saved", 429, Running(), true, false},
    {"help on help", 488, {}, true, false},
    {"the history window's button with the history off", 539, {}, false, false},
    {"the history window's button with it on", 539, With(&EnablerState::traceHistoryOn), true, false},
    {"the code window's button", 544, Running(), true, false},
};

TEST(CommandEnablers, TheOtherCommandsOfTheFrame) {
    for (const OtherCase& c : kOtherCases) {
        SCOPED_TRACE(c.name);
        const auto answer = AppCommandEnable(c.id, c.state);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->enabled, c.enabled);
        EXPECT_EQ(answer->checked, c.checked);
    }
}

// No value is a different answer from a disabled command: it leaves the decision to the window
// that owns the command. 445, for one, is answered by AppCodeCommandEnable.
TEST(CommandEnablers, AWindowsOwnCommandIsNotTheFrames) {
    for (const uint16_t id : {409, 445, 482, 540, 24362}) EXPECT_FALSE(AppCommandEnable(id, {}).has_value()) << id;
}

}  // namespace

namespace {

struct CodeCase {
    const char* name;
    uint16_t id;
    CodeEnablerState state;
    bool enabled, checked;
};

// The base in which the code window's commands are mostly available: source mode, source modules
// loaded and the PC inside both a module and a function. A row then takes away the one condition
// it tests.
CodeEnablerState Stopped() {
    CodeEnablerState s;
    s.sourceMode = true;
    s.sourceModulesLoaded = true;
    s.pcInModule = s.pcInFunction = true;
    return s;
}
// Applies a row's change to a fresh copy of the base state, so rows cannot affect each other. The
// change must take the state by reference, as `auto& s` does, or it would be lost.
template <typename Change>
CodeEnablerState StoppedWith(Change change) {
    CodeEnablerState s = Stopped();
    change(s);
    return s;
}

// Running and busy are separate conditions: the line dialog, 446, stays enabled while the target
// runs but not while the engine is busy. A file lock can be switched off from the window that
// holds it, where it is checked, but is grey on the paired side. The watch rows sit on the limit:
// with 15 watches one more fits, with 16 none does.
const CodeCase kCodeCases[] = {
    {"switch while stopped", 445, Stopped(), true, false},
    {"switch while running", 445, StoppedWith([](auto& s) { s.targetStopped = false; }), false, false},
    {"modules need source modules", 447, StoppedWith([](auto& s) { s.sourceModulesLoaded = false; }), false, false},
    {"line dialog in source mode while running", 446, StoppedWith([](auto& s) { s.targetStopped = false; }), true,
     false},
    {"line dialog while busy", 446, StoppedWith([](auto& s) { s.engineBusy = true; }), false, false},
    {"to the end in disassembly", 449, StoppedWith([](auto& s) { s.sourceMode = false; }), false, false},
    {"show the PC", 450, Stopped(), true, false},
    {"file lock on", 451, StoppedWith([](auto& s) { s.ownLock = kLockFile; }), true, true},
    {"file lock from the paired side", 451, StoppedWith([](auto& s) { s.ownLock = kLockPairedFile; }), false, false},
    {"file lock with the PC in no module", 451, StoppedWith([](auto& s) { s.pcInModule = false; }), false, false},
    {"function lock with the paired window iconic", 452, StoppedWith([](auto& s) { s.pairedIconic = true; }), false,
     false},
    {"function lock checked", 452, StoppedWith([](auto& s) { s.ownLock = kLockFunction; }), true, true},
    {"flip mode checked in both", 453, StoppedWith([](auto& s) { s.ownLock = s.pairedLock = kLockFlip; }), true, true},
    {"flip mode while running", 453, StoppedWith([](auto& s) { s.targetStopped = false; }), true, false},
    {"watch with fifteen watches", 422, StoppedWith([](auto& s) { s.watchCount = 15; }), true, false},
    {"watch with sixteen", 422, StoppedWith([](auto& s) { s.watchCount = 16; }), false, false},
    {"inspect in disassembly", 423, StoppedWith([](auto& s) { s.sourceMode = false; }), false, false},
};

TEST(CommandEnablers, TheCodeWindowsOwnCommands) {
    for (const CodeCase& c : kCodeCases) {
        SCOPED_TRACE(c.name);
        const auto answer = AppCodeCommandEnable(c.id, c.state);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->enabled, c.enabled);
        EXPECT_EQ(answer->checked, c.checked);
    }
    // The reverse of the frame's test: 411 is a run command of the frame, so the code window gives
    // no answer for it.
    EXPECT_FALSE(AppCodeCommandEnable(411, Stopped()).has_value());
}

}  // namespace
