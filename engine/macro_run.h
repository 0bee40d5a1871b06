// Running macros: call frames, argument substitution, the body-line source of
// the command loop, echo, and recovery after an abandoned command.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/engine.h"

inline constexpr std::size_t kMacroArguments = 10;
// 15 nested levels are allowed; the 16th is refused.
inline constexpr uint8_t kMacroDepthLimit = 16;

// One active call or loop: %0 to %9 (null when absent) and the next body line.
struct MacroFrame {
    std::array<const char*, kMacroArguments> args{};
    const char* body = nullptr;
};
extern MacroFrame* g_macroFrame;

enum MacroAbort : uint8_t { kAbortNone = 0, kAbortBreak = 1, kAbortEscape = 2 };

extern uint8_t g_macroDepth;
extern uint8_t g_macroAbort;
extern uint8_t g_ifLevel;
extern uint8_t g_ifTakenLevel;
extern uint8_t g_bodyReading;  // set while a body line is read
extern uint16_t g_locateDone;  // the next echoed line gets no CR

// Calls a user macro: %0.. from the dispatched line's arguments.
void MacCall(const char* body);
// Runs the current frame's body line by line (depth + 1, refused at 16).
void MacRunBody();
// Runs body with a frame of its own that takes args.
void MacRunFrame(const char* body, const std::array<const char*, kMacroArguments>& args);
// Builds the current frame's next body line into g_inputLine: 1, or 0 at the end.
int MacNextLine();
// The command loop's input while a macro runs: 0 when the macro was left
// (BREAK, ESC) or its body ended. ESC aborts every level, Ctrl-S holds until
// a key comes; a line KEYIN reads a typed line instead; lines are echoed.
int MacBodyInputLine();
// After every abandoned command: undo half-finished macro state.
void MacRecover();

// Echo of lines taken from a macro or a break point's command (macro echo on).
void MacEchoLine(const char* line);
void MacEchoText(const char* text);
void MacEchoChar(int c);
