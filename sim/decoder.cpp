/*
 * Turns the halfwords at one address into a single Decoded record whose immediates are already
 * extended and scaled, so that the CPU can use them as they are. Decode splits h1 into a 6-bit
 * opcode and two register fields, builds most of the longer formats itself and passes the rest to
 * DecodeShort, DecodePrepare or DecodeExtended. No state is kept, which lets a record be cached
 * until its bytes change. Encodings that are turned down come back as kIllegalInstruction.
 */
#include "sim/decoder.h"

#include "sim/cpu.h"

namespace v850sim {
namespace {

// The DISPOSE/PREPARE register list as a mask over r20-r31.
uint32_t RegisterList(uint32_t h1, uint32_t h2) {
    // Entry i is the register that bit i + 5 of h2 selects, and the order is not regular: 0x0020
    // gives r31, 0x8000 gives r24. r30 has its bit in h1 instead.
    static constexpr uint8_t kH2Bits[11] = {31, 29, 28, 23, 22, 21, 20, 27, 26, 25, 24};
    uint32_t mask = (h1 & 1) ? 1u << 30 : 0;
    for (unsigned i = 0; i < 11; ++i)
        if (h2 & (0x20u << i)) mask |= 1u << kH2Bits[i];
    return mask;
}

// The CPU steps by a length fixed in each operation's own code and reads this one only for
// kPrepare, so the two must agree. Fields c and imm2 are left for the caller to fill in.
Decoded Make(Op op, unsigned a, unsigned b, uint32_t imm = 0, unsigned length = 2) {
    Decoded d;
    d.op = op;
    d.a = uint8_t(a);
    d.b = uint8_t(b);
    d.imm = imm;
    d.length = uint8_t(length);
    return d;
}

// Must differ from kUndecoded, which sends the CPU back to decode and would make it loop on the
// same bytes.
constexpr Decoded kIllegalInstruction{Op::kIllegal};

// Format I to IV: the 16-bit instructions (op below 48).
Decoded DecodeShort(uint32_t h1, unsigned op, unsigned r1, unsigned r2) {
    switch (op) {
        case 0:
            if (r2 != 0) return Make(Op::kMov, r1, r2);
            return r1 == 0 ? Make(Op::kNop, 0, 0) : kIllegalInstruction;
        case 1: return Make(Op::kNot, r1, r2);
        case 2:
            if (r2 == 0) return Make(Op::kSwitch, r1, 0);
            // 0xF840 splits into op 2, r1 0 and r2 31, so the trap lies among the divisions by r0,
            // and the others of that group are illegal.
            if (r1 == 0) return h1 == kDebugTrapHalfword ? Make(Op::kDebugTrap, 0, 0) : kIllegalInstruction;
            return Make(Op::kDivh16, r1, r2);
        case 3:
            if (r2 == 0) return Make(Op::kJmp, r1, 0);
            if (h1 & 0x10) return Make(Op::kSldHu, 0, r2, (h1 & 15) << 1);
            return Make(Op::kSldBu, 0, r2, h1 & 15);
        // In cases 4 to 7 a zero r2 selects a one-operand extension, which the CPU reads and
        // writes through a.
        case 4: return r2 == 0 ? Make(Op::kZxb, r1, 0) : Make(Op::kSatsubr, r1, r2);
        case 5: return r2 == 0 ? Make(Op::kSxb, r1, 0) : Make(Op::kSatsub, r1, r2);
        case 6: return r2 == 0 ? Make(Op::kZxh, r1, 0) : Make(Op::kSatadd, r1, r2);
        case 7: return r2 == 0 ? Make(Op::kSxh, r1, 0) : Make(Op::kMulh, r1, r2);
        case 8: return Make(Op::kOr, r1, r2);
        case 9: return Make(Op::kXor, r1, r2);
        case 10: return Make(Op::kAnd, r1, r2);
        case 11: return Make(Op::kTst, r1, r2);
        case 12: return Make(Op::kSubr, r1, r2);
        case 13: return Make(Op::kSub, r1, r2);
        case 14: return Make(Op::kAdd, r1, r2);
        case 15: return Make(Op::kCmp, r1, r2);
        case 16:
        case 17:
            // Ops 16 and 17 differ in bit 5 of h1, here the top bit of a 6-bit table index. Index
            // 33 becomes byte offset 66, as entries are halfwords.
            if (r2 == 0) return Make(Op::kCallt, 0, 0, (h1 & 0x3F) << 1);
            return Make(op == 16 ? Op::kMovImm : Op::kSataddImm, 0, r2, Sext(r1, 5));
        case 18: return Make(Op::kAddImm, 0, r2, Sext(r1, 5));
        case 19: return Make(Op::kCmpImm, 0, r2, Sext(r1, 5));
        case 20: return Make(Op::kShrImm, 0, r2, r1);
        case 21: return Make(Op::kSarImm, 0, r2, r1);
        case 22: return Make(Op::kShlImm, 0, r2, r1);
        case 23: return r2 == 0 ? kIllegalInstruction : Make(Op::kMulhImm, 0, r2, Sext(r1, 5));
        default: break;
    }
    // From here on the 7-bit displacement runs into the low two opcode bits, so four op values
    // share each form.
    if (op < 28) return Make(Op::kSldB, 0, r2, h1 & 0x7F);
    if (op < 32) return Make(Op::kSstB, 0, r2, h1 & 0x7F);
    if (op < 36) return Make(Op::kSldH, 0, r2, (h1 & 0x7F) << 1);
    if (op < 40) return Make(Op::kSstH, 0, r2, (h1 & 0x7F) << 1);
    // Bit 0 tells store from load, and the other six bits count words, for offsets from 0 to 252.
    if (op < 44) return Make((h1 & 1) ? Op::kSstW : Op::kSldW, 0, r2, (h1 & 0x7E) << 1);
    // Bcond disp9
    const unsigned cond = h1 & 15;
    // The displacement is in two pieces: h1 bits 4-6 give its bits 1-3 and h1 bits 11-15 its bits
    // 4-8. 0xFDF5 gives 0x00E | 0x1F0 = 0x1FE, which is -2. Condition 5 always holds, so it gets
    // an operation that never looks at the flags.
    Decoded d = Make(cond == 5 ? Op::kBr : Op::kBcond, 0, 0, Sext(((h1 >> 3) & 0x0E) | ((h1 >> 7) & 0x1F0), 9));
    d.c = uint8_t(cond);
    return d;
}

// PREPARE list12, imm5 [, sp/imm]: imm the list, a the frame size, c the
// form of its last operand, imm2 the value it gives ep.
Decoded DecodePrepare(uint32_t h1, uint32_t h2, uint32_t h3, uint32_t h4) {
    Decoded d = Make(Op::kPrepare, ((h1 >> 1) & 0x1F) << 2, 0, RegisterList(h1, h2), 4);
    d.c = uint8_t(h2 & 0x1F);
    switch (d.c) {
        case 0x01:
        case 0x03: break;
        case 0x0B:
            d.imm2 = Sext(h3, 16);
            d.length = 6;
            break;
        case 0x13:
            d.imm2 = h3 << 16;
            d.length = 6;
            break;
        case 0x1B:
            d.imm2 = h3 | (h4 << 16);
            d.length = 8;
            break;
        // The CPU loads ep from imm2 for every form except 1 and 3, so an unknown form has to be
        // stopped here.
        default: return kIllegalInstruction;
    }
    return d;
}

// For the 4-byte forms with a third field. It goes into c, which is not always a register: SETF
// and SASF put their condition there, and the bit operations their kind.
Decoded Make3(Op op, unsigned r1, unsigned r2, unsigned r3, uint32_t imm = 0) {
    Decoded d = Make(op, r1, r2, imm, 4);
    d.c = uint8_t(r3);
    return d;
}

// Format IX to XII: the extended instructions (op 63, bit 0 of h2 clear).
Decoded DecodeExtended(uint32_t h1, uint32_t h2, unsigned r1, unsigned r2) {
    const unsigned sub = h2 & 0x7FF;
    const unsigned r3 = h2 >> 11;
    if (sub == 0x000)  // SETF
        return h2 != 0 || (h1 & 0x10) ? kIllegalInstruction : Make3(Op::kSetf, 0, r2, h1 & 15);
    if (sub == 0x200)  // SASF
        return h2 != 0x200 || (h1 & 0x10) ? kIllegalInstruction : Make3(Op::kSasf, 0, r2, h1 & 15);
    // The mask leaves out bits 1-5 because they are operands: bit 1 picks unsigned, bits 2-5 are
    // the upper part of the immediate. With all nine immediate bits set, MULU gets 511 and MUL
    // gets -1.
    if ((sub & 0x7C1) == 0x240) {  // MUL / MULU imm9, reg2, reg3
        const uint32_t imm = r1 | ((h2 & 0x3C) << 3);
        return (sub & 2) ? Make3(Op::kMuluImm, 0, r2, r3, imm) : Make3(Op::kMulImm, 0, r2, r3, Sext(imm, 9));
    }
    if ((sub & 0x7E1) == 0x320 || (sub & 0x7E1) == 0x300) {  // CMOV cond, reg1 or imm5, reg2, reg3
        Decoded d = (sub & 0x20) ? Make3(Op::kCmov, r1, r2, r3) : Make3(Op::kCmovImm, 0, r2, r3, Sext(r1, 5));
        // The condition goes into imm2 because a, b, c and imm may already hold the operands.
        d.imm2 = (h2 >> 1) & 15;
        return d;
    }
    // Below 0x200 no operation has a third register, so those bits must be zero. The later cases
    // do use r3.
    if (r3 != 0 && sub < 0x200) return kIllegalInstruction;
    const bool plain = h1 == 0x07E0;  // the forms without operands
    switch (sub) {
        case 0x020: return Make3(Op::kLdsr, r1, r2, 0);
        case 0x040: return Make3(Op::kStsr, r1, r2, 0);
        case 0x080: return Make3(Op::kShr, r1, r2, 0);
        case 0x0A0: return Make3(Op::kSar, r1, r2, 0);
        case 0x0C0: return Make3(Op::kShl, r1, r2, 0);
        case 0x0E0:
        case 0x0E2:
        case 0x0E4:
        case 0x0E6: return Make3(Op::kBitReg, r1, r2, (sub - 0x0E0) >> 1);
        case 0x100: return r2 != 0 ? kIllegalInstruction : Make3(Op::kTrap, r1, 0, 0);
        case 0x120: return plain ? Make3(Op::kHalt, 0, 0, 0) : kIllegalInstruction;
        case 0x140: return plain ? Make3(Op::kReti, 0, 0, 0) : kIllegalInstruction;
        case 0x144: return plain ? Make3(Op::kCtret, 0, 0, 0) : kIllegalInstruction;
        case 0x146: return plain ? Make3(Op::kDbret, 0, 0, 0) : kIllegalInstruction;
        // DI and EI share this code and are told apart by h1 alone, where EI has 16 in the r2
        // field.
        case 0x160:
            if (plain) return Make3(Op::kDi, 0, 0, 0);
            return h1 == 0x87E0 ? Make3(Op::kEi, 0, 0, 0) : kIllegalInstruction;
        case 0x220: return Make3(Op::kMul, r1, r2, r3);
        case 0x222: return Make3(Op::kMulu, r1, r2, r3);
        case 0x280:
        case 0x282:
        case 0x2C0:
        // All four divisions share one operation; sub travels in imm so that the CPU can tell
        // width and signedness.
        case 0x2C2: return Make3(Op::kDivide, r1, r2, r3, sub);
        case 0x340:
        case 0x342:
        case 0x344:
            if (r1 != 0) return kIllegalInstruction;
            return Make3(sub == 0x340 ? Op::kBsw : sub == 0x342 ? Op::kBsh : Op::kHsw, 0, r2, r3);
        default: return kIllegalInstruction;
    }
}

}  // namespace

// Each argument must fit in 16 bits, since r2 is taken from the top of h1 without a mask. The
// caller passes four halfwords whatever the length; those past the instruction's end are ignored.
Decoded Decode(uint32_t h1, uint32_t h2, uint32_t h3, uint32_t h4) {
    const unsigned op = (h1 >> 5) & 0x3F;
    const unsigned r1 = h1 & 31;
    const unsigned r2 = h1 >> 11;
    if (op < 48) return DecodeShort(h1, op, r1, r2);
    switch (op) {
        case 48: return Make(Op::kAddi, r1, r2, Sext(h2, 16), 4);
        case 49:
            if (r2 == 0) return Make(Op::kMovImm32, r1, 0, h2 | (h3 << 16), 6);
            return Make(Op::kMovea, r1, r2, Sext(h2, 16), 4);
        case 50:
        case 51:
            // Bit 5 of h1 is both the lowest opcode bit and the top bit of the frame size, so ops
            // 50 and 51 both lead here. Op 51 with h1 bits 1-4 clear means 16 words, or 64 bytes.
            if (r2 == 0) {  // DISPOSE imm5, list12 [, reg]: a the frame size, c the jump register
                Decoded d = Make(Op::kDispose, ((h1 >> 1) & 0x1F) << 2, 0, RegisterList(h1, h2), 4);
                d.c = uint8_t(h2 & 0x1F);
                return d;
            }
            return op == 50 ? Make(Op::kMovhi, r1, r2, h2 << 16, 4) : Make(Op::kSatsubi, r1, r2, Sext(h2, 16), 4);
        case 52: return Make(Op::kOri, r1, r2, h2, 4);
        case 53: return Make(Op::kXori, r1, r2, h2, 4);
        case 54: return Make(Op::kAndi, r1, r2, h2, 4);
        case 55: return r2 == 0 ? kIllegalInstruction : Make(Op::kMulhi, r1, r2, Sext(h2, 16), 4);
        case 56: return Make(Op::kLdB, r1, r2, Sext(h2, 16), 4);
        case 57:
            // Bit 0 of h2 selects the word form and is not part of the displacement: 0x0009 loads
            // a word at offset 8.
            return (h2 & 1) ? Make(Op::kLdW, r1, r2, Sext(h2 & ~1u, 16), 4) : Make(Op::kLdH, r1, r2, Sext(h2, 16), 4);
        case 58: return Make(Op::kStB, r1, r2, Sext(h2, 16), 4);
        case 59:
            return (h2 & 1) ? Make(Op::kStW, r1, r2, Sext(h2 & ~1u, 16), 4) : Make(Op::kStH, r1, r2, Sext(h2, 16), 4);
        case 60:
        case 61:
            // These tests depend on their order: an even h2 is a jump whatever r2 is, and PREPARE
            // is what remains once r2 is zero.
            if ((h2 & 1) == 0) return Make(Op::kJarl, 0, r2, Sext(((h1 & 0x3F) << 16) | h2, 22), 4);
            // With bit 0 of h2 used as the selector, the lowest displacement bit comes from bit 5
            // of h1: op 61 with h2 0x0005 gives offset 5.
            if (r2 != 0) return Make(Op::kLdBu, r1, r2, Sext((h2 & ~1u) | ((h1 >> 5) & 1), 16), 4);
            return DecodePrepare(h1, h2, h3, h4);
        case 62: {  // SET1 / NOT1 / CLR1 / TST1 bit#3, disp16[reg1]: b the bit, c which
            Decoded d = Make(Op::kBitImm, r1, (h1 >> 11) & 7, Sext(h2, 16), 4);
            d.c = uint8_t(h1 >> 14);
            return d;
        }
        default:
            if (h2 & 1) return r2 == 0 ? kIllegalInstruction : Make(Op::kLdHu, r1, r2, Sext(h2 & ~1u, 16), 4);
            return DecodeExtended(h1, h2, r1, r2);
    }
}

}  // namespace v850sim
