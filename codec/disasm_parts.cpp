// Instructions as operands by kind: the decoded values sorted by the codes of
// the instruction's operand format.
#include <cstring>

#include "codec/codec.h"

bool DisDecodeParts(const uint16_t half[4], uint32_t address, DisParts& out) {
    out = DisParts{};
    DisInstruction in;
    if (!DisDecode(half, address, in)) return false;
    static_assert(sizeof out.mnemonic == sizeof in.mnemonic);
    std::memcpy(out.mnemonic, in.mnemonic, sizeof out.mnemonic);
    out.group = in.row->group;
    out.flow = in.flow;
    out.length = 2u * in.halfwords();
    out.field[0] = static_cast<uint8_t>(half[0] & 0x1F);
    out.field[1] = static_cast<uint8_t>(half[0] >> 11);
    out.field[2] = static_cast<uint8_t>(out.length > 2 ? half[1] >> 11 : 0);
    const uint8_t* codes = OpFormatCodes(in.format);
    // Counts values consumed, apart from the register and immediate counts. A store of r7 to
    // 0x10[r4] ends with reg {7, 4}, imm {0x10} and base 1.
    int slot = 0;
    bool bracket = false;
    for (std::size_t i = 0; i < kOperandCodes && codes[i] != 0 && slot < 3; ++i) {
        switch (codes[i]) {
            case kOpOpen: bracket = true; break;
            case kOpClose: bracket = false; break;
            case kOpReg:
                // Taken before the count goes up, so it is the index this register is about to
                // get.
                if (bracket) out.base = out.registers;
                out.reg[out.registers++] = static_cast<uint8_t>(in.value[slot++] & 31);
                break;
            case kOpSigned:
            case kOpUnsigned: out.imm[out.immediates++] = in.value[slot++]; break;
            // A system register is not reported, but its slot is passed so that later operands
            // read their own values.
            case kOpSysReg: ++slot; break;
            default: break;
        }
    }
    return true;
}

uint32_t DisListRegisters(int32_t list12) {
    // Bits 0-10 (the second halfword's bits 5-15) name these registers; bit 11 names r30.
    static constexpr uint8_t kRegisters[11] = {31, 29, 28, 23, 22, 21, 20, 27, 26, 25, 24};
    // List 0x801 gives 0xC0000000: bit 11 sets r30's bit and bit 0 picks kRegisters[0], which is
    // r31.
    uint32_t mask = (list12 & 0x800) ? 1u << 30 : 0;
    for (int i = 0; i < 11; ++i)
        if (list12 & (1 << i)) mask |= 1u << kRegisters[i];
    return mask;
}
