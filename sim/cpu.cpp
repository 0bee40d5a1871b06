#include "sim/cpu.h"

namespace v850sim {
namespace {

constexpr uint32_t Sext(uint32_t value, unsigned bits) {
    const uint32_t m = 1u << (bits - 1);
    value &= (m << 1) - 1;
    return (value ^ m) - m;
}

// cond_table[c] bit p: condition c holds under PSW low bits p (Z S OV CY SAT).
constexpr std::array<uint32_t, 16> MakeConditionTable() {
    std::array<uint32_t, 16> table{};
    for (unsigned c = 0; c < 16; ++c)
        for (unsigned p = 0; p < 32; ++p) {
            const bool z = p & 1, s = p & 2, ov = p & 4, cy = p & 8, sat = p & 16;
            bool v = false;
            switch (c & 7) {
                case 0: v = ov; break;
                case 1: v = cy; break;
                case 2: v = z; break;
                case 3: v = cy || z; break;
                case 4: v = s; break;
                case 5: v = true; break;
                case 6: v = s != ov; break;
                case 7: v = (s != ov) || z; break;
            }
            if (c == 13)
                v = sat;
            else if (c & 8)
                v = !v;
            if (v) table[c] |= 1u << p;
        }
    return table;
}
constexpr std::array<uint32_t, 16> kConditionTable = MakeConditionTable();

inline bool Cond(unsigned c, uint32_t psw) { return (kConditionTable[c] >> (psw & 31)) & 1; }

// Flag helpers: each returns the new PSW.
inline uint32_t FlagsZS(uint32_t psw, uint32_t res, uint32_t clear) {
    return (psw & ~(clear | kPswZ | kPswS)) | (res == 0 ? kPswZ : 0) | ((res >> 31) ? kPswS : 0);
}
inline uint32_t FlagsLogic(uint32_t psw, uint32_t res) { return FlagsZS(psw, res, kPswOv); }

inline uint32_t Add(uint32_t& psw, uint32_t a, uint32_t b) {
    const uint32_t res = a + b;
    psw = FlagsZS(psw, res, kPswOv | kPswCy) | (res < a ? kPswCy : 0) | ((((a ^ res) & (b ^ res)) >> 31) ? kPswOv : 0);
    return res;
}
// a - b
inline uint32_t Sub(uint32_t& psw, uint32_t a, uint32_t b) {
    const uint32_t res = a - b;
    psw = FlagsZS(psw, res, kPswOv | kPswCy) | (a < b ? kPswCy : 0) | ((((a ^ b) & (a ^ res)) >> 31) ? kPswOv : 0);
    return res;
}
// Saturating forms: the flags of the plain operation, the result clamped on
// overflow, S and Z from the clamped result, SAT set (and kept) on overflow.
inline uint32_t Saturate(uint32_t& psw, uint32_t res) {
    if (psw & kPswOv) {
        res = (psw & kPswS) ? 0x7FFFFFFF : 0x80000000;
        psw = FlagsZS(psw, res, 0) | kPswSat;
    }
    return res;
}
inline uint32_t SatAdd(uint32_t& psw, uint32_t a, uint32_t b) { return Saturate(psw, Add(psw, a, b)); }
inline uint32_t SatSub(uint32_t& psw, uint32_t a, uint32_t b) { return Saturate(psw, Sub(psw, a, b)); }

inline uint32_t Shl(uint32_t& psw, uint32_t v, unsigned n) {
    const uint32_t res = n ? v << n : v;
    const bool cy = n && ((v >> (32 - n)) & 1);
    psw = FlagsZS(psw, res, kPswOv | kPswCy) | (cy ? kPswCy : 0);
    return res;
}
inline uint32_t Shr(uint32_t& psw, uint32_t v, unsigned n) {
    const uint32_t res = n ? v >> n : v;
    const bool cy = n && ((v >> (n - 1)) & 1);
    psw = FlagsZS(psw, res, kPswOv | kPswCy) | (cy ? kPswCy : 0);
    return res;
}
inline uint32_t Sar(uint32_t& psw, uint32_t v, unsigned n) {
    const uint32_t res = n ? uint32_t(int32_t(v) >> n) : v;
    const bool cy = n && ((v >> (n - 1)) & 1);
    psw = FlagsZS(psw, res, kPswOv | kPswCy) | (cy ? kPswCy : 0);
    return res;
}

// The DISPOSE/PREPARE register list as a mask over r20-r31.
inline uint32_t RegisterList(uint32_t h1, uint32_t h2) {
    static constexpr uint8_t kH2Bits[11] = {31, 29, 28, 23, 22, 21, 20, 27, 26, 25, 24};
    uint32_t mask = (h1 & 1) ? 1u << 30 : 0;
    for (unsigned i = 0; i < 11; ++i)
        if (h2 & (0x20u << i)) mask |= 1u << kH2Bits[i];
    return mask;
}

}  // namespace

bool ConditionHolds(unsigned cond, uint32_t psw) { return Cond(cond & 15, psw); }

CpuEvent Cpu::Run(uint64_t budget) {
    auto& R = s_.r;
    auto& SR = s_.sr;
    uint8_t* const ext = bus_.ExtRam();
    uint32_t pc = s_.pc;
    CpuEvent event = CpuEvent::kBudgetSpent;
    uint64_t done = 0;

    auto ld8 = [&](uint32_t a) -> uint32_t {
        const uint32_t off = (a & kAddressMask) - kExtRamBase;
        return off < kExtRamSize ? ext[off] : bus_.Read8(a);
    };
    auto ld16 = [&](uint32_t a) -> uint32_t {
        a &= ~1u;
        const uint32_t off = (a & kAddressMask) - kExtRamBase;
        return off < kExtRamSize ? Bus::LoadLe16(ext + off) : bus_.Read16(a);
    };
    auto ld32 = [&](uint32_t a) -> uint32_t {
        a &= ~3u;
        const uint32_t off = (a & kAddressMask) - kExtRamBase;
        return off < kExtRamSize ? Bus::LoadLe32(ext + off) : bus_.Read32(a);
    };
    auto st8 = [&](uint32_t a, uint32_t v) {
        const uint32_t off = (a & kAddressMask) - kExtRamBase;
        if (off < kExtRamSize)
            ext[off] = uint8_t(v);
        else
            bus_.Write8(a, uint8_t(v));
    };
    auto st16 = [&](uint32_t a, uint32_t v) {
        a &= ~1u;
        const uint32_t off = (a & kAddressMask) - kExtRamBase;
        if (off < kExtRamSize) {
            ext[off] = uint8_t(v);
            ext[off + 1] = uint8_t(v >> 8);
        } else {
            bus_.Write16(a, uint16_t(v));
        }
    };
    auto st32 = [&](uint32_t a, uint32_t v) {
        a &= ~3u;
        const uint32_t off = (a & kAddressMask) - kExtRamBase;
        if (off < kExtRamSize)
            std::memcpy(ext + off, &v, 4);
        else
            bus_.Write32(a, v);
    };
    auto jump = [&](uint32_t target) { pc = target & kAddressMask & ~1u; };

    while (done < budget) {
        uint32_t h1, h2, h3, h4;
        const uint32_t off = pc - kExtRamBase;
        if (off < kExtRamSize - 8) {
            const uint8_t* p = ext + off;
            h1 = Bus::LoadLe16(p);
            h2 = Bus::LoadLe16(p + 2);
            h3 = Bus::LoadLe16(p + 4);
            h4 = Bus::LoadLe16(p + 6);
        } else {
            if (monitor_vectors_ && pc < kRomSize) {
                event = CpuEvent::kVectorFetch;
                break;
            }
            h1 = bus_.Read16(pc);
            h2 = bus_.Read16(pc + 2);
            h3 = bus_.Read16(pc + 4);
            h4 = bus_.Read16(pc + 6);
        }
        const unsigned op = (h1 >> 5) & 0x3F;
        const unsigned r1 = h1 & 31;
        const unsigned r2 = h1 >> 11;
        uint32_t& psw = SR[kPsw];
        uint32_t next = pc + 2;

        switch (op) {
            case 0:  // MOV reg1, reg2 / NOP
                if (r2 == 0) {
                    if (r1 != 0) goto illegal;
                } else {
                    R[r2] = R[r1];
                }
                break;
            case 1:  // NOT
                R[r2] = ~R[r1];
                psw = FlagsLogic(psw, R[r2]);
                break;
            case 2:
                if (r2 == 0) {  // SWITCH reg1
                    const uint32_t base = pc + 2;
                    next = base + (Sext(ld16(base + (R[r1] << 1)), 16) << 1);
                } else if (r1 == 0) {
                    if (h1 != kDebugTrapHalfword) goto illegal;
                    event = CpuEvent::kDebugTrap;
                    goto stop;
                } else {  // DIVH reg1, reg2 (remainder discarded)
                    const int32_t divisor = int32_t(Sext(R[r1], 16));
                    const int32_t dividend = int32_t(R[r2]);
                    // Divide by zero leaves the quotient register and Z, S as they
                    // were; INT_MIN / -1 leaves INT_MIN there, which is the quotient.
                    if (divisor == 0) {
                        psw |= kPswOv;
                    } else if (dividend == INT32_MIN && divisor == -1) {
                        psw = (psw & ~kPswZ) | kPswS | kPswOv;
                    } else {
                        R[r2] = uint32_t(dividend / divisor);
                        psw = FlagsZS(psw, R[r2], kPswOv);
                    }
                }
                break;
            case 3:
                if (r2 == 0) {  // JMP [reg1]
                    jump(R[r1]);
                    next = pc;
                } else if (h1 & 0x10) {  // SLD.HU
                    R[r2] = ld16(R[30] + ((h1 & 15) << 1));
                } else {  // SLD.BU
                    R[r2] = ld8(R[30] + (h1 & 15));
                }
                break;
            case 4:
                if (r2 == 0)
                    R[r1] &= 0xFF;  // ZXB
                else
                    R[r2] = SatSub(psw, R[r1], R[r2]);  // SATSUBR
                break;
            case 5:
                if (r2 == 0)
                    R[r1] = Sext(R[r1], 8);  // SXB
                else
                    R[r2] = SatSub(psw, R[r2], R[r1]);  // SATSUB
                break;
            case 6:
                if (r2 == 0)
                    R[r1] &= 0xFFFF;  // ZXH
                else
                    R[r2] = SatAdd(psw, R[r2], R[r1]);  // SATADD
                break;
            case 7:
                if (r2 == 0)
                    R[r1] = Sext(R[r1], 16);  // SXH
                else
                    R[r2] = uint32_t(int32_t(Sext(R[r2], 16)) * int32_t(Sext(R[r1], 16)));  // MULH
                break;
            case 8:
                R[r2] |= R[r1];
                psw = FlagsLogic(psw, R[r2]);
                break;
            case 9:
                R[r2] ^= R[r1];
                psw = FlagsLogic(psw, R[r2]);
                break;
            case 10:
                R[r2] &= R[r1];
                psw = FlagsLogic(psw, R[r2]);
                break;
            case 11: psw = FlagsLogic(psw, R[r2] & R[r1]); break;
            case 12: R[r2] = Sub(psw, R[r1], R[r2]); break;
            case 13: R[r2] = Sub(psw, R[r2], R[r1]); break;
            case 14: R[r2] = Add(psw, R[r2], R[r1]); break;
            case 15: Sub(psw, R[r2], R[r1]); break;
            case 16:
            case 17:
                if (r2 == 0) {  // CALLT imm6
                    SR[kCtpc] = pc + 2;
                    SR[kCtpsw] = psw;
                    const uint32_t base = SR[kCtbp];
                    next = base + ld16(base + ((h1 & 0x3F) << 1));
                    next &= kAddressMask & ~1u;
                } else if (op == 16) {
                    R[r2] = Sext(r1, 5);  // MOV imm5
                } else {
                    R[r2] = SatAdd(psw, R[r2], Sext(r1, 5));  // SATADD imm5
                }
                break;
            case 18: R[r2] = Add(psw, R[r2], Sext(r1, 5)); break;
            case 19: Sub(psw, R[r2], Sext(r1, 5)); break;
            case 20: R[r2] = Shr(psw, R[r2], r1); break;
            case 21: R[r2] = Sar(psw, R[r2], r1); break;
            case 22: R[r2] = Shl(psw, R[r2], r1); break;
            case 23:  // MULH imm5
                if (r2 == 0) goto illegal;
                R[r2] = uint32_t(int32_t(Sext(R[r2], 16)) * int32_t(Sext(r1, 5)));
                break;
            case 24:
            case 25:
            case 26:
            case 27:  // SLD.B
                R[r2] = Sext(ld8(R[30] + (h1 & 0x7F)), 8);
                break;
            case 28:
            case 29:
            case 30:
            case 31:  // SST.B
                st8(R[30] + (h1 & 0x7F), R[r2]);
                break;
            case 32:
            case 33:
            case 34:
            case 35:  // SLD.H
                R[r2] = Sext(ld16(R[30] + ((h1 & 0x7F) << 1)), 16);
                break;
            case 36:
            case 37:
            case 38:
            case 39:  // SST.H
                st16(R[30] + ((h1 & 0x7F) << 1), R[r2]);
                break;
            case 40:
            case 41:
            case 42:
            case 43:
                if (h1 & 1)
                    st32(R[30] + ((h1 & 0x7E) << 1), R[r2]);  // SST.W
                else
                    R[r2] = ld32(R[30] + ((h1 & 0x7E) << 1));  // SLD.W
                break;
            case 44:
            case 45:
            case 46:
            case 47:  // Bcond disp9
                if (Cond(h1 & 15, psw)) next = (pc + Sext(((h1 >> 3) & 0x0E) | ((h1 >> 7) & 0x1F0), 9)) & kAddressMask;
                break;
            case 48:  // ADDI
                R[r2] = Add(psw, R[r1], Sext(h2, 16));
                next = pc + 4;
                break;
            case 49:
                if (r2 == 0) {  // MOV imm32, reg1
                    R[r1] = h2 | (h3 << 16);
                    next = pc + 6;
                } else {  // MOVEA
                    R[r2] = R[r1] + Sext(h2, 16);
                    next = pc + 4;
                }
                break;
            case 50:
            case 51:
                if (r2 == 0) {  // DISPOSE imm5, list12 [, reg]
                    const uint32_t list = RegisterList(h1, h2);
                    uint32_t sp = R[3] + (((h1 >> 1) & 0x1F) << 2);
                    for (int reg = 31; reg >= 20; --reg)
                        if (list & (1u << reg)) {
                            R[reg] = ld32(sp);
                            sp += 4;
                        }
                    R[3] = sp;
                    next = pc + 4;
                    if (h2 & 0x1F) next = R[h2 & 0x1F] & kAddressMask & ~1u;
                } else if (op == 50) {
                    R[r2] = R[r1] + (h2 << 16);  // MOVHI
                    next = pc + 4;
                } else {
                    R[r2] = SatSub(psw, R[r1], Sext(h2, 16));  // SATSUBI
                    next = pc + 4;
                }
                break;
            case 52:
                R[r2] = R[r1] | h2;
                psw = FlagsLogic(psw, R[r2]);
                next = pc + 4;
                break;
            case 53:
                R[r2] = R[r1] ^ h2;
                psw = FlagsLogic(psw, R[r2]);
                next = pc + 4;
                break;
            case 54:
                R[r2] = R[r1] & h2;
                psw = FlagsLogic(psw, R[r2]);
                next = pc + 4;
                break;
            case 55:  // MULHI
                if (r2 == 0) goto illegal;
                R[r2] = uint32_t(int32_t(Sext(R[r1], 16)) * int32_t(Sext(h2, 16)));
                next = pc + 4;
                break;
            case 56:  // LD.B
                R[r2] = Sext(ld8(R[r1] + Sext(h2, 16)), 8);
                next = pc + 4;
                break;
            case 57:  // LD.H / LD.W
                if (h2 & 1)
                    R[r2] = ld32(R[r1] + Sext(h2 & ~1u, 16));
                else
                    R[r2] = Sext(ld16(R[r1] + Sext(h2, 16)), 16);
                next = pc + 4;
                break;
            case 58:  // ST.B
                st8(R[r1] + Sext(h2, 16), R[r2]);
                next = pc + 4;
                break;
            case 59:  // ST.H / ST.W
                if (h2 & 1)
                    st32(R[r1] + Sext(h2 & ~1u, 16), R[r2]);
                else
                    st16(R[r1] + Sext(h2, 16), R[r2]);
                next = pc + 4;
                break;
            case 60:
            case 61:
                if ((h2 & 1) == 0) {  // JR / JARL disp22
                    if (r2 != 0) R[r2] = pc + 4;
                    next = (pc + Sext(((h1 & 0x3F) << 16) | h2, 22)) & kAddressMask;
                } else if (r2 != 0) {  // LD.BU
                    R[r2] = ld8(R[r1] + Sext((h2 & ~1u) | ((h1 >> 5) & 1), 16));
                    next = pc + 4;
                } else {  // PREPARE list12, imm5 [, sp/imm]
                    uint32_t ep = 0;
                    next = pc + 4;
                    switch (h2 & 0x1F) {
                        case 0x01: break;
                        case 0x03: break;
                        case 0x0B:
                            ep = Sext(h3, 16);
                            next = pc + 6;
                            break;
                        case 0x13:
                            ep = h3 << 16;
                            next = pc + 6;
                            break;
                        case 0x1B:
                            ep = h3 | (h4 << 16);
                            next = pc + 8;
                            break;
                        default: goto illegal;
                    }
                    const uint32_t list = RegisterList(h1, h2);
                    uint32_t sp = R[3];
                    for (unsigned reg = 20; reg < 32; ++reg)
                        if (list & (1u << reg)) {
                            sp -= 4;
                            st32(sp, R[reg]);
                        }
                    sp -= ((h1 >> 1) & 0x1F) << 2;
                    R[3] = sp;
                    if ((h2 & 0x1F) == 0x03)
                        R[30] = sp;
                    else if ((h2 & 0x1F) != 0x01)
                        R[30] = ep;
                }
                break;
            case 62: {  // SET1 / NOT1 / CLR1 / TST1 bit#3, disp16[reg1]
                const uint32_t a = R[r1] + Sext(h2, 16);
                const uint32_t bit = 1u << ((h1 >> 11) & 7);
                const uint32_t v = ld8(a);
                psw = (psw & ~kPswZ) | ((v & bit) ? 0 : kPswZ);
                switch (h1 >> 14) {
                    case 0: st8(a, v | bit); break;
                    case 1: st8(a, v ^ bit); break;
                    case 2: st8(a, v & ~bit); break;
                    default: break;
                }
                next = pc + 4;
                break;
            }
            case 63: {
                next = pc + 4;
                if (h2 & 1) {  // LD.HU
                    if (r2 == 0) goto illegal;
                    R[r2] = ld16(R[r1] + Sext(h2 & ~1u, 16));
                    break;
                }
                const unsigned sub = h2 & 0x7FF;
                const unsigned r3 = h2 >> 11;
                switch (sub) {
                    case 0x000:  // SETF
                        if (h2 != 0 || (h1 & 0x10)) goto illegal;
                        R[r2] = Cond(h1 & 15, psw);
                        goto done63;
                    case 0x200:  // SASF
                        if (h2 != 0x200 || (h1 & 0x10)) goto illegal;
                        R[r2] = (R[r2] << 1) | Cond(h1 & 15, psw);
                        goto done63;
                    default: break;
                }
                if ((sub & 0x7C1) == 0x240) {  // MUL / MULU imm9, reg2, reg3
                    const uint32_t imm = r1 | ((h2 & 0x3C) << 3);
                    uint64_t prod;
                    if (sub & 2)
                        prod = uint64_t(R[r2]) * imm;
                    else
                        prod = uint64_t(int64_t(int32_t(R[r2])) * int32_t(Sext(imm, 9)));
                    R[r2] = uint32_t(prod);
                    R[r3] = uint32_t(prod >> 32);
                    goto done63;
                }
                if ((sub & 0x7E1) == 0x320 || (sub & 0x7E1) == 0x300) {  // CMOV
                    const uint32_t a = (sub & 0x20) ? R[r1] : Sext(r1, 5);
                    R[r3] = Cond((h2 >> 1) & 15, psw) ? a : R[r2];
                    goto done63;
                }
                if (r3 != 0 && sub < 0x200) goto illegal;
                switch (sub) {
                    case 0x020:  // LDSR reg1, sysreg(reg2)
                        if (r2 == kPsw)
                            psw = R[r1] & 0xFF;
                        else if (r2 != kEcr)
                            SR[r2] = R[r1];
                        break;
                    case 0x040: R[r2] = SR[r1]; break;  // STSR sysreg(reg1), reg2
                    case 0x080: R[r2] = Shr(psw, R[r2], R[r1] & 31); break;
                    case 0x0A0: R[r2] = Sar(psw, R[r2], R[r1] & 31); break;
                    case 0x0C0: R[r2] = Shl(psw, R[r2], R[r1] & 31); break;
                    case 0x0E0:
                    case 0x0E2:
                    case 0x0E4:
                    case 0x0E6: {  // bit ops reg2, [reg1]
                        const uint32_t a = R[r1];
                        const uint32_t bit = 1u << (R[r2] & 7);
                        const uint32_t v = ld8(a);
                        psw = (psw & ~kPswZ) | ((v & bit) ? 0 : kPswZ);
                        if (sub == 0x0E0)
                            st8(a, v | bit);
                        else if (sub == 0x0E2)
                            st8(a, v ^ bit);
                        else if (sub == 0x0E4)
                            st8(a, v & ~bit);
                        break;
                    }
                    case 0x100:  // TRAP vector
                        if (r2 != 0) goto illegal;
                        SR[kEipc] = pc + 4;
                        SR[kEipsw] = psw;
                        SR[kEcr] = (SR[kEcr] & 0xFFFF0000) | (0x40 + r1);
                        psw |= kPswEp | kPswId;
                        next = r1 < 16 ? 0x40 : 0x50;
                        break;
                    case 0x120:  // HALT
                        if (h1 != 0x07E0) goto illegal;
                        pc += 4;
                        ++done;
                        event = CpuEvent::kHalt;
                        goto stop;
                    case 0x140:  // RETI
                        if (h1 != 0x07E0) goto illegal;
                        if (!(psw & kPswEp) && (psw & kPswNp)) {
                            next = SR[kFepc];
                            psw = SR[kFepsw];
                        } else {
                            next = SR[kEipc];
                            psw = SR[kEipsw];
                        }
                        next &= kAddressMask & ~1u;
                        break;
                    case 0x144:  // CTRET
                        if (h1 != 0x07E0) goto illegal;
                        next = SR[kCtpc] & kAddressMask & ~1u;
                        psw = SR[kCtpsw];
                        break;
                    case 0x146:  // DBRET
                        if (h1 != 0x07E0) goto illegal;
                        next = SR[kDbpc] & kAddressMask & ~1u;
                        psw = SR[kDbpsw];
                        break;
                    case 0x160:  // DI / EI
                        if (h1 == 0x07E0)
                            psw |= kPswId;
                        else if (h1 == 0x87E0)
                            psw &= ~kPswId;
                        else
                            goto illegal;
                        break;
                    case 0x220:
                    case 0x222: {  // MUL / MULU reg1, reg2, reg3
                        const uint64_t prod =
                            (sub & 2) ? uint64_t(R[r2]) * R[r1] : uint64_t(int64_t(int32_t(R[r2])) * int32_t(R[r1]));
                        R[r2] = uint32_t(prod);
                        R[r3] = uint32_t(prod >> 32);
                        break;
                    }
                    case 0x280:
                    case 0x282:
                    case 0x2C0:
                    case 0x2C2: {  // DIVH DIVHU DIV DIVU
                        const bool half = sub < 0x2C0, is_unsigned = sub & 2;
                        const uint32_t divisor = half ? (is_unsigned ? R[r1] & 0xFFFF : Sext(R[r1], 16)) : R[r1];
                        const uint32_t dividend = R[r2];
                        if (divisor == 0) {
                            psw |= kPswOv;
                            break;
                        }
                        if (!is_unsigned && dividend == 0x80000000 && divisor == 0xFFFFFFFF) {
                            R[r3] = 0;
                            psw = (psw & ~kPswZ) | kPswS | kPswOv;
                            break;
                        }
                        uint32_t q, rem;
                        if (is_unsigned) {
                            q = dividend / divisor;
                            rem = dividend % divisor;
                        } else {
                            q = uint32_t(int32_t(dividend) / int32_t(divisor));
                            rem = uint32_t(int32_t(dividend) % int32_t(divisor));
                        }
                        R[r2] = q;
                        R[r3] = rem;
                        psw = FlagsZS(psw, q, kPswOv);
                        break;
                    }
                    case 0x340:
                    case 0x342:
                    case 0x344: {  // BSW BSH HSW reg2, reg3
                        if (r1 != 0) goto illegal;
                        const uint32_t v = R[r2];
                        uint32_t res, cy, z;
                        if (sub == 0x340) {
                            res = __builtin_bswap32(v);
                            cy = !(res & 0xFF) || !(res & 0xFF00) || !(res & 0xFF0000) || !(res & 0xFF000000);
                            z = res == 0;
                        } else if (sub == 0x342) {
                            res = ((v & 0x00FF00FF) << 8) | ((v >> 8) & 0x00FF00FF);
                            cy = (res & 0xFF) == 0 || (res & 0xFF00) == 0;
                            z = (res & 0xFFFF) == 0;
                        } else {
                            res = (v << 16) | (v >> 16);
                            cy = (res & 0xFFFF) == 0 || (res >> 16) == 0;
                            z = res == 0;
                        }
                        R[r3] = res;
                        psw = (psw & ~(kPswZ | kPswS | kPswOv | kPswCy)) | (z ? kPswZ : 0) | ((res >> 31) ? kPswS : 0) |
                              (cy ? kPswCy : 0);
                        break;
                    }
                    default: goto illegal;
                }
            done63:
                break;
            }
        }
        R[0] = 0;
        pc = next;
        ++done;
        continue;
    illegal:
        // The exception code of an illegal opcode, so that the stop's report
        // does not show the code of an earlier exception.
        SR[kEcr] = (SR[kEcr] & 0xFFFF0000) | kEcrIllegalOpcode;
        event = CpuEvent::kIllegalInstruction;
        break;
    }
stop:
    R[0] = 0;
    s_.pc = pc;
    retired_ += done;
    bus_.SetInstructionCount(retired_);
    return event;
}

}  // namespace v850sim
