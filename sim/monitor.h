// The board's monitor: a state machine over the bytes of the monitor protocol,
// acting directly on the CPU and the bus (it is not V850 code). It answers
// every command the host sends, runs the program on 'g' and reports the stop
// with one stop byte.
//
// Constants the host relies on:
// - '|' answers kExpectedBoardIdentifier and kRomTextAddress.
// - At kRomTextAddress lie 128 bytes holding three NUL-terminated texts
//   kRomText1, kRomText2, kRomText3, one after the other, zero-padded.
// - '}' answers ROM start 0x00000000, ROM end 0x0001FFFF (inclusive) and the
//   expected sum; '~' start end answers the checksum of start..end inclusive:
//   the 32-bit sum (modulo 2^32) of the unsigned bytes. An end below the start
//   sums nothing (0).
// - Acknowledgements are kAck; a fill acknowledges every 64 KB done with
//   kFillProgress and its end with 0.
// - A half-received command is dropped when its next byte is more than
//   kInterByteTimeoutMs late; that byte then starts afresh.
// - Stop bytes: 0xFF debug trap 0xF840 (PC = the trap's address); 0xFE break
//   request at an instruction boundary (PC = the next instruction); 0xFD a
//   TRAP or another exception whose vector the monitor owns (for a TRAP the
//   PC and PSW are back at EIPC and EIPSW, the restart point, and ECR holds
//   0x40 + vector); 0xFC a reserved instruction (PC = that instruction).
//   HALT idles until a break. A program started on 0xF840 stops at once.
// - While a program runs only 0xFE (break) and '{' (stop quietly, back to
//   idle) are heard; in idle 0x00 and unknown bytes are ignored.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "sim/bus.h"
#include "sim/cpu.h"
#include "sim/fault_plan.h"

namespace v850sim {

inline constexpr uint32_t kRomTextAddress = 0x0001FF00;
inline constexpr uint32_t kRomTextsSize = 128;
inline constexpr char kRomText1[] = "V850E/MS1 simulated board";
inline constexpr char kRomText2[] = "v850sim monitor 1.0";
inline constexpr char kRomText3[] = "virtual";
inline constexpr uint32_t kRomEnd = kRomBase + kRomSize - 1;
inline constexpr uint8_t kAck = 0x06;
inline constexpr uint8_t kFillProgress = 0x01;
inline constexpr uint32_t kFillProgressBytes = 0x10000;
inline constexpr uint64_t kInterByteTimeoutMs = 100;

enum StopByte : uint8_t {
    kStopIllegal = 0xFC,
    kStopException = 0xFD,
    kStopBreak = 0xFE,
    kStopTrap = 0xFF,
};

class Monitor {
public:
    using Emit = std::function<void(uint8_t)>;
    Monitor(Bus& bus, Cpu& cpu, const FaultPlan& faults, Emit emit);

    // Writes the ROM image (texts), resets the registers and goes idle.
    void PowerUp();
    // Loses the monitor's state as a restart of the monitor would: registers
    // reset, any run or half command dropped. Memory stays.
    void Reboot();

    void OnByte(uint8_t byte, uint64_t now_us);
    void OnBreak();

    // A program has been started and has not stopped yet (running, halted or hung).
    bool ProgramActive() const {
        return state_ == State::kRunning || state_ == State::kHalted || state_ == State::kHung;
    }
    // The program is executing instructions (not halted, hung or stopped).
    bool Executing() const { return state_ == State::kRunning; }
    // Executes up to budget instructions of a running program; gives the number used.
    uint64_t Run(uint64_t budget);

private:
    enum class State : uint8_t { kIdle, kCollecting, kRunning, kHalted, kHung };

    void StartCommand(uint8_t command);
    void Execute();
    void Start();
    void Stop(uint8_t stop_byte);
    void SendWord(uint32_t value);
    void SendHalf(uint16_t value);
    uint32_t Arg32(size_t at) const;
    uint32_t Checksum(uint32_t start, uint32_t end) const;
    void Fill(uint32_t start, uint32_t end, uint32_t value, unsigned width);

    Bus& bus_;
    Cpu& cpu_;
    const FaultPlan& faults_;
    Emit emit_;
    State state_ = State::kIdle;
    uint8_t command_ = 0;
    size_t needed_ = 0;
    std::vector<uint8_t> args_;
    uint64_t last_byte_us_ = 0;
    bool break_pending_ = false;
    uint64_t echo_requests_ = 0;
    uint64_t run_instructions_ = 0;
};

}  // namespace v850sim
