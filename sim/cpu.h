// The V850E/MS1 CPU core: the V850 and V850E instruction sets, decoded from
// the instruction formats, executed on a Bus.
#pragma once

#include <array>
#include <cstdint>

#include "sim/bus.h"

namespace v850sim {

// System register numbers.
enum SysReg : unsigned {
    kEipc = 0,
    kEipsw = 1,
    kFepc = 2,
    kFepsw = 3,
    kEcr = 4,
    kPsw = 5,
    kCtpc = 16,
    kCtpsw = 17,
    kDbpc = 18,
    kDbpsw = 19,
    kCtbp = 20,
};

// PSW bits.
inline constexpr uint32_t kPswZ = 0x01, kPswS = 0x02, kPswOv = 0x04, kPswCy = 0x08, kPswSat = 0x10, kPswId = 0x20,
                          kPswEp = 0x40, kPswNp = 0x80;

inline constexpr uint16_t kDebugTrapHalfword = 0xF840;
// The exception code an illegal opcode leaves in ECR.
inline constexpr uint32_t kEcrIllegalOpcode = 0x60;

struct CpuState {
    std::array<uint32_t, 32> r{};
    uint32_t pc = 0;
    std::array<uint32_t, 32> sr{};
};

// Why Run returned. The PC is left where the stop happened: at the trap or the
// reserved instruction (not executed), behind a HALT, or at the ROM vector.
enum class CpuEvent : uint8_t {
    kBudgetSpent,         // ran the number of instructions asked for
    kDebugTrap,           // reached the halfword 0xF840
    kIllegalInstruction,  // a reserved encoding
    kHalt,                // executed HALT
    kVectorFetch,         // fetched from ROM while the monitor owns the vectors
};

class Cpu {
public:
    explicit Cpu(Bus& bus) : bus_(bus) {}

    CpuState& State() { return s_; }
    const CpuState& State() const { return s_; }

    // With the monitor in charge, any fetch from ROM means an exception or a
    // trap went to a vector that the monitor takes; Run reports it.
    void SetMonitorOwnsVectors(bool on) { monitor_vectors_ = on; }

    // Executes at most budget instructions.
    CpuEvent Run(uint64_t budget);
    uint64_t Retired() const { return retired_; }

private:
    Bus& bus_;
    CpuState s_;
    uint64_t retired_ = 0;
    bool monitor_vectors_ = false;
};

// True when condition code cond (0-15) holds under psw.
bool ConditionHolds(unsigned cond, uint32_t psw);

}  // namespace v850sim
