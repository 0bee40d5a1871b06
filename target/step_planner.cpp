// The software single step: decodes the V850E instruction at the PC and puts
// step entries on the one or two addresses where it can continue.
#include "target/soft_breaks.h"

#include "target/link_state.h"
#include "target/monitor_protocol.h"

namespace {

constexpr uint32_t kCtret = 0x014407E0;
constexpr uint32_t kReti = 0x014007E0;
constexpr uint32_t kDbret = 0x014607E0;
constexpr uint32_t kPswEp = 0x40;
constexpr uint32_t kPswNp = 0x80;

uint32_t Reg(uint32_t n) { return g_link.gpr[n].value; }
uint32_t Sys(int n) { return g_link.sysreg[n].value; }

uint32_t ReadTarget(uint32_t address, uint32_t width)
{
    uint32_t value = 0;
    LvdReadAny(address, value, width);
    return value;
}

int32_t SignExtend(uint32_t value, int sign_bit)
{
    const uint32_t m = 1u << sign_bit;
    return static_cast<int32_t>((value ^ m) - m);
}

// Registers of the 12-bit list of PREPARE and DISPOSE: h2 bits 5 to 15, then h1 bit 0.
constexpr uint32_t kList12Regs[12] = {31, 29, 28, 23, 22, 21, 20, 27, 26, 25, 24, 30};

bool InList12(uint32_t h1, uint32_t h2, uint32_t reg)
{
    for (int i = 0; i < 11; ++i)
        if (kList12Regs[i] == reg)
            return (h2 >> (5 + i)) & 1;
    return reg == 30 && (h1 & 1);
}

int CountListAbove(uint32_t h1, uint32_t h2, uint32_t reg)
{
    int n = 0;
    for (uint32_t r = reg + 1; r <= 31; ++r)
        n += InList12(h1, h2, r) ? 1 : 0;
    return n;
}

// What register r will hold after DISPOSE imm5, list12, [r].
uint32_t DisposeTarget(uint32_t h1, uint32_t h2, uint32_t r)
{
    if (r < 20 || !InList12(h1, h2, r))
        return Reg(r);
    const uint32_t imm5 = (h1 >> 1) & 0x1F;
    return ReadTarget(Reg(3) + 4 * imm5 + 4 * CountListAbove(h1, h2, r), 4);
}

// Fills first and second with the successors; second equals first when there is one.
void Successors(uint32_t pc, uint32_t word, uint32_t& first, uint32_t& second)
{
    const uint32_t h1 = word & 0xFFFF;
    const uint32_t h2 = word >> 16;
    const uint32_t op = (h1 >> 5) & 0x3F;
    const uint32_t reg2 = (h1 >> 11) & 0x1F;
    const uint32_t reg1 = h1 & 0x1F;
    second = 0xFFFFFFFF;
    if (op == 2 && reg2 == 0) {  // SWITCH reg1
        const uint32_t entry = pc + 2 + 2 * Reg(reg1);
        first = pc + 2 + 2 * SignExtend(ReadTarget(entry, 2), 15);
    } else if (op == 3 && reg2 == 0) {  // JMP [reg1]
        first = Reg(reg1) & ~1u;
    } else if ((op == 16 || op == 17) && reg2 == 0) {  // CALLT imm6
        const uint32_t ctbp = Sys(kCtbp);
        first = ctbp + ReadTarget(ctbp + 2 * (h1 & 0x3F), 2);
    } else if (op >= 44 && op <= 47) {  // Bcond disp9
        const uint32_t disp = (((h1 >> 4) & 0x7) << 1) | (((h1 >> 11) & 0x1F) << 4);
        first = pc + SignExtend(disp, 8);
        if ((h1 & 0xF) != 5)
            second = pc + 2;
    } else if (op <= 47) {
        first = pc + 2;
    } else if (op == 49) {
        first = reg2 == 0 ? pc + 6 : pc + 4;  // MOV imm32 is six bytes long
    } else if ((op == 50 || op == 51) && reg2 == 0 && (h2 & 0x1F) != 0) {  // DISPOSE imm5, list12, [R]
        first = DisposeTarget(h1, h2, h2 & 0x1F);
    } else if (op == 60 || op == 61) {
        const uint32_t sub = h2 & 0x1F;
        if ((h2 & 1) == 0)  // JR / JARL disp22
            first = pc + SignExtend(((h1 << 16) | h2) & 0x3FFFFE, 21);
        else if (reg2 == 0 && (sub == 11 || sub == 19))  // PREPARE with a 16-bit operand
            first = pc + 6;
        else if (reg2 == 0 && sub == 27)  // PREPARE with a 32-bit operand
            first = pc + 8;
        else
            first = pc + 4;
    } else if (word == kCtret) {
        first = Sys(kCtpc);
    } else if (word == kReti) {
        const uint32_t psw = Sys(kPsw);
        first = (psw & kPswEp) ? Sys(kEipc) : (psw & kPswNp) ? Sys(kFepc) : Sys(kEipc);
    } else if (word == kDbret) {
        first = Sys(kDbpc);
    } else {
        first = pc + 4;
    }
    if (second == 0xFFFFFFFF)
        second = first;
}

} // namespace

int LvdPlanStep()
{
    const uint32_t pc = g_link.gpr[kPcIndex].value;
    g_link.cache_enabled = 0;
    g_link.fetched = ReadTarget(pc, 4);
    g_link.planned = g_link.fetched;
    g_link.step_count = 0;
    uint32_t first = 0;
    uint32_t second = 0;
    Successors(pc, g_link.fetched, first, second);
    g_link.cache_enabled = 1;
    g_link.step_targets = {first, second};
    g_link.step_count = first == second ? 1 : 2;
    for (uint32_t i = 0; i < g_link.step_count; ++i)
        LvdAddBreak(g_link.step_targets[i], kTrapStep);
    return g_link.last_error;
}
