// The instruction groups, each with its decoder and its encoder side by side,
// and the table that finds them by group. reg1 is bits 0-4 of the first
// halfword, reg2 bits 11-15, reg3 bits 11-15 of the second; a decoder puts the
// operand values in format order, an encoder takes them as written (X, Y, Z).
#include <cstring>

#include "codec/group_codec.h"

namespace {

using R = EncodeResult;

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

uint16_t U16(int32_t value) { return static_cast<uint16_t>(value); }

int32_t Reg1(const DisInstruction& in) { return in.half[0] & 0x1F; }
int32_t Reg2(const DisInstruction& in) { return in.half[0] >> 11; }
int32_t Reg3(const DisInstruction& in) { return in.half[1] >> 11; }

// A branch or jump displacement from the decode address; false when out of range.
bool Displacement(int32_t target, int32_t low, int32_t high, int32_t& d) {
    d = static_cast<int32_t>(static_cast<uint32_t>(target) - g_disInstruction.address);
    return InRange(d, low, high);
}

// Operations without operands: NOP, DI, EI, HALT, RETI, CTRET, DBRET, DBTRAP.

bool DecodeNothing(DisInstruction&) { return true; }
R EncodeNothing(const AsmEncoding&) { return R::kEncoded; }

// Register pairs: reg1, reg2; the bit operations on a register name the
// bit-number register first and the address register second, the other way
// round in the encoding.

bool DecodeRegisterPair(DisInstruction& in) {
    const int32_t reg1 = Reg1(in), reg2 = Reg2(in);
    // The architecture reserves MOV to r0 from another register and DIVH by r0.
    if ((in.row->match == 0x0000 && reg2 == 0 && reg1 != 0) || (in.row->match == 0x0040 && reg1 == 0)) return false;
    const bool bitRegisterFirst = in.format == OpFormat::kRegisterBracket;
    in.value[0] = bitRegisterFirst ? reg2 : reg1;
    in.value[1] = bitRegisterFirst ? reg1 : reg2;
    return true;
}

R EncodeRegisterPair(const AsmEncoding& e) {
    const int32_t X = e.v[0], Y = e.v[1];
    g_disInstruction.half[0] |= e.format == OpFormat::kRegisterBracket ? U16(Y | X << 11) : U16(X | Y << 11);
    return R::kEncoded;
}

// One register in reg1: JMP [reg1], SWITCH, SXB, SXH, ZXB, ZXH.

bool DecodeReg1(DisInstruction& in) {
    in.value[0] = Reg1(in);
    return true;
}

R EncodeReg1(const AsmEncoding& e) {
    g_disInstruction.half[0] |= U16(e.v[0]);
    return R::kEncoded;
}

// imm5, reg2: MOV, ADD, CMP, MULH, SATADD. MOV of a wider value is
// written as MOVEA value, r0, reg or as the 32-bit MOV.

bool DecodeImmediate5(DisInstruction& in) {
    if (in.row->match == 0x02E0 && Reg2(in) == 0) return false;  // MULH to r0 is reserved
    in.value[0] = OpSignExtend(in.half[0], 5);
    in.value[1] = Reg2(in);
    return true;
}

R EncodeMovWide(int32_t value, int32_t reg) {
    DisInstruction& in = g_disInstruction;
    in.secondFlag = 1;
    if (InRange(value, -0x8000, 0x7FFF)) {
        in.half[0] = U16(reg << 11 | 0x0620);  // MOVEA value, r0, reg
        in.half[1] = U16(value);
        return R::kEncoded;
    }
    in.half[0] = U16(0x0620 | reg);  // MOV imm32, reg
    in.half[1] = U16(value);
    in.half[2] = U16(static_cast<int32_t>(static_cast<uint32_t>(value) >> 16));
    in.extraHalves = 1;
    return R::kEncoded;
}

R EncodeImmediate5(const AsmEncoding& e) {
    const int32_t X = e.v[0], Y = e.v[1];
    if (InRange(X, -16, 15)) {
        g_disInstruction.half[0] |= U16((X & 0x1F) | Y << 11);
        return R::kEncoded;
    }
    return e.row->match == 0x0200 ? EncodeMovWide(X, Y) : R::kLineError;
}

// TRAP vector (the second operand slot holds reg2, which is 0).

bool DecodeTrap(DisInstruction& in) {
    in.value[0] = Reg1(in);
    in.value[1] = Reg2(in);
    return true;
}

R EncodeTrap(const AsmEncoding& e) {
    if (!InRange(e.v[0], 0, 31)) return R::kLineError;
    g_disInstruction.half[0] |= U16(e.v[0]);
    return R::kEncoded;
}

// LDSR, STSR: the first operand is reg1's field, the second reg2's; the
// format says which of them numbers the system register.

bool DecodeSystemRegister(DisInstruction& in) {
    in.value[0] = Reg1(in);
    in.value[1] = Reg2(in);
    return true;
}

R EncodeSystemRegister(const AsmEncoding& e) {
    g_disInstruction.half[0] |= U16(e.v[0] | e.v[1] << 11);
    return R::kEncoded;
}

// Bcond disp9: bits 15-11 are displacement bits 8-4, bits 6-4 bits 3-1.

bool DecodeBranchCondition(DisInstruction& in) {
    const uint32_t h1 = in.half[0];
    const uint32_t disp = ((h1 >> 11) & 0x1F) << 4 | ((h1 >> 4) & 7) << 1;
    in.value[0] = static_cast<int32_t>((in.address + OpSignExtend(disp, 9)) & ~1u);
    in.branchTarget = true;
    return true;
}

R EncodeBranchCondition(const AsmEncoding& e) {
    int32_t d = 0;
    if (!Displacement(e.v[0], -256, 255, d)) return R::kLineError;
    g_disInstruction.half[0] |= U16(((d << 3) & 0x0070) | ((d << 7) & 0xF800));
    return R::kEncoded;
}

// imm16, reg1, reg2: MOVEA, ADDI, ORI, ANDI, XORI, MOVHI, MULHI,
// SATSUBI; MOVEA's encoding with reg2 r0 is the 32-bit MOV.

// ADDI, MOVEA, SATSUBI and MULHI take a signed value, the logic immediates and MOVHI an unsigned one.
bool SignedImmediate16(uint16_t first) {
    switch (first & 0x07E0) {
        case 0x0600:
        case 0x0620:
        case 0x0660:
        case 0x06E0: return true;
        default: return false;
    }
}

bool DecodeImmediate16(DisInstruction& in) {
    const uint16_t h1 = in.half[0], h2 = in.half[1];
    if ((h1 & 0xFFE0) == 0x0620) {
        std::strcpy(in.mnemonic, "MOV");
        in.format = OpFormat::kValueRegister;
        in.value[0] = static_cast<int32_t>(uint32_t(in.half[2]) << 16 | h2);
        in.value[1] = Reg1(in);
        in.extraHalves = 1;
        return true;
    }
    if ((h1 & 0x07E0) == 0x06E0 && Reg2(in) == 0) return false;  // MULHI to r0 is reserved
    in.value[0] = SignedImmediate16(h1) ? OpSignExtend(h2, 16) : int32_t(h2);
    in.value[1] = Reg1(in);
    in.value[2] = Reg2(in);
    return true;
}

R EncodeImmediate16(const AsmEncoding& e) {
    const int32_t X = e.v[0];
    if (SignedImmediate16(e.row->match) ? !InRange(X, -0x8000, 0x7FFF) : !InRange(X, 0, 0xFFFF)) return R::kLineError;
    g_disInstruction.half[1] = U16(X);
    g_disInstruction.half[0] |= U16(e.v[1] | e.v[2] << 11);
    return R::kEncoded;
}

// JARL disp22, reg2 and JR disp22 (JARL with reg2 r0).

bool DecodeJump22(DisInstruction& in) {
    const uint16_t h2 = in.half[1];
    if (h2 & 1) return false;  // the displacement is even; odd ones belong to LD.BU and PREPARE
    const int32_t disp = OpSignExtend(uint32_t(in.half[0] & 0x3F) << 16 | h2, 22);
    in.value[0] = static_cast<int32_t>((in.address + disp) & ~1u);
    in.value[1] = Reg2(in);
    in.branchTarget = true;
    return true;
}

R EncodeJump22(const AsmEncoding& e) {
    int32_t d = 0;
    if (!Displacement(e.v[0], -0x200000, 0x1FFFFF, d)) return R::kLineError;
    d &= 0x3FFFFE;
    const int32_t reg = e.row->group == OpGroup::kJumpAndLink ? e.v[1] : 0;
    g_disInstruction.half[0] |= U16(d >> 16 | reg << 11);
    g_disInstruction.half[1] = U16(d);
    return R::kEncoded;
}

// Loads disp16[reg1], reg2. The halfword and word forms keep bit 0 of
// the displacement for the 'W' flag (LD.H with it is LD.W); LD.BU keeps its
// displacement's bit 0 in bit 5 of the first halfword.

// The 16-bit load/store displacement; the halfword and word forms must be even.
R LoadStoreDisplacement(const AsmEncoding& e, int32_t disp, bool evenOnly) {
    if (!InRange(disp, -0x8000, 0x7FFF)) return R::kLineError;
    if (evenOnly && (disp & 1)) return R::kLineError;
    DisInstruction& in = g_disInstruction;
    in.half[1] |= U16(disp);
    if (e.mnemonic[3] == 'w' && evenOnly) in.half[1] |= 1;
    return R::kEncoded;
}

bool DecodeLoad(DisInstruction& in) {
    const uint16_t h1 = in.half[0], h2 = in.half[1];
    // LD.BU and LD.HU to r0 are reserved (for LD.BU that space is PREPARE's).
    if (Reg2(in) == 0 && in.row->mask2 != 0) return false;
    int32_t& disp = in.value[0];
    disp = OpSignExtend(h2, 16);
    if (in.row->group == OpGroup::kLoadByte && (h1 & 0x07E0) == 0x0780) disp &= ~1;
    if (in.row->group == OpGroup::kLoadHalf && (h2 & 1)) {
        disp &= ~1;
        if (std::strcmp(in.mnemonic, "LD.H") == 0) in.mnemonic[3] = 'W';
    }
    in.value[1] = Reg1(in);
    in.value[2] = Reg2(in);
    return true;
}

R EncodeLoadByte(const AsmEncoding& e) {
    const int32_t X = e.v[0], Y = e.v[1], Z = e.v[2];
    if (!InRange(X, -0x8000, 0x7FFF)) return R::kLineError;
    DisInstruction& in = g_disInstruction;
    if ((e.row->match & 0x07C0) == 0x0780 && (X & 1)) in.half[0] |= 0x0020;  // LD.BU's displacement bit 0
    in.half[0] |= U16(Z << 11 | Y);
    in.half[1] |= U16(X);
    return R::kEncoded;
}

R EncodeLoadHalf(const AsmEncoding& e) {
    g_disInstruction.half[0] |= U16(e.v[2] << 11 | e.v[1]);
    return LoadStoreDisplacement(e, e.v[0], true);
}

// Stores reg2, disp16[reg1], with the 'W' flag as for loads.

bool DecodeStore(DisInstruction& in) {
    in.value[0] = Reg2(in);
    in.value[1] = OpSignExtend(in.half[1], 16);
    if (in.row->group == OpGroup::kStoreHalf && (in.half[1] & 1)) {
        in.value[1] &= ~1;
        in.mnemonic[3] = 'W';
    }
    in.value[2] = Reg1(in);
    return true;
}

R EncodeStoreByte(const AsmEncoding& e) {
    g_disInstruction.half[0] |= U16(e.v[0] << 11 | e.v[2]);
    return LoadStoreDisplacement(e, e.v[1], false);
}

R EncodeStoreHalf(const AsmEncoding& e) {
    g_disInstruction.half[0] |= U16(e.v[0] << 11 | e.v[2]);
    return LoadStoreDisplacement(e, e.v[1], true);
}

// SET1, CLR1, NOT1, TST1 bit, disp16[reg1]: the bit number in bits 11-13.

bool DecodeBitImmediate(DisInstruction& in) {
    in.value[0] = (in.half[0] >> 11) & 7;
    in.value[1] = OpSignExtend(in.half[1], 16);
    in.value[2] = Reg1(in);
    return true;
}

R EncodeBitImmediate(const AsmEncoding& e) {
    if (!InRange(e.v[0], 0, 7)) return R::kLineError;
    g_disInstruction.half[0] |= U16(e.v[0] << 11 | e.v[2]);
    return LoadStoreDisplacement(e, e.v[1], false);
}

// SETF, SASF cond, reg2: the condition is part of the mnemonic.

bool DecodeSetCondition(DisInstruction& in) {
    const uint16_t h1 = in.half[0], h2 = in.half[1];
    // The condition field has four bits; with bit 4 set the board takes
    // SETF and SASF for illegal instructions.
    if ((h2 != 0x0000 && h2 != 0x0200) || (h1 & 0x10) != 0) return false;
    DisConditionText(in.mnemonic, h1 & 0xF);
    in.value[0] = Reg2(in);
    in.secondFlag = 1;
    return true;
}

R EncodeSetCondition(const AsmEncoding& e) {
    g_disInstruction.half[0] |= U16(e.v[0] << 11 | e.condition);
    g_disInstruction.secondFlag = 1;
    return R::kEncoded;
}

// Short loads and stores through ep (r30): the displacement in bits 0-6
// (bits 0-3 for SLD.BU and SLD.HU), in halfword units for the halfword and
// word forms.

bool UnsignedShortLoad(uint16_t first) { return (first & 0x07E0) == 0x0060; }

bool ShortHalfwordUnits(OpGroup group) { return group == OpGroup::kShortLoadHalf || group == OpGroup::kShortStoreHalf; }

// The base must be r30 and the displacement fit the row's field, else the row is passed over.
R ShortDisplacement(const AsmEncoding& e, int32_t disp, int32_t base, uint16_t& field) {
    const uint16_t match = e.row->match;
    if (ShortHalfwordUnits(e.row->group)) {
        const int32_t unit = (match & 0x0100) ? 4 : 2;
        if (disp % unit != 0) return R::kLineError;
        disp /= 2;
    }
    if (base != 30 || !InRange(disp, 0, UnsignedShortLoad(match) ? 15 : 127)) return R::kRejectRow;
    field = U16(disp);
    return R::kEncoded;
}

bool DecodeShortLoad(DisInstruction& in) {
    const uint16_t h1 = in.half[0];
    // SLD.BU and SLD.HU to r0 are JMP's encodings; the other short loads may load r0.
    const bool unsignedLoad = UnsignedShortLoad(h1);
    if (Reg2(in) == 0 && unsignedLoad) return false;
    in.value[0] = unsignedLoad ? (h1 & 0x0F) : (h1 & 0x7F);
    if (ShortHalfwordUnits(in.row->group)) in.value[0] <<= 1;
    in.value[1] = 30;
    in.value[2] = Reg2(in);
    return true;
}

R EncodeShortLoad(const AsmEncoding& e) {
    uint16_t field = 0;
    if (const R result = ShortDisplacement(e, e.v[0], e.v[1], field); result != R::kEncoded) return result;
    g_disInstruction.half[0] |= U16(e.v[2] << 11 | field);
    return R::kEncoded;
}

bool DecodeShortStore(DisInstruction& in) {
    const uint16_t h1 = in.half[0];
    in.value[0] = Reg2(in);
    in.value[1] = h1 & 0x7F;
    if (ShortHalfwordUnits(in.row->group)) {
        if (h1 & 0x0100) in.value[1] &= ~1;
        in.value[1] <<= 1;
    }
    in.value[2] = 30;
    return true;
}

R EncodeShortStore(const AsmEncoding& e) {
    uint16_t field = 0;
    if (const R result = ShortDisplacement(e, e.v[1], e.v[2], field); result != R::kEncoded) return result;
    g_disInstruction.half[0] |= U16(e.v[0] << 11 | field);
    return R::kEncoded;
}

// SHL, SHR, SAR imm5, reg2: the count unsigned.

bool DecodeShiftImmediate(DisInstruction& in) {
    in.value[0] = in.half[0] & 0x1F;
    in.value[1] = Reg2(in);
    return true;
}

R EncodeShiftImmediate(const AsmEncoding& e) {
    if (!InRange(e.v[0], 0, 31)) return R::kLineError;
    g_disInstruction.half[0] |= U16(e.v[0] | e.v[1] << 11);
    return R::kEncoded;
}

// CALLT imm6: the text shows where the table sends it.

bool DecodeTableCall(DisInstruction& in) {
    in.value[0] = in.half[0] & 0x3F;
    in.callt = true;
    return true;
}

R EncodeTableCall(const AsmEncoding& e) {
    if (!InRange(e.v[0], 0, 63)) return R::kLineError;
    g_disInstruction.half[0] |= U16(e.v[0]);
    return R::kEncoded;
}

// PREPARE and DISPOSE: imm5 in bits 1-5 of the first halfword and the
// 12-bit register list, bits 0-10 in the second halfword from bit 5, bit 11
// in bit 0 of the first.

int32_t List12(uint16_t first, uint16_t second) { return ((second >> 5) & 0x07FF) | ((first & 1) << 11); }

void PutList(DisInstruction& in, int32_t list) {
    in.half[0] = static_cast<uint16_t>((in.half[0] & ~1u) | ((list >> 11) & 1));
    in.half[1] |= U16((list << 5) & 0xFFE0);
}

// DISPOSE imm5, list[, [reg]]: a jump register in bits 0-4 of the second halfword.
bool DecodeDispose(DisInstruction& in) {
    in.value[0] = (in.half[0] >> 1) & 0x1F;
    in.value[1] = List12(in.half[0], in.half[1]);
    in.value[2] = in.half[1] & 0x1F;
    if (in.value[2] != 0) in.format = OpFormat::kValueValueRegister;
    in.secondFlag = 1;
    return true;
}

R EncodeDispose(const AsmEncoding& e) {
    const int32_t X = e.v[0], Y = e.v[1], Z = e.v[2];
    if (!InRange(X, 0, 31) || !InRange(Y, 0, 4095)) return R::kLineError;
    DisInstruction& in = g_disInstruction;
    in.half[0] |= U16((X << 1) & 0x3E);
    PutList(in, Y);
    if (e.format == OpFormat::kValueValueRegister) in.half[1] |= U16(Z & 0x1F);
    in.secondFlag = 1;
    return R::kEncoded;
}

// PREPARE list, imm5[, value]: bits 0-4 of the second halfword say what
// follows: nothing (01), sp (03), a signed halfword (0B), a high halfword
// (13) or a word (1B).
bool DecodePrepare(DisInstruction& in) {
    in.value[0] = List12(in.half[0], in.half[1]);
    in.value[1] = (in.half[0] >> 1) & 0x1F;
    switch (in.half[1] & 0x1F) {
        case 0x01: break;
        case 0x03: in.value[2] = 3; break;
        case 0x0B:
            in.value[2] = OpSignExtend(in.half[2], 16);
            in.extraHalves = 1;
            break;
        case 0x13:
            in.value[2] = static_cast<int32_t>(uint32_t(in.half[2]) << 16);
            in.extraHalves = 1;
            break;
        case 0x1B:
            in.value[2] = static_cast<int32_t>(uint32_t(in.half[3]) << 16 | in.half[2]);
            in.extraHalves = 2;
            break;
        default: return false;
    }
    in.secondFlag = 1;
    return true;
}

R EncodePrepare(const AsmEncoding& e) {
    const int32_t X = e.v[0], Y = e.v[1], Z = e.v[2];
    if (!InRange(X, 0, 4095) || !InRange(Y, 0, 31)) return R::kLineError;
    DisInstruction& in = g_disInstruction;
    in.half[0] |= U16((Y << 1) & 0x3E);
    PutList(in, X);
    if (e.format == OpFormat::kValueValueRegister && Z != 3) return R::kLineError;
    if (e.format == OpFormat::kThreeValues) {
        if (InRange(Z, -0x8000, 0x7FFF)) {
            in.half[2] = U16(Z);
            in.extraHalves = 1;
            in.half[1] |= 0x08;
        } else if ((Z & 0xFFFF) == 0) {
            in.half[2] = U16(static_cast<int32_t>(static_cast<uint32_t>(Z) >> 16));
            in.extraHalves = 1;
            in.half[1] |= 0x10;
        } else {
            in.half[2] = U16(Z);
            in.half[3] = U16(static_cast<int32_t>(static_cast<uint32_t>(Z) >> 16));
            in.extraHalves = 2;
            in.half[1] |= 0x18;
        }
    }
    return R::kEncoded;
}

// BSH, BSW, HSW reg2, reg3.

bool DecodeByteSwap(DisInstruction& in) {
    in.value[0] = Reg2(in);
    in.value[1] = Reg3(in);
    in.secondFlag = 1;
    return true;
}

R EncodeByteSwap(const AsmEncoding& e) {
    g_disInstruction.half[0] |= U16(e.v[0] << 11);
    g_disInstruction.half[1] |= U16(e.v[1] << 11);
    return R::kEncoded;
}

// CMOV cond, reg1 or imm5, reg2, reg3: the condition in bits 1-4 of the
// second halfword, part of the mnemonic.

bool DecodeMoveConditionRegister(DisInstruction& in) {
    DisConditionText(in.mnemonic, (in.half[1] >> 1) & 0xF);
    in.value[0] = Reg1(in);
    in.value[1] = Reg2(in);
    in.value[2] = Reg3(in);
    in.secondFlag = 1;
    return true;
}

R EncodeMoveCondition(const AsmEncoding& e) {
    const int32_t X = e.v[0], Y = e.v[1], Z = e.v[2];
    g_disInstruction.half[0] |= U16(Y << 11 | (X & 0x1F));
    g_disInstruction.half[1] |= U16(e.condition << 1 | Z << 11);
    return R::kEncoded;
}

bool DecodeMoveConditionImmediate(DisInstruction& in) {
    DisConditionText(in.mnemonic, (in.half[1] >> 1) & 0xF);
    in.value[0] = OpSignExtend(in.half[0], 5);
    in.value[1] = Reg2(in);
    in.value[2] = Reg3(in);
    in.secondFlag = 1;
    return true;
}

R EncodeMoveConditionImmediate(const AsmEncoding& e) {
    if (!InRange(e.v[0], -16, 15)) return R::kLineError;
    return EncodeMoveCondition(e);
}

// DIV, DIVH, DIVHU, DIVU, MUL, MULU reg1, reg2, reg3.

bool DecodeThreeRegisters(DisInstruction& in) {
    in.value[0] = Reg1(in);
    in.value[1] = Reg2(in);
    in.value[2] = Reg3(in);
    in.secondFlag = 1;
    return true;
}

R EncodeThreeRegisters(const AsmEncoding& e) {
    g_disInstruction.half[0] |= U16(e.v[1] << 11 | e.v[0]);
    g_disInstruction.half[1] |= U16(e.v[2] << 11);
    return R::kEncoded;
}

// MUL, MULU imm9, reg2, reg3: imm9 is bits 0-4 of the first halfword and
// bits 2-5 of the second; MUL's value is signed, MULU's unsigned.

bool MultiplyUnsigned(uint16_t second) { return (second & 0x0002) != 0; }

bool DecodeMultiplyImmediate9(DisInstruction& in) {
    const uint16_t h2 = in.half[1];
    const uint32_t imm9 = (in.half[0] & 0x1F) | uint32_t(h2 & 0x3C) << 3;
    in.value[0] = (h2 & 0x0020) && !MultiplyUnsigned(h2) ? OpSignExtend(imm9, 9) : int32_t(imm9);
    in.value[1] = Reg2(in);
    in.value[2] = Reg3(in);
    in.secondFlag = 1;
    return true;
}

R EncodeMultiplyImmediate9(const AsmEncoding& e) {
    const int32_t X = e.v[0], Y = e.v[1], Z = e.v[2];
    if (MultiplyUnsigned(e.row->match2) ? !InRange(X, 0, 511) : !InRange(X, -256, 255)) return R::kLineError;
    g_disInstruction.half[0] |= U16(Y << 11 | (X & 0x1F));
    g_disInstruction.half[1] |= U16(Z << 11 | ((X >> 3) & 0x3C));
    return R::kEncoded;
}

using G = OpGroup;

// In the order of OpGroup.
constexpr GroupCodec kCodecs[] = {
    {G::kNoOperands, DecodeNothing, EncodeNothing},
    {G::kRegisterPair, DecodeRegisterPair, EncodeRegisterPair},
    {G::kJumpRegister, DecodeReg1, EncodeReg1},
    {G::kImmediate5, DecodeImmediate5, EncodeImmediate5},
    {G::kTrap, DecodeTrap, EncodeTrap},
    {G::kSystemRegister, DecodeSystemRegister, EncodeSystemRegister},
    {G::kBranchCondition, DecodeBranchCondition, EncodeBranchCondition},
    {G::kImmediate16, DecodeImmediate16, EncodeImmediate16},
    {G::kJumpAndLink, DecodeJump22, EncodeJump22},
    {G::kLoadByte, DecodeLoad, EncodeLoadByte},
    {G::kStoreByte, DecodeStore, EncodeStoreByte},
    {G::kBitImmediate, DecodeBitImmediate, EncodeBitImmediate},
    {G::kSetCondition, DecodeSetCondition, EncodeSetCondition},
    {G::kJumpRelative, DecodeJump22, EncodeJump22},
    {G::kLoadHalf, DecodeLoad, EncodeLoadHalf},
    {G::kStoreHalf, DecodeStore, EncodeStoreHalf},
    {G::kShortLoadByte, DecodeShortLoad, EncodeShortLoad},
    {G::kShortStoreByte, DecodeShortStore, EncodeShortStore},
    {G::kShortLoadHalf, DecodeShortLoad, EncodeShortLoad},
    {G::kShortStoreHalf, DecodeShortStore, EncodeShortStore},
    {G::kShiftImmediate, DecodeShiftImmediate, EncodeShiftImmediate},
    {G::kTableCall, DecodeTableCall, EncodeTableCall},
    {G::kDispose, DecodeDispose, EncodeDispose},
    {G::kOneRegister, DecodeReg1, EncodeReg1},
    {G::kByteSwap, DecodeByteSwap, EncodeByteSwap},
    {G::kMoveConditionRegister, DecodeMoveConditionRegister, EncodeMoveCondition},
    {G::kMoveConditionImmediate, DecodeMoveConditionImmediate, EncodeMoveConditionImmediate},
    {G::kThreeRegisters, DecodeThreeRegisters, EncodeThreeRegisters},
    {G::kMultiplyImmediate9, DecodeMultiplyImmediate9, EncodeMultiplyImmediate9},
    {G::kPrepare, DecodePrepare, EncodePrepare},
};

constexpr bool InGroupOrder() {
    for (std::size_t i = 0; i < std::size(kCodecs); ++i)
        if (static_cast<std::size_t>(kCodecs[i].group) != i) return false;
    return std::size(kCodecs) == static_cast<std::size_t>(G::kCount);
}
static_assert(InGroupOrder(), "one codec row per group, in the order of OpGroup");

}  // namespace

int32_t OpSignExtend(uint32_t value, int bits) {
    const uint32_t m = 1u << (bits - 1);
    value &= (m << 1) - 1;
    return static_cast<int32_t>((value ^ m) - m);
}

const GroupCodec& OpGroupCodec(OpGroup group) { return kCodecs[static_cast<std::size_t>(group)]; }
