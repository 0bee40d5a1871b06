// The call-stack walk: for the stopped program, the chain of calling
// functions. The code carries no frame records, so each function's prologue is
// read from its start up to its PC: stack adjustments (ADD imm5, ADDI imm16),
// registers stored on the stack (ST.W to [sp], PREPARE's list) and the copies of
// the stack pointer into the frame register are recognised, which gives the
// stack pointer at the function's entry (the base of its frame variables), the
// saved registers and the return address into the caller.
#pragma once

#include <array>
#include <cstdint>

struct StackFrame {
    uint32_t function = 0;  // start of the function holding the PC (0 unknown)
    uint32_t pc = 0;
    uint32_t sp = 0;                     // the stack pointer at the PC
    uint32_t entrySp = 0;                // the stack pointer at the function's entry: the frame variables' base
    bool atEntry = false;                // the PC is the function's first instruction
    bool outer = false;                  // a caller's frame: its PC is a return address
    bool returnsThroughCtpc = false;     // a CALLT routine's CTRET lies ahead (innermost frame only)
    std::array<uint32_t, 32> regs{};     // the registers as this frame sees them
    std::array<uint32_t, 32> savedAt{};  // where this frame stored register n (0: not stored)
    std::array<uint32_t, 32> liveAt{};   // where this frame's register n lives now (0: in the register)
};

// The function holding an address: the public symbol or the debug function
// scope that starts nearest below it; 0 when none.
uint32_t StkFunctionInfo(uint32_t address);
// The frame of the stopped program, from the register image.
StackFrame StkInnermostFrame();
// Completes a frame whose function, PC, SP and registers are set: reads the
// prologue up to the PC (through readHalf, target memory when null).
void StkScanPrologue(StackFrame& frame, uint16_t (*readHalf)(uint32_t) = nullptr);
// Completes the innermost frame when its PC stands in the function's
// epilogue, where the prologue no longer tells the frame (the stack may be
// given back already): the stack pointer at the entry and the stack slots of
// the registers are those the instructions up to the return will use; a
// routine that returns with CTRET (called by CALLT) returns to CTPC, from its
// entry on. False (the frame unchanged) when the PC is not in an epilogue.
bool StkScanEpilogue(StackFrame& frame, uint16_t (*readHalf)(uint32_t) = nullptr);
// The caller's frame; false when there is none (the walk stops: main was left,
// no plausible return address, a memory-map error).
bool StkCallerFrame(const StackFrame& frame, StackFrame& caller);
// The same past main too: the frame of the code that called the function
// (main's is the start-up code's).
bool StkUnwind(const StackFrame& frame, StackFrame& caller);
// The code address the frame's variables and scopes are looked up at: its
// PC, in a caller's frame the return address less one (the call itself).
inline uint32_t StkCodeAddress(const StackFrame& frame) { return frame.outer ? frame.pc - 1 : frame.pc; }
// True for the function where a walk ends (main).
bool StkIsMain(uint32_t function);

// Walks from the stopped program's frame to the frame of the function holding
// the address and makes it the evaluator's current frame; false when not found
// (at most 99 frames, never the same frame twice).
bool StkFindFrame(uint32_t address, StackFrame& found);
// The frames from the innermost outwards, at most 99; returns the count.
int StkWalk(std::array<StackFrame, 99>& frames);
