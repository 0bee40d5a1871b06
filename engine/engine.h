// The engine's shared words. The engine is procedural: command handlers read
// their arguments through one command cursor, report errors through one error
// flag, and read numbers in one radix. Everything here is engine-global state
// that lives as long as the program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Sizes of the engine's line buffers (a command line holds at most 1023 characters).
inline constexpr std::size_t kLineBufferSize = 1024;
inline constexpr std::size_t kMaxArguments = 40;

using LineBuffer = std::array<char, kLineBufferSize>;

// Character tests on engine bytes: plain ASCII whatever the host locale, so
// that code page 932 bytes are never changed by a case conversion.
inline int EngUpper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
inline bool EngIsDigit(int c) { return c >= '0' && c <= '9'; }
inline bool EngIsIdentChar(int c) { return EngIsDigit(c) || (EngUpper(c) >= 'A' && EngUpper(c) <= 'Z') || c == '_'; }

// Engine error flag: 0 none; nonzero once an error was reported. It doubles as
// the evaluator's result code (1 syntax, -1 type table full, -2 assignment
// refused, -3 no usable type), so it is signed.
extern int16_t g_engineError;
// Copied from the error flag after each executed line (`__ERR__` in expressions).
extern int16_t g_lastError;

// The line just obtained, and the rebuilt line a command handler parses.
extern LineBuffer g_inputLine;
extern LineBuffer g_commandBuffer;
// The command cursor: every scanner starts at it and leaves it behind what it read.
// It points into g_commandBuffer, or into a text a caller points it at.
extern char* g_commandCursor;

// Number radix for plain numbers: 16 at start, 10 or 16 through `N`.
extern uint16_t g_numberRadix;
// Unit letter read behind a command word: 'B', 'W', 'D', 'L' or 'S'; 'B' when none.
extern uint16_t g_unitLetter;

// Help topic: code - 0x80 of the command being run, 0 when none.
extern uint16_t g_helpTopic;
// 1 while a command handler runs (the run control's stop word).
extern uint16_t g_commandRunning;
// 1 while the command loop waits for a command line (as opposed to a key
// that a command asked for, such as the page prompt).
extern uint16_t g_readingCommand;
// Nonzero while the line editor reads a line (a command line or a command's
// own prompt); a face that types whole lines feeds the next one only then.
extern uint16_t g_editingLine;
// Nonzero while a command waits for the answer to its question (a key such as
// Y or N, not a page prompt's "go on"); a face that types whole lines answers
// it with the next line's first character.
extern uint16_t g_askingQuestion;
// Prompt character, '>' by default (`PRMPT`).
extern uint16_t g_promptChar;
// Set while a macro-language statement runs.
extern uint8_t g_statementRunning;
// Last character written to the console (only updated while listing is on).
extern uint8_t g_lastConsoleChar;
// Language of texts that exist in two languages: 1 Japanese, 0 English.
extern uint16_t g_languageWord;

// Macro-language switches that console output and error recovery read.
extern uint8_t g_listing;     // LIST/NLIST: console output is shown only while 1
extern uint8_t g_macroEcho;   // LALL/SALL
extern uint8_t g_printfMode;  // 1 while PRINTF/PF formats its text ('&' escape)

// Words other parts and the window side set through accessors.
// Launch the environment set-up program when the program ends.
extern uint16_t g_runSetupAtExit;
void EngSetRunSetupAtExit(uint16_t on);
// Break point 1 to 16 whose attached command is the next input line; 0xFFFF
// only clears a pending number.
extern uint16_t g_pendingBreakCommand;
void EngSetPendingBreakCommand(uint16_t number);
// The running display of the code windows.
extern uint16_t g_runRefresh;
void EngSetRunRefresh(uint16_t value);
// Hooks around highlighted characters of the type printer; nothing to do here.
void ConBeginHighlight();
void ConEndHighlight();
