// The system-call hook: a program on the board calls a routine of its own
// whose first halfword is a NOP, with r1 = 0xFE00 | code and r2 the argument.
// The debugger keeps a system-call break at that entry; when the program
// stops there it serves the call, puts the result into r2 and lets the
// program run on as if the routine had returned.
#pragma once

#include <cstdint>

#include "execution/run_words.h"

// The symbol the load command takes the entry from.
inline constexpr char kSyscHookSymbol[] = "tavik_syscall";

// Codes of the hook (r1's low byte).
enum SyscCode : uint8_t {
    kSyscPutChar = 0,
    kSyscGetKey = 1,
    kSyscPutString = 2,
    kSyscCreate = 3,
    kSyscOpen = 4,
    kSyscClose = 5,
    kSyscRead = 6,
    kSyscWrite = 7,
    kSyscSeek = 8,
};

// Longest file name taken from the target, NUL not counted; a name without
// its NUL within this many bytes is refused.
inline constexpr uint32_t kSyscStringMax = 4095;

// After every stop: 1 when the stop was a system call that was served and
// the program should go on at once.
int SyscService();
// 1 while a call is served: the program waits for the service, which goes on
// running (a long transfer stops on ESC between its pieces).
// Written by SyscService for as long as it serves a call.
extern uint8_t g_syscServing;
// Codes 3 to 8 with the parameter block at the target address; the result
// for r2.
int32_t SyscHostFileCall(uint8_t code, uint32_t block);

// The SYSC command: shows, sets ("SYSC address") and removes ("SYSC OFF") the entry.
void SyscCmdSYSC();
// Sets the entry and its board break (the load command, with the hook's
// address); 1 when the halfword there is not a NOP.
int SyscSetEntry(uint32_t address);
// Takes the system-call break off the board, puts back a user break point
// at the entry, and turns the service off.
void SyscClearEntry();

// Writes target text to the console so that it cannot drive the terminal:
// control bytes other than CR, LF, TAB and BS are shown as ^X, not sent.
void SyscPutTargetChar(uint8_t c);
