// Error recovery. Every engine error path ends in a jump to the RETMAIN save
// point: the top of the command loop, or the bracket of a window-side call.
// The jump is the exception RetmainJump; it is caught only by the command loop,
// by the engine entry, and by EngCallBracketed, and never crosses the fiber.
#pragma once

#include <cstdint>
#include <functional>

struct RetmainJump {};

struct RetmainWords {
    uint32_t armed = 0;  // set before the command loop runs its first line
    uint32_t held = 0;   // depth of window-side brackets in force
};
// Written by RETMAIN and its window-side brackets.
extern RetmainWords g_retmain;

// Engine side, before the command loop: from now on its catch is the save
// point of the engine. Returns 0.
int EngSetRetmain();
void EngMarkRetmain();
// Continues at the save point in force (throws RetmainJump). Before the save
// point is armed, or without a bracket on the window side, it first shows
// "ABORT(RETMAIN0)" / "ABORT(RETMAIN1)" and ends the program.
[[noreturn]] void EngJumpRetmain();

uint32_t EngRetmainHeld();
void EngPushRetmain();
void EngPopRetmain();
void EngCheckRetmainHeld();

// The window-side bracket: keeps and clears the error flag, pushes the save
// point, runs `routine` unless a window-side error is already waiting,
// catches a jump to RETMAIN, pops and puts the error flag back (also when
// another exception passes through to the caller). Safe to nest.
// Returns true when the routine ran to its end without a jump.
bool EngCallBracketed(const std::function<void()>& routine);

// Abandons the current command with message n (never returns).
[[noreturn]] void EngAbort(int16_t n);
[[noreturn]] void EngAbortInternal();
// The engine's last loop: request 100 and state 5 for ever.
[[noreturn]] void EngTerminate();
void EngExitHook();

// Ends the program after a fatal error whose box was shown. On the engine's
// own stack the engine terminates (the face closes the program and ends with
// g_engineExitStatus); elsewhere the process ends with status 1.
[[noreturn]] void EngFatalExit();
// The program's exit status once the engine terminated after a fatal error; 0 otherwise.
// Written by EngFatalExit.
extern int g_engineExitStatus;

// How the program ends after an ABORT(RETMAIN…) box. The host face installs it;
// it must not return (the default ends the process with status 1).
void EngSetFatalHandler(std::function<void()> handler);
