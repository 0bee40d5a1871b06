#include "sim/cpu.h"

#include "sim/decoder.h"

namespace v850sim {
namespace {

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

}  // namespace

bool ConditionHolds(unsigned cond, uint32_t psw) { return Cond(cond & 15, psw); }

// The dispatch takes the addresses of its labels (a GNU extension that GCC
// and Clang share): every operation ends in its own indirect jump, which
// predicts far better than one shared switch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
CpuEvent Cpu::Run(uint64_t budget) {
    auto& R = s_.r;
    auto& SR = s_.sr;
    uint8_t* const ext = bus_.ExtRam();
    CodeCache& code = bus_.Code();
    uint32_t pc = s_.pc;
    uint32_t psw = SR[kPsw];
    CpuEvent event = CpuEvent::kBudgetSpent;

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
        const uint8_t b = uint8_t(v);
        if (off < kExtRamSize)
            bus_.StoreExt(off, &b, 1);
        else
            bus_.Write8(a, b);
    };
    auto st16 = [&](uint32_t a, uint32_t v) {
        a &= ~1u;
        const uint32_t off = (a & kAddressMask) - kExtRamBase;
        const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        if (off < kExtRamSize)
            bus_.StoreExt(off, b, 2);
        else
            bus_.Write16(a, uint16_t(v));
    };
    auto st32 = [&](uint32_t a, uint32_t v) {
        a &= ~3u;
        const uint32_t off = (a & kAddressMask) - kExtRamBase;
        if (off < kExtRamSize)
            bus_.StoreExt(off, &v, 4);
        else
            bus_.Write32(a, v);
    };
    auto target = [](uint32_t address) { return address & kAddressMask & ~1u; };

    // Threaded dispatch: each operation's code jumps straight to the next
    // one's through this table, in the order of Op.
    static const void* const kHandlers[] = {
#define V850SIM_OP_LABEL(name) &&L_##name,
        V850SIM_OPS(V850SIM_OP_LABEL)
#undef V850SIM_OP_LABEL
    };
    Decoded* const slots = &code.Slot(0);
    // Where the PC lies outside external RAM: outside stays undecoded, scratch
    // holds the instruction decoded from the bus each time.
    const Decoded outside;
    Decoded scratch;
    const Decoded* d = &outside;
    uint64_t left = budget;
    uint32_t off = 0, next = 0, imm = 0;
    unsigned r1 = 0, r2 = 0, r3 = 0;

    // Retires the instruction and runs the next one: each operation's code
    // ends in its own copy, so that each has its own indirect jump.
#define RETIRE()                                                                                \
    do {                                                                                        \
        R[0] = 0;                                                                               \
        pc = next;                                                                              \
        if (--left == 0) goto stop;                                                             \
        off = pc - kExtRamBase;                                                                 \
        d = off < kExtRamSize - CodeCache::kLongestInstruction ? slots + (off >> 1) : &outside; \
        r1 = d->a;                                                                              \
        r2 = d->b;                                                                              \
        r3 = d->c;                                                                              \
        imm = d->imm;                                                                           \
        next = pc + d->length;                                                                  \
        goto* kHandlers[size_t(d->op)];                                                         \
    } while (0)

