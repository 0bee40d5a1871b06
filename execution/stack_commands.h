// What the call-stack walk shows: the frame texts ("name(parameter=value,...)"),
// the backtrace list, the K command, the return address G @ runs to, and the
// frame the evaluator's frame variables are read in.
#pragma once

#include <cstddef>
#include <cstdint>

#include "execution/stack_walk.h"

inline constexpr std::size_t kFrameTextBytes = 200;

// The frame's text: its function's name and, in parentheses, its parameters
// with their values (short form) when the debug information describes them.
void StkFrameText(const StackFrame& frame, char* text);
// Walks the whole stack into the backtrace list; its count (0 while running).
int StkBuildBacktrace();
// Entry n of the list, innermost first ("" past its end).
void StkBacktraceLine(char* buffer, int n);
// The caller's next instruction for G @ and the caller's stack pointer;
// false when the walk finds no caller.
bool StkReturnAddress(uint32_t& address, uint32_t& callerSp);
// Makes the walk's frames the ones the evaluator's frame variables are read in.
void StkInstallFrameAccess();
void StkCmdK();
