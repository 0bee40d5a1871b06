// The engine's side of the board API: thin wrappers that build each call's
// access descriptor and turn every error code into a message, the opening of
// the board at program start, its reset and close (the target's
// initialisation is execution/target_init.h). Everything in the engine
// reaches the board only through these.
#pragma once

#include <array>
#include <cstdint>

// The result of opening the board, passed to every board API call.
// Written by BrdConnect.
extern uint32_t g_boardHandle;
// Text of the latest board error or stop cause (status message 0x1000).
// Written by PostBoardText and BrdDecodeStop.
extern std::array<char, 128> g_boardText;
// 1 from the start of a run or step until its stop has been seen.
// Written by BrdRunOrStep and BrdPollStopped; run control clears it when a run fails to start or is given up.
extern uint32_t g_runActive;
// Cleared by every successful wrapper call; codes 101 and 117 would set it.
extern uint16_t g_busError;
// The source-line step's state (the run control owns it): 0 none, 1 first
// instruction of a line step, 2 further instructions, 0x10 a step of the line
// ended with an abnormal stop.
enum LineStepState : uint16_t { kLineStepNone = 0, kLineStepFirst = 1, kLineStepMore = 2, kLineStepAbnormal = 0x10 };
// Written by RunStepLine; BrdDecodeStop marks the abnormal stop.
extern uint16_t g_lineStepState;

// Error reporting. BrdReportError sets the engine error flag to the code;
// BrdNoteError shows the text only, so a failed single access does not abort
// the command. Both post the board text to the status bar; 0 is success.
int BrdReportError(int code);
int BrdNoteError(int code);

// Memory. The single accesses answer 0 on error; the block wrappers answer
// the error code.
uint32_t BrdReadSized(uint32_t address, uint16_t width);
void BrdWriteSized(uint32_t address, uint16_t width, uint32_t value);
int BrdReadBlock(uint8_t* buffer, uint32_t address, uint16_t count);
int BrdWriteBlock(const uint8_t* buffer, uint32_t address, uint16_t count);

// A fill: `length` bytes from `start` with the items repeated (1 to 16 are
// used); itemSize 0 bytes, 1 halfwords, 2 words.
struct FillRequest {
    uint32_t start = 0;
    uint32_t length = 0;
    uint16_t itemCount = 0;
    std::array<uint32_t, 16> items{};
    uint16_t itemSize = 0;
};
// Returns 0, or 1 after the first error (reported).
int BrdFillMemory(const FillRequest& request);

// Break points (kind 0) and the system-call hook break (kind 128). The engine
// error flag takes the reported code.
void BrdSetBreak(uint32_t address);
void BrdRemoveBreak(uint32_t address);
void BrdSetSyscallBreak(uint32_t address);
void BrdRemoveSyscallBreak(uint32_t address);

// Asks the board for its environment (errors noted) and returns its CPU code;
// BrdSetEnvironment hands the environment back.
uint16_t BrdGetEnvironment();
void BrdSetEnvironment();

// The break signal: BrdBreak only while a run is active (1 when it asked).
int BrdBreak();
void BrdBreakNow();
// Lets up to ms pass while the program runs: until the board sends (its
// stop), or the whole time where the link cannot wait for that.
void BrdWaitForStop(uint32_t ms);
// The board's break status word; errors reported.
uint32_t BrdBreakStatus();
void BrdReset();
// The board connection counts as lost while the link keeps an error, until
// the next reconnection (INIT or RESET).
bool BrdConnectionLost();
void BrdClose();
void BrdCloseAtExit();

// Opens the board at program start, before the engine exists: link options,
// driver, synchronisation, board and ROM checks, ROM text. A failure shows the
// driver's text with "\nExit VELDRAN" in a box and answers 1; the program
// then ends. 0 on success.
int BrdConnect();
// The monitor's ROM information, the banner's last line.
void BrdPrintMonitorBanner();