    if (left == 0) goto stop;
    off = pc - kExtRamBase;
    d = off < kExtRamSize - CodeCache::kLongestInstruction ? slots + (off >> 1) : &outside;
run:
    r1 = d->a;
    r2 = d->b;
    r3 = d->c;
    imm = d->imm;
    next = pc + d->length;
    goto* kHandlers[size_t(d->op)];

decode:
    if (d != &outside) {
        const uint8_t* p = ext + off;
        code.Remember(off, Decode(Bus::LoadLe16(p), Bus::LoadLe16(p + 2), Bus::LoadLe16(p + 4), Bus::LoadLe16(p + 6)));
    } else {
        if (monitor_vectors_ && pc < kRomSize) {
            event = CpuEvent::kVectorFetch;
            goto stop;
        }
        scratch = Decode(bus_.Read16(pc), bus_.Read16(pc + 2), bus_.Read16(pc + 4), bus_.Read16(pc + 6));
        d = &scratch;
    }
    goto run;

L_kUndecoded:
    goto decode;
L_kIllegal:
    goto illegal;
L_kNop:
    RETIRE();
L_kMov:
    R[r2] = R[r1];
    RETIRE();
L_kNot:
    R[r2] = ~R[r1];
    psw = FlagsLogic(psw, R[r2]);
    RETIRE();
L_kSwitch : {
    const uint32_t base = pc + 2;
    next = base + (Sext(ld16(base + (R[r1] << 1)), 16) << 1);
    RETIRE();
}
L_kDebugTrap:
    event = CpuEvent::kDebugTrap;
    goto stop;
L_kDivh16 : {  // remainder discarded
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
    RETIRE();
}
L_kJmp:
    next = target(R[r1]);
    RETIRE();
L_kSldHu:
    R[r2] = ld16(R[30] + imm);
    RETIRE();
L_kSldBu:
    R[r2] = ld8(R[30] + imm);
    RETIRE();
L_kZxb:
    R[r1] &= 0xFF;
    RETIRE();
L_kSatsubr:
    R[r2] = SatSub(psw, R[r1], R[r2]);
    RETIRE();
L_kSxb:
    R[r1] = Sext(R[r1], 8);
    RETIRE();
L_kSatsub:
    R[r2] = SatSub(psw, R[r2], R[r1]);
    RETIRE();
L_kZxh:
    R[r1] &= 0xFFFF;
    RETIRE();
L_kSatadd:
    R[r2] = SatAdd(psw, R[r2], R[r1]);
    RETIRE();
L_kSxh:
    R[r1] = Sext(R[r1], 16);
    RETIRE();
L_kMulh:
    R[r2] = uint32_t(int32_t(Sext(R[r2], 16)) * int32_t(Sext(R[r1], 16)));
    RETIRE();
L_kOr:
    R[r2] |= R[r1];
    psw = FlagsLogic(psw, R[r2]);
    RETIRE();
L_kXor:
    R[r2] ^= R[r1];
    psw = FlagsLogic(psw, R[r2]);
    RETIRE();
L_kAnd:
    R[r2] &= R[r1];
    psw = FlagsLogic(psw, R[r2]);
    RETIRE();
L_kTst:
    psw = FlagsLogic(psw, R[r2] & R[r1]);
    RETIRE();
L_kSubr:
    R[r2] = Sub(psw, R[r1], R[r2]);
    RETIRE();
L_kSub:
    R[r2] = Sub(psw, R[r2], R[r1]);
    RETIRE();
L_kAdd:
    R[r2] = Add(psw, R[r2], R[r1]);
    RETIRE();
L_kCmp:
    Sub(psw, R[r2], R[r1]);
    RETIRE();
L_kCallt : {
    SR[kCtpc] = pc + 2;
    SR[kCtpsw] = psw;
    const uint32_t base = SR[kCtbp];
    next = target(base + ld16(base + imm));
    RETIRE();
}
L_kMovImm:
    R[r2] = imm;
    RETIRE();
L_kSataddImm:
    R[r2] = SatAdd(psw, R[r2], imm);
    RETIRE();
L_kAddImm:
    R[r2] = Add(psw, R[r2], imm);
    RETIRE();
L_kCmpImm:
    Sub(psw, R[r2], imm);
    RETIRE();
L_kShrImm:
    R[r2] = Shr(psw, R[r2], imm);
    RETIRE();
L_kSarImm:
    R[r2] = Sar(psw, R[r2], imm);
    RETIRE();
L_kShlImm:
    R[r2] = Shl(psw, R[r2], imm);
    RETIRE();
L_kMulhImm:
    R[r2] = uint32_t(int32_t(Sext(R[r2], 16)) * int32_t(imm));
    RETIRE();
L_kSldB:
    R[r2] = Sext(ld8(R[30] + imm), 8);
    RETIRE();
L_kSstB:
    st8(R[30] + imm, R[r2]);
    RETIRE();
L_kSldH:
    R[r2] = Sext(ld16(R[30] + imm), 16);
    RETIRE();
L_kSstH:
    st16(R[30] + imm, R[r2]);
    RETIRE();
L_kSldW:
    R[r2] = ld32(R[30] + imm);
    RETIRE();
L_kSstW:
    st32(R[30] + imm, R[r2]);
    RETIRE();
L_kBcond:
    if (Cond(r3, psw)) next = (pc + imm) & kAddressMask;
    RETIRE();
L_kBr:
    next = (pc + imm) & kAddressMask;
    RETIRE();
L_kAddi:
    R[r2] = Add(psw, R[r1], imm);
    RETIRE();
L_kMovImm32:
    R[r1] = imm;
    RETIRE();
L_kMovea:
    R[r2] = R[r1] + imm;
    RETIRE();
L_kDispose : {
    uint32_t sp = R[3] + r1;
    for (int reg = 31; reg >= 20; --reg)
        if (imm & (1u << reg)) {
            R[reg] = ld32(sp);
            sp += 4;
        }
    R[3] = sp;
    if (r3) next = target(R[r3]);
    RETIRE();
}
L_kMovhi:
    R[r2] = R[r1] + imm;
    RETIRE();
L_kSatsubi:
    R[r2] = SatSub(psw, R[r1], imm);
    RETIRE();
L_kOri:
    R[r2] = R[r1] | imm;
    psw = FlagsLogic(psw, R[r2]);
    RETIRE();
L_kXori:
    R[r2] = R[r1] ^ imm;
    psw = FlagsLogic(psw, R[r2]);
    RETIRE();
L_kAndi:
    R[r2] = R[r1] & imm;
    psw = FlagsLogic(psw, R[r2]);
    RETIRE();
L_kMulhi:
    R[r2] = uint32_t(int32_t(Sext(R[r1], 16)) * int32_t(imm));
    RETIRE();
L_kLdB:
    R[r2] = Sext(ld8(R[r1] + imm), 8);
    RETIRE();
L_kLdH:
    R[r2] = Sext(ld16(R[r1] + imm), 16);
    RETIRE();
L_kLdW:
    R[r2] = ld32(R[r1] + imm);
    RETIRE();
L_kStB:
    st8(R[r1] + imm, R[r2]);
    RETIRE();
L_kStH:
    st16(R[r1] + imm, R[r2]);
    RETIRE();
L_kStW:
    st32(R[r1] + imm, R[r2]);
    RETIRE();
L_kJarl:  // JR when reg2 is r0
    if (r2 != 0) R[r2] = pc + 4;
    next = (pc + imm) & kAddressMask;
    RETIRE();
L_kLdBu:
    R[r2] = ld8(R[r1] + imm);
    RETIRE();
L_kPrepare : {
    uint32_t sp = R[3];
    for (unsigned reg = 20; reg < 32; ++reg)
        if (imm & (1u << reg)) {
            sp -= 4;
            st32(sp, R[reg]);
        }
    sp -= r1;
    R[3] = sp;
    if (r3 == 0x03)
        R[30] = sp;
    else if (r3 != 0x01)
        R[30] = d->imm2;
    RETIRE();
}
L_kBitImm:
L_kBitReg : {  // c: 0 SET1, 1 NOT1, 2 CLR1, 3 TST1
    const uint32_t a = d->op == Op::kBitImm ? R[r1] + imm : R[r1];
    const uint32_t bit = 1u << (d->op == Op::kBitImm ? r2 : R[r2] & 7);
    const uint32_t v = ld8(a);
    psw = (psw & ~kPswZ) | ((v & bit) ? 0 : kPswZ);
    switch (r3) {
        case 0: st8(a, v | bit); break;
        case 1: st8(a, v ^ bit); break;
        case 2: st8(a, v & ~bit); break;
        default: break;
    }
    RETIRE();
}
L_kLdHu:
    R[r2] = ld16(R[r1] + imm);
    RETIRE();
L_kSetf:
    R[r2] = Cond(r3, psw);
    RETIRE();
L_kSasf:
    R[r2] = (R[r2] << 1) | Cond(r3, psw);
    RETIRE();
L_kMulImm:
L_kMuluImm : {
    const uint64_t prod =
        d->op == Op::kMuluImm ? uint64_t(R[r2]) * imm : uint64_t(int64_t(int32_t(R[r2])) * int32_t(imm));
    R[r2] = uint32_t(prod);
    R[r3] = uint32_t(prod >> 32);
    RETIRE();
}
L_kCmov:
    R[r3] = Cond(d->imm2, psw) ? R[r1] : R[r2];
    RETIRE();
L_kCmovImm:
    R[r3] = Cond(d->imm2, psw) ? imm : R[r2];
    RETIRE();
L_kLdsr:  // LDSR reg1, sysreg(reg2)
    if (r2 == kPsw)
        psw = R[r1] & 0xFF;
    else if (r2 != kEcr)
        SR[r2] = R[r1];
    RETIRE();
L_kStsr:
    R[r2] = r1 == kPsw ? psw : SR[r1];
    RETIRE();  // STSR sysreg(reg1), reg2
L_kShr:
    R[r2] = Shr(psw, R[r2], R[r1] & 31);
    RETIRE();
L_kSar:
    R[r2] = Sar(psw, R[r2], R[r1] & 31);
    RETIRE();
L_kShl:
    R[r2] = Shl(psw, R[r2], R[r1] & 31);
    RETIRE();
L_kTrap:
    SR[kEipc] = pc + 4;
    SR[kEipsw] = psw;
    SR[kEcr] = (SR[kEcr] & 0xFFFF0000) | (0x40 + r1);
    psw |= kPswEp | kPswId;
    next = r1 < 16 ? 0x40 : 0x50;
    RETIRE();
L_kHalt:
    pc += 4;
    --left;
    event = CpuEvent::kHalt;
    goto stop;
L_kReti:
    if (!(psw & kPswEp) && (psw & kPswNp)) {
        next = SR[kFepc];
        psw = SR[kFepsw];
    } else {
        next = SR[kEipc];
        psw = SR[kEipsw];
    }
    next = target(next);
    RETIRE();
L_kCtret:
    next = target(SR[kCtpc]);
    psw = SR[kCtpsw];
    RETIRE();
L_kDbret:
    next = target(SR[kDbpc]);
    psw = SR[kDbpsw];
    RETIRE();
L_kDi:
    psw |= kPswId;
    RETIRE();
L_kEi:
    psw &= ~kPswId;
    RETIRE();
L_kMul:
L_kMulu : {
    const uint64_t prod =
        d->op == Op::kMulu ? uint64_t(R[r2]) * R[r1] : uint64_t(int64_t(int32_t(R[r2])) * int32_t(R[r1]));
    R[r2] = uint32_t(prod);
    R[r3] = uint32_t(prod >> 32);
    RETIRE();
}
L_kDivide : {  // imm: 0x280 DIVH, 0x282 DIVHU, 0x2C0 DIV, 0x2C2 DIVU
    const bool half = imm < 0x2C0, is_unsigned = imm & 2;
    const uint32_t divisor = half ? (is_unsigned ? R[r1] & 0xFFFF : Sext(R[r1], 16)) : R[r1];
    const uint32_t dividend = R[r2];
    if (divisor == 0) {
        psw |= kPswOv;
        RETIRE();
    }
    if (!is_unsigned && dividend == 0x80000000 && divisor == 0xFFFFFFFF) {
        R[r3] = 0;
        psw = (psw & ~kPswZ) | kPswS | kPswOv;
        RETIRE();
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
    RETIRE();
}
L_kBsw:
L_kBsh:
L_kHsw : {  // reg2, reg3
    const uint32_t v = R[r2];
    uint32_t res, cy, z;
    if (d->op == Op::kBsw) {
        res = __builtin_bswap32(v);
        cy = !(res & 0xFF) || !(res & 0xFF00) || !(res & 0xFF0000) || !(res & 0xFF000000);
        z = res == 0;
    } else if (d->op == Op::kBsh) {
        res = ((v & 0x00FF00FF) << 8) | ((v >> 8) & 0x00FF00FF);
        cy = (res & 0xFF) == 0 || (res & 0xFF00) == 0;
        z = (res & 0xFFFF) == 0;
    } else {
        res = (v << 16) | (v >> 16);
        cy = (res & 0xFFFF) == 0 || (res >> 16) == 0;
        z = res == 0;
    }
    R[r3] = res;
    psw = (psw & ~(kPswZ | kPswS | kPswOv | kPswCy)) | (z ? kPswZ : 0) | ((res >> 31) ? kPswS : 0) | (cy ? kPswCy : 0);
    RETIRE();
}

illegal:
    // The exception code of an illegal opcode, so that the stop's report
    // does not show the code of an earlier exception.
    SR[kEcr] = (SR[kEcr] & 0xFFFF0000) | kEcrIllegalOpcode;
    event = CpuEvent::kIllegalInstruction;
#undef RETIRE
stop:
    R[0] = 0;
    SR[kPsw] = psw;
    s_.pc = pc;
    retired_ += budget - left;
    bus_.SetInstructionCount(retired_);
    return event;
}
#pragma GCC diagnostic pop

}  // namespace v850sim
