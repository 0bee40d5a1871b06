// Running macros: call frames, argument substitution, the body-line source of
// the command loop, echo, and recovery after an abandoned command.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kMacroArguments = 10;
// 15 nested levels are allowed; the 16th is refused.
inline constexpr uint8_t kMacroDepthLimit = 16;

// One active call or loop: %0 to %9 (null when absent) and the next body line.
struct MacroFrame {
    std::array<const char*, kMacroArguments> args{};
    const char* body = nullptr;
};
// The running macro's frame, null outside a macro. Written by the macro
// runner as it enters and leaves a macro.
extern MacroFrame* g_macroFrame;

enum MacroAbort : uint8_t { kAbortNone = 0, kAbortBreak = 1, kAbortEscape = 2 };

// Macros nested now. Written by the macro runner.
extern uint8_t g_macroDepth;
// MacroAbort: why the running macros end. Written by the macro statements and
// the macro runner (Esc, a break out of the body); the loops, the command loop
// and the macro runner clear it once it is handled.
extern uint8_t g_macroAbort;
// IF nesting, and the level whose branch is taken. Written by the IF/ELSE/ENDIF
// statements; the macro runner puts them back when a body ends.
extern uint8_t g_ifLevel;
extern uint8_t g_ifTakenLevel;
// Set while a body line is read. Written by the macro runner, held by the
// definer and the conditions while they skip lines.
extern uint8_t g_bodyReading;
// The next echoed line gets no CR. Written by LOCATE; the macro runner's echo
// clears it.
extern uint16_t g_locateDone;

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
