// The engine runs as a coroutine on its own stack beside the window side, in
// one thread. The engine runs only between an EngResume on the window side and
// its next EngYield; neither side ever runs while the other does, so no locks.
#pragma once

#include <cstdint>
#include <functional>

// The engine state word the window side reads is g_engineKeyInput.state
// (engine/request.h): written by the engine just before it yields.

struct EngineCoroutineWords {
    uint32_t active = 0;  // 1 while control is on the engine's side
    // Set by window-event handling around a routine it runs with the active
    // flag cleared; such a routine's window-stack calls then run directly.
    uint32_t forcedExcursion = 0;
    bool started = false;   // the engine's fiber exists
    bool finished = false;  // the engine's entry returned (tests only)
};
// Written by the coroutine's switches; forcedExcursion by the code window's
// event handling.
extern EngineCoroutineWords g_engineCoroutine;

// Engine stack: 1 MB with a guard page below it.
inline constexpr std::size_t kEngineStackBytes = 1024 * 1024;

// Creates the engine's fiber with `entry` (EngMain for the program) as its
// resume point. The engine starts at the first EngResume.
void EngCreateCoroutine(std::function<void()> entry);
// Drops the engine's fiber and stack (the program's end, or a test's).
void EngDestroyCoroutine();

// Window side: runs the engine until it next yields.
void EngResume();
// Engine side: gives control back to the window side; does nothing (returns at
// once) when the engine is not active.
void EngYield();

// Runs `call` on the window side's stack (the pair EngEnterGuiStack /
// EngLeaveGuiStack around one call): while the engine is active it yields
// with the call pending, the window side runs it inside EngResume and resumes
// the engine at once. Otherwise the call runs directly. An exception thrown
// by the call reaches the caller.
void EngCallOnGuiStack(const std::function<void()>& call);
