// The table search and the decoders of the instruction groups.
#include <cstring>

#include "codec/codec.h"

DisInstruction g_disInstruction;

namespace {

int32_t SignExtend(uint32_t value, int bits) {
    const uint32_t m = 1u << (bits - 1);
    value &= (m << 1) - 1;
    return static_cast<int32_t>((value ^ m) - m);
}

// The 12-bit register list of PREPARE and DISPOSE as the instruction holds it.
int32_t List12(uint16_t first, uint16_t second) { return ((second >> 5) & 0x07FF) | ((first & 1) << 11); }

// Runs the decoder of the current row's group; false rejects the row.
bool Decode(DisInstruction& in) {
    const uint16_t h1 = in.half[0], h2 = in.half[1];
    const int32_t reg1 = h1 & 0x1F, reg2 = h1 >> 11, reg3 = h2 >> 11;
    int32_t* v = in.value;
    switch (in.row->group) {
        case 1: break;
        case 2:
            // The architecture reserves MOV to r0 from another register and DIVH by r0.
            if ((in.row->match == 0x0000 && reg2 == 0 && reg1 != 0) || (in.row->match == 0x0040 && reg1 == 0))
                return false;
            v[0] = reg1;
            v[1] = reg2;
            // The bit-manipulation forms name the bit-number register first.
            if (in.format == 16) {
                v[0] = reg2;
                v[1] = reg1;
            }
            break;
        case 3:
        case 25: v[0] = reg1; break;
        case 4:
            if (in.row->match == 0x02E0 && reg2 == 0)  // MULH to r0 is reserved
                return false;
            v[0] = SignExtend(h1, 5);
            v[1] = reg2;
            break;
        case 5:
        case 7:
            v[0] = reg1;
            v[1] = reg2;
            break;
        case 8: {
            const uint32_t disp = ((h1 >> 11) & 0x1F) << 4 | ((h1 >> 4) & 7) << 1;
            v[0] = static_cast<int32_t>((in.address + SignExtend(disp, 9)) & ~1u);
            in.branchTarget = true;
            break;
        }
        case 9:
            if ((h1 & 0xFFE0) == 0x0620) {
                std::strcpy(in.mnemonic, "MOV");
                in.format = 5;
                v[0] = static_cast<int32_t>(uint32_t(in.half[2]) << 16 | h2);
                v[1] = reg1;
                in.extraHalves = 1;
                break;
            }
            if ((h1 & 0x07E0) == 0x06E0 && reg2 == 0)  // MULHI to r0 is reserved
                return false;
            // ADDI, MOVEA, SATSUBI and MULHI take a signed value, the logic immediates an unsigned one.
            switch (h1 & 0x07E0) {
                case 0x0600:
                case 0x0620:
                case 0x0660:
                case 0x06E0: v[0] = SignExtend(h2, 16); break;
                default: v[0] = h2; break;
            }
            v[1] = reg1;
            v[2] = reg2;
            break;
        case 10:
        case 15: {
            if (h2 & 1)  // the displacement is even; odd ones belong to LD.BU and PREPARE
                return false;
            const int32_t disp = SignExtend(uint32_t(h1 & 0x3F) << 16 | h2, 22);
            v[0] = static_cast<int32_t>((in.address + disp) & ~1u);
            v[1] = reg2;
            in.branchTarget = true;
            break;
        }
        case 11:
        case 16:
            // LD.BU and LD.HU to r0 are reserved (for LD.BU that space is PREPARE's).
            if (reg2 == 0 && in.row->mask2 != 0) return false;
            v[0] = SignExtend(h2, 16);
            if (in.row->group == 11 && (h1 & 0x07E0) == 0x0780) v[0] &= ~1;
            if (in.row->group == 16 && (h2 & 1)) {
                v[0] &= ~1;
                if (std::strcmp(in.mnemonic, "LD.H") == 0) in.mnemonic[3] = 'W';
            }
            v[1] = reg1;
            v[2] = reg2;
            break;
        case 12:
        case 17:
            v[0] = reg2;
            v[1] = SignExtend(h2, 16);
            if (in.row->group == 17 && (h2 & 1)) {
                v[1] &= ~1;
                in.mnemonic[3] = 'W';
            }
            v[2] = reg1;
            break;
        case 13:
            v[0] = (h1 >> 11) & 7;
            v[1] = SignExtend(h2, 16);
            v[2] = reg1;
            break;
        case 14:
            // The condition field has four bits; with bit 4 set the board
            // takes SETF and SASF for illegal instructions.
            if ((h2 != 0x0000 && h2 != 0x0200) || (h1 & 0x10) != 0) return false;
            DisConditionText(in.mnemonic, h1 & 0xF);
            v[0] = reg2;
            in.secondFlag = 1;
            break;
        case 18:
        case 20: {
            // SLD.BU and SLD.HU to r0 are JMP's encodings; the other short loads may load r0.
            const bool unsignedLoad = (h1 & 0x07E0) == 0x0060;
            if (reg2 == 0 && unsignedLoad) return false;
            v[0] = unsignedLoad ? (h1 & 0x0F) : (h1 & 0x7F);
            if (in.row->group == 20) v[0] <<= 1;
            v[1] = 30;
            v[2] = reg2;
            break;
        }
        case 19:
        case 21:
            v[0] = reg2;
            v[1] = h1 & 0x7F;
            if (in.row->group == 21) {
                if (h1 & 0x0100) v[1] &= ~1;
                v[1] <<= 1;
            }
            v[2] = 30;
            break;
        case 22:
            v[0] = h1 & 0x1F;
            v[1] = reg2;
            break;
        case 23:
            v[0] = h1 & 0x3F;
            in.callt = true;
            break;
        case 24:
            v[0] = (h1 >> 1) & 0x1F;
            v[1] = List12(h1, h2);
            v[2] = h2 & 0x1F;
            if (v[2] != 0) in.format = 13;
            in.secondFlag = 1;
            break;
        case 26:
            v[0] = reg2;
            v[1] = reg3;
            break;
        case 27:
            DisConditionText(in.mnemonic, (h2 >> 1) & 0xF);
            v[0] = reg1;
            v[1] = reg2;
            v[2] = reg3;
            break;
        case 28:
            DisConditionText(in.mnemonic, (h2 >> 1) & 0xF);
            v[0] = SignExtend(h1, 5);
            v[1] = reg2;
            v[2] = reg3;
            break;
        case 29:
            v[0] = reg1;
            v[1] = reg2;
            v[2] = reg3;
            break;
        case 30: {
            const uint32_t imm9 = (h1 & 0x1F) | uint32_t(h2 & 0x3C) << 3;
            // MUL's value is signed, MULU's unsigned.
            const bool isUnsigned = (h2 & 0x0002) != 0;
            v[0] = (h2 & 0x0020) && !isUnsigned ? SignExtend(imm9, 9) : int32_t(imm9);
            v[1] = reg2;
            v[2] = reg3;
            break;
        }
        case 31:
            v[0] = List12(h1, h2);
            v[1] = (h1 >> 1) & 0x1F;
            switch (h2 & 0x1F) {
                case 0x01: break;
                case 0x03: v[2] = 3; break;
                case 0x0B:
                    v[2] = SignExtend(in.half[2], 16);
                    in.extraHalves = 1;
                    break;
                case 0x13:
                    v[2] = static_cast<int32_t>(uint32_t(in.half[2]) << 16);
                    in.extraHalves = 1;
                    break;
                case 0x1B:
                    v[2] = static_cast<int32_t>(uint32_t(in.half[3]) << 16 | in.half[2]);
                    in.extraHalves = 2;
                    break;
                default: return false;
            }
            break;
        default: return false;
    }
    // Groups 24 to 31 are all two halfwords long.
    if (in.row->group >= 26) in.secondFlag = 1;
    return true;
}

bool SearchTable(DisInstruction& in, const OpcodeRow* rows) {
    for (const OpcodeRow* row = rows; row->mask != 0; ++row) {
        if ((in.half[0] & row->mask) != (row->match & row->mask)) continue;
        if (row->mask2 != 0 && (in.half[1] & row->mask2) != row->match2) continue;
        in.row = row;
        std::memcpy(in.mnemonic, row->mnemonic, sizeof row->mnemonic);
        in.mnemonic[sizeof row->mnemonic] = 0;
        in.format = row->format;
        in.flow = row->flow;
        in.secondFlag = row->match2;
        in.extraHalves = 0;
        in.branchTarget = false;
        in.callt = false;
        in.value[0] = in.value[1] = in.value[2] = 0;
        if (Decode(in)) return true;
    }
    return false;
}

}  // namespace

bool DisMatchOpcode() {
    DisInstruction& in = g_disInstruction;
    if (SearchTable(in, g_v850eOpcodes) || SearchTable(in, g_v850Opcodes)) return true;
    in.row = nullptr;
    in.secondFlag = 0;
    in.extraHalves = 0;
    return false;
}

bool DisDecode(const uint16_t half[4], uint32_t address, DisInstruction& out) {
    const DisInstruction kept = g_disInstruction;
    DisInstruction& in = g_disInstruction;
    std::memcpy(in.half, half, sizeof in.half);
    in.address = address;
    const bool found = DisMatchOpcode();
    out = in;
    g_disInstruction = kept;
    return found;
}

int32_t DisSignExtend5(uint32_t halfword) { return SignExtend(halfword, 5); }
