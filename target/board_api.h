// The board API: the one call interface through which the debugger reaches
// the board. Every function takes the board handle first (the value NbxOpen
// returned; carried, not examined), returns an error code (0 for success) and
// writes its call to the protocol log. Unless noted, a call first checks that
// no link error is pending and that the target does not run: a pending error
// is returned at once, and a running target gives kLinkTargetRunning (not
// kept as the last error), both doing nothing and leaving a byte count 0.
// Errors are sticky until NbxInit or NbxReset reconnects; kLinkCannotSetBreak,
// kLinkCannotStep and kLinkTargetRunning are the only ones that are not.
#pragma once

#include "target/link_errors.h"

#include <cstdint>
#include <span>

using BoardHandle = uint32_t;

// Access descriptor of the memory, I/O and break functions.
struct BoardAddress {
    uint16_t width;     // memory, I/O: 1, 2 or 4 bytes (I/O also 8); breaks: the kind below
    uint16_t reserved;  // always 0
    uint32_t address;
};
inline constexpr uint16_t kBreakNormal = 0;
inline constexpr uint16_t kBreakSysCall = 128;

struct NbxOpenRecord {
    uint32_t language = 0;    // non-zero: Japanese error texts from now on
    uint16_t error_code = 0;  // set by NbxOpen on failure
};

struct NbxEnvRecord {
    uint16_t word0 = 0;
    uint16_t word1 = 0;
    uint32_t cpu_code = 0;
};
inline constexpr uint32_t kBoardCpuCode = 20;
inline constexpr size_t kBoardEnvDataSize = 40;
inline constexpr size_t kBoardRegisterWords = 45;

// Register slots of NbxGetReg and NbxSetReg: 0 to 31 r0 to r31, 32 PC, 33 + n system register n.
inline constexpr uint32_t kSlotPc = 32;
inline constexpr uint32_t kSlotSystem = 33;

// Status words of NbxInfo.
inline constexpr uint16_t kInfoRunning = 8;
inline constexpr uint16_t kInfoStopped = 0;

// Opens the link: creates the protocol log, opens the driver and connects
// with checks. Result: the handle (1), or 0 with the code in the record.
BoardHandle NbxOpen(NbxOpenRecord& record);
// Puts the monitor to idle, closes the driver and the protocol log. No checks.
int NbxClose(BoardHandle board);
// The text of an error code or stop cause (172-179) in the chosen language. No checks.
int NbxGetErrorString(BoardHandle board, int code, std::span<char> text);
// The monitor's text commands: a lone CR gives the ROM information; 0xFC and
// LOGON, LOGOFF, ERRON or ERROFF switch the logs. Result: the reply's length.
int NbxCommand(BoardHandle board, std::span<char> text);
// Reconnects without checks and resets the register image; user and hook
// breaks stay. No checks (a recovery).
int NbxReset(BoardHandle board);
// First call: starts a new error log. Later calls reconnect with checks,
// clear the break table and reset the register image. No checks.
int NbxInit(BoardHandle board);

int NbxSetBreakpoint(BoardHandle board, const BoardAddress& at);
int NbxRemoveBreakPoint(BoardHandle board, const BoardAddress& at);

// One stop poll: status kInfoRunning while the target runs, else kInfoStopped. No checks.
int NbxInfo(BoardHandle board, uint16_t& status);
// One stop poll and the run status; a step end or break stop at a user
// break reads as a user break (0x4000). No running check.
int NbxGetBreakStatus(BoardHandle board, uint32_t& status);

int NbxGetEnv(BoardHandle board, NbxEnvRecord& env, std::span<uint8_t, kBoardEnvDataSize> data);
int NbxSetEnv(BoardHandle board, std::span<const uint8_t> data);

// r0-r31, PC, EIPC, EIPSW, FEPC, FEPSW, ECR, PSW in words 0-38; word 39 is
// left alone; CTPC, CTPSW, DBPC, DBPSW, CTBP in words 40-44.
int NbxReadAllReg(BoardHandle board, std::span<uint32_t, kBoardRegisterWords> words);
int NbxGetReg(BoardHandle board, uint32_t slot, uint32_t& value);
int NbxGetReg64(BoardHandle board, uint32_t slot, uint64_t& value);
// Sets the image; the board gets it with the next run. DBPC and DBPSW, which
// are never sent to the board, stay as read.
int NbxSetReg(BoardHandle board, uint32_t slot, uint32_t value);
int NbxSetReg64(BoardHandle board, uint32_t slot, uint64_t value);

// count in: bytes wanted (at most the buffer's size); out: bytes done, 0 on an error.
int NbxReadMemory(BoardHandle board, const BoardAddress& at, uint32_t& count, std::span<uint8_t> buffer);
int NbxWriteMemory(BoardHandle board, const BoardAddress& at, uint32_t& count, std::span<const uint8_t> buffer);
// Fills length bytes with a pattern of the access width (pattern_size equal to it).
int NbxFillMemory(BoardHandle board, const BoardAddress& at, uint32_t length, uint32_t pattern_size, uint32_t pattern);
int NbxInIo(BoardHandle board, const BoardAddress& at, uint32_t& count, std::span<uint8_t> buffer);
int NbxOutIo(BoardHandle board, const BoardAddress& at, uint32_t& count, std::span<const uint8_t> buffer);

// Runs freely; at a user break it first steps off it, and runs on only when
// that step ended normally and not at the system-call hook.
int NbxRun(BoardHandle board);
// One software step; a user break at the PC is lifted for it.
int NbxStep(BoardHandle board);
// While the target runs: one stop poll, then the break signal if it still runs. No pending-error check.
int NbxBreak(BoardHandle board);

// While the target runs: waits up to ms for a byte from the board (its stop),
// without a log; false when the link cannot wait so and nothing waited.
bool NbxWaitForStop(BoardHandle board, uint32_t ms);

// This board keeps no trace: each logs its call and returns 0 without touching its arguments.
int NbxTrace(BoardHandle board, uint32_t on);
int NbxOpenTraceEx(BoardHandle board, std::span<uint8_t> position);
int NbxReadTraceEx(BoardHandle board, std::span<uint8_t> record);

// Reads the link options (-COM, -BPS, -ISA, -PCI, -LPT, -LOG) of the
// program's option text into the link settings. 0, 1 for an illegal link
// option, or -1 when a word does not begin with '-' (scanning stops there).
int LvdParseLinkOptions(const char* options);
// Product name and version text for the protocol log's header.
void LvdSetLogProduct(const char* product, const char* version);
