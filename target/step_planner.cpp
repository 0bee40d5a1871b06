// The software single step: decodes the V850E instruction at the PC and puts
// step entries on the one or two addresses where it can continue.
#include "target/soft_breaks.h"

#include <cstring>

#include "codec/codec.h"

#include "target/link_state.h"
#include "target/monitor_protocol.h"

namespace {

constexpr uint32_t kPswEp = 0x40;
constexpr uint32_t kPswNp = 0x80;

uint32_t Reg(uint32_t n) { return g_link.gpr[n].value; }
uint32_t Sys(int n) { return g_link.sysreg[n].value; }

uint32_t ReadTarget(uint32_t address, uint32_t width) {
    uint32_t value = 0;
    LvdReadAny(address, value, width);
    return value;
}

int32_t SignExtend(uint32_t value, int sign_bit) {
    const uint32_t m = 1u << sign_bit;
    return static_cast<int32_t>((value ^ m) - m);
}

// Registers of the 12-bit list of PREPARE and DISPOSE: h2 bits 5 to 15, then h1 bit 0.
constexpr uint32_t kList12Regs[12] = {31, 29, 28, 23, 22, 21, 20, 27, 26, 25, 24, 30};

bool InList12(uint32_t h1, uint32_t h2, uint32_t reg) {
    for (int i = 0; i < 11; ++i)
        if (kList12Regs[i] == reg) return (h2 >> (5 + i)) & 1;
    return reg == 30 && (h1 & 1);
}

int CountListAbove(uint32_t h1, uint32_t h2, uint32_t reg) {
    int n = 0;
    for (uint32_t r = reg + 1; r <= 31; ++r) n += InList12(h1, h2, r) ? 1 : 0;
    return n;
}

// What register r will hold after DISPOSE imm5, list12, [r].
uint32_t DisposeTarget(uint32_t h1, uint32_t h2, uint32_t r) {
    if (r < 20 || !InList12(h1, h2, r)) return Reg(r);
    const uint32_t imm5 = (h1 >> 1) & 0x1F;
    return ReadTarget(Reg(3) + 4 * imm5 + 4 * CountListAbove(h1, h2, r), 4);
}

bool Named(const DisInstruction& in, const char* mnemonic) { return std::strcmp(in.mnemonic, mnemonic) == 0; }

// Fills first and second with the successors; second equals first when there
// is one. What the instruction is, how long and where it branches comes from
// the opcode table; where registers decide, from the link's register copy.
void Successors(uint32_t pc, uint32_t word, uint32_t& first, uint32_t& second) {
    const uint32_t h1 = word & 0xFFFF;
    const uint32_t h2 = word >> 16;
    const uint16_t half[4] = {static_cast<uint16_t>(h1), static_cast<uint16_t>(h2), 0, 0};
    DisInstruction in;
    second = 0xFFFFFFFF;
    if (!DisDecode(half, pc, in)) {
        // A reserved encoding stops the board with an exception; its format decides the size.
        first = ((h1 >> 5) & 0x3F) >= 48 ? pc + 4 : pc + 2;
        second = first;
        return;
    }
    const uint32_t next = pc + 2u * in.halfwords();
    const uint32_t target = static_cast<uint32_t>(in.value[0]);
    first = next;
    switch (in.flow) {
        case FlowKind::kConditionalBranch:
            first = target;
            second = next;
            break;
        case FlowKind::kBranch:
        case FlowKind::kJumpAndLink: first = target; break;
        case FlowKind::kRegisterJump: first = Reg(target) & ~1u; break;
        case FlowKind::kTableCall:
            if (in.callt) {
                const uint32_t ctbp = Sys(kCtbp);
                first = ctbp + ReadTarget(ctbp + 2 * (h1 & 0x3F), 2);
            } else if (Named(in, "DISPOSE")) {
                first = DisposeTarget(h1, h2, h2 & 0x1F);
            }
            break;  // TRAP: the monitor owns the vectors
        case FlowKind::kReturn:
            if (Named(in, "CTRET")) {
                first = Sys(kCtpc);
            } else {
                const uint32_t psw = Sys(kPsw);
                first = (psw & kPswEp) ? Sys(kEipc) : (psw & kPswNp) ? Sys(kFepc) : Sys(kEipc);
            }
            break;
        case FlowKind::kOther:
            if (Named(in, "SWITCH")) {
                const uint32_t entry = pc + 2 + 2 * Reg(h1 & 0x1F);
                first = pc + 2 + 2 * SignExtend(ReadTarget(entry, 2), 15);
            } else if (Named(in, "DBRET")) {
                first = Sys(kDbpc);
            }
            break;
    }
    if (second == 0xFFFFFFFF) second = first;
}

}  // namespace

int LvdPlanStep() {
    const uint32_t pc = g_link.gpr[kPcIndex].value;
    g_link.cacheEnabled = 0;
    g_link.fetched = ReadTarget(pc, 4);
    g_link.planned = g_link.fetched;
    g_link.stepCount = 0;
    uint32_t first = 0;
    uint32_t second = 0;
    Successors(pc, g_link.fetched, first, second);
    g_link.cacheEnabled = 1;
    g_link.stepTargets = {first, second};
    g_link.stepCount = first == second ? 1 : 2;
    for (uint32_t i = 0; i < g_link.stepCount; ++i) LvdAddBreak(g_link.stepTargets[i], kTrapStep);
    return g_link.lastError;
}
