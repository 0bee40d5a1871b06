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

// The PSW while the CPU runs: Z, S, OV and CY are kept as the values they
// come from and made into bits only when the PSW is read, so that an
// arithmetic instruction costs a few moves instead of assembling four flags.
struct Flags {
    uint32_t rest = 0;  // the bits above CY (SAT, ID, EP, NP)
    uint32_t z = 1;     // Z is set while this is 0
    uint32_t s = 0;     // S is bit 31 of this
    uint32_t ov = 0;    // OV is bit 31 of this
    uint32_t cy = 0;    // CY is bit 0 of this

    uint32_t Psw() const {
        return rest | (z == 0 ? kPswZ : 0) | ((s >> 31) ? kPswS : 0) | ((ov >> 31) ? kPswOv : 0) |
               ((cy & 1) ? kPswCy : 0);
    }
    void Set(uint32_t psw) {
        rest = psw & ~(kPswZ | kPswS | kPswOv | kPswCy);
        z = (psw & kPswZ) ? 0 : 1;
        s = (psw & kPswS) ? 0x80000000 : 0;
        ov = (psw & kPswOv) ? 0x80000000 : 0;
        cy = (psw & kPswCy) ? 1 : 0;
    }
    // Z and S of res, OV cleared, CY kept.
    uint32_t Logic(uint32_t res) {
        z = s = res;
        ov = 0;
        return res;
    }
    uint32_t Added(uint32_t a, uint32_t b) {
        const uint32_t res = a + b;
        z = s = res;
        cy = res < a;
        ov = (a ^ res) & (b ^ res);
        return res;
    }
    // a - b
    uint32_t Subtracted(uint32_t a, uint32_t b) {
        const uint32_t res = a - b;
        z = s = res;
        cy = a < b;
        ov = (a ^ b) & (a ^ res);
        return res;
    }
    // A shift by n: Z and S of the result, OV cleared, CY the last bit out.
    uint32_t Shifted(uint32_t res, bool carry) {
        cy = carry;
        return Logic(res);
    }
    uint32_t Shl(uint32_t v, unsigned n) { return n ? Shifted(v << n, (v >> (32 - n)) & 1) : Shifted(v, false); }
    uint32_t Shr(uint32_t v, unsigned n) { return n ? Shifted(v >> n, (v >> (n - 1)) & 1) : Shifted(v, false); }
    uint32_t Sar(uint32_t v, unsigned n) {
        return n ? Shifted(uint32_t(int32_t(v) >> n), (v >> (n - 1)) & 1) : Shifted(v, false);
    }
};

// Runs op, which works on the whole PSW.
template <typename Op>
uint32_t WithPsw(Flags& f, Op op) {
    uint32_t psw = f.Psw();
    const uint32_t result = op(psw);
    f.Set(psw);
    return result;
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
    Flags f;
    f.Set(SR[kPsw]);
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
    // The PC as an offset into external RAM: a straight run of instructions
    // adds each one's length, known to its operation, so that finding the
    // next instruction never waits for a load.
    uint32_t off = pc - kExtRamBase;

    // Runs the instruction at off: each operation's code ends in its own
    // copy, so that each has its own indirect jump.
#define DISPATCH()                                                                 \
    do {                                                                           \
        pc = off + kExtRamBase;                                                    \
        if (left == 0) goto stop;                                                  \
        if (off >= kExtRamSize - CodeCache::kLongestInstruction) goto outside_ram; \
        d = slots + (off >> 1);                                                    \
        goto* kHandlers[size_t(d->op)];                                            \
    } while (0)
    // Retires the instruction and runs the one length bytes on, or the one at to.
#define NEXT(length)     \
    do {                 \
        R[0] = 0;        \
        --left;          \
        off += (length); \
        DISPATCH();      \
    } while (0)
#define JUMP(to)                \
    do {                        \
        R[0] = 0;               \
        --left;                 \
        off = (to)-kExtRamBase; \
        DISPATCH();             \
    } while (0)

    DISPATCH();

outside_ram:
    d = &outside;
    goto decode;

run:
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
    NEXT(2);
L_kMov:
    R[d->b] = R[d->a];
    NEXT(2);
L_kNot:
    R[d->b] = ~R[d->a];
    f.Logic(R[d->b]);
    NEXT(2);
L_kSwitch : {
    const uint32_t base = pc + 2;
    JUMP(base + (Sext(ld16(base + (R[d->a] << 1)), 16) << 1));
}
L_kDebugTrap:
    event = CpuEvent::kDebugTrap;
    goto stop;
L_kDivh16 : {  // remainder discarded
    uint32_t psw = f.Psw();
    const int32_t divisor = int32_t(Sext(R[d->a], 16));
    const int32_t dividend = int32_t(R[d->b]);
    // Divide by zero leaves the quotient register and Z, S as they
    // were; INT_MIN / -1 leaves INT_MIN there, which is the quotient.
    if (divisor == 0) {
        psw |= kPswOv;
    } else if (dividend == INT32_MIN && divisor == -1) {
        psw = (psw & ~kPswZ) | kPswS | kPswOv;
    } else {
        R[d->b] = uint32_t(dividend / divisor);
        psw = FlagsZS(psw, R[d->b], kPswOv);
    }
    f.Set(psw);
    NEXT(2);
}
L_kJmp:
    JUMP(target(R[d->a]));
L_kSldHu:
    R[d->b] = ld16(R[30] + d->imm);
    NEXT(2);
L_kSldBu:
    R[d->b] = ld8(R[30] + d->imm);
    NEXT(2);
L_kZxb:
    R[d->a] &= 0xFF;
    NEXT(2);
L_kSatsubr:
    R[d->b] = WithPsw(f, [&](uint32_t& psw) { return SatSub(psw, R[d->a], R[d->b]); });
    NEXT(2);
L_kSxb:
    R[d->a] = Sext(R[d->a], 8);
    NEXT(2);
L_kSatsub:
    R[d->b] = WithPsw(f, [&](uint32_t& psw) { return SatSub(psw, R[d->b], R[d->a]); });
    NEXT(2);
L_kZxh:
    R[d->a] &= 0xFFFF;
    NEXT(2);
L_kSatadd:
    R[d->b] = WithPsw(f, [&](uint32_t& psw) { return SatAdd(psw, R[d->b], R[d->a]); });
    NEXT(2);
L_kSxh:
    R[d->a] = Sext(R[d->a], 16);
    NEXT(2);
L_kMulh:
    R[d->b] = uint32_t(int32_t(Sext(R[d->b], 16)) * int32_t(Sext(R[d->a], 16)));
    NEXT(2);
L_kOr:
    R[d->b] |= R[d->a];
    f.Logic(R[d->b]);
    NEXT(2);
L_kXor:
    R[d->b] ^= R[d->a];
    f.Logic(R[d->b]);
    NEXT(2);
L_kAnd:
    R[d->b] &= R[d->a];
    f.Logic(R[d->b]);
    NEXT(2);
L_kTst:
    f.Logic(R[d->b] & R[d->a]);
    NEXT(2);
L_kSubr:
    R[d->b] = f.Subtracted(R[d->a], R[d->b]);
    NEXT(2);
L_kSub:
    R[d->b] = f.Subtracted(R[d->b], R[d->a]);
    NEXT(2);
L_kAdd:
    R[d->b] = f.Added(R[d->b], R[d->a]);
    NEXT(2);
L_kCmp:
    f.Subtracted(R[d->b], R[d->a]);
    NEXT(2);
L_kCallt : {
    SR[kCtpc] = pc + 2;
    SR[kCtpsw] = f.Psw();
    const uint32_t base = SR[kCtbp];
    JUMP(target(base + ld16(base + d->imm)));
}
L_kMovImm:
    R[d->b] = d->imm;
    NEXT(2);
L_kSataddImm:
    R[d->b] = WithPsw(f, [&](uint32_t& psw) { return SatAdd(psw, R[d->b], d->imm); });
    NEXT(2);
L_kAddImm:
    R[d->b] = f.Added(R[d->b], d->imm);
    NEXT(2);
L_kCmpImm:
    f.Subtracted(R[d->b], d->imm);
    NEXT(2);
L_kShrImm:
    R[d->b] = f.Shr(R[d->b], d->imm);
    NEXT(2);
L_kSarImm:
    R[d->b] = f.Sar(R[d->b], d->imm);
    NEXT(2);
L_kShlImm:
    R[d->b] = f.Shl(R[d->b], d->imm);
    NEXT(2);
L_kMulhImm:
    R[d->b] = uint32_t(int32_t(Sext(R[d->b], 16)) * int32_t(d->imm));
    NEXT(2);
L_kSldB:
    R[d->b] = Sext(ld8(R[30] + d->imm), 8);
    NEXT(2);
L_kSstB:
    st8(R[30] + d->imm, R[d->b]);
    NEXT(2);
L_kSldH:
    R[d->b] = Sext(ld16(R[30] + d->imm), 16);
    NEXT(2);
L_kSstH:
    st16(R[30] + d->imm, R[d->b]);
    NEXT(2);
L_kSldW:
    R[d->b] = ld32(R[30] + d->imm);
    NEXT(2);
L_kSstW:
    st32(R[30] + d->imm, R[d->b]);
    NEXT(2);
L_kBcond:
    if (Cond(d->c, f.Psw())) JUMP((pc + d->imm) & kAddressMask);
    NEXT(2);
L_kBr:
    JUMP((pc + d->imm) & kAddressMask);
L_kAddi:
    R[d->b] = f.Added(R[d->a], d->imm);
    NEXT(4);
L_kMovImm32:
    R[d->a] = d->imm;
    NEXT(6);
L_kMovea:
    R[d->b] = R[d->a] + d->imm;
    NEXT(4);
L_kDispose : {
    uint32_t sp = R[3] + d->a;
    for (int reg = 31; reg >= 20; --reg)
        if (d->imm & (1u << reg)) {
            R[reg] = ld32(sp);
            sp += 4;
        }
    R[3] = sp;
    if (d->c) JUMP(target(R[d->c]));
    NEXT(4);
}
L_kMovhi:
    R[d->b] = R[d->a] + d->imm;
    NEXT(4);
L_kSatsubi:
    R[d->b] = WithPsw(f, [&](uint32_t& psw) { return SatSub(psw, R[d->a], d->imm); });
    NEXT(4);
L_kOri:
    R[d->b] = R[d->a] | d->imm;
    f.Logic(R[d->b]);
    NEXT(4);
L_kXori:
    R[d->b] = R[d->a] ^ d->imm;
    f.Logic(R[d->b]);
    NEXT(4);
L_kAndi:
    R[d->b] = R[d->a] & d->imm;
    f.Logic(R[d->b]);
    NEXT(4);
L_kMulhi:
    R[d->b] = uint32_t(int32_t(Sext(R[d->a], 16)) * int32_t(d->imm));
    NEXT(4);
L_kLdB:
    R[d->b] = Sext(ld8(R[d->a] + d->imm), 8);
    NEXT(4);
L_kLdH:
    R[d->b] = Sext(ld16(R[d->a] + d->imm), 16);
    NEXT(4);
L_kLdW:
    R[d->b] = ld32(R[d->a] + d->imm);
    NEXT(4);
L_kStB:
    st8(R[d->a] + d->imm, R[d->b]);
    NEXT(4);
L_kStH:
    st16(R[d->a] + d->imm, R[d->b]);
    NEXT(4);
L_kStW:
    st32(R[d->a] + d->imm, R[d->b]);
    NEXT(4);
L_kJarl:  // JR when reg2 is r0
    if (d->b != 0) R[d->b] = pc + 4;
    JUMP((pc + d->imm) & kAddressMask);
L_kLdBu:
    R[d->b] = ld8(R[d->a] + d->imm);
    NEXT(4);
L_kPrepare : {
    uint32_t sp = R[3];
    for (unsigned reg = 20; reg < 32; ++reg)
        if (d->imm & (1u << reg)) {
            sp -= 4;
            st32(sp, R[reg]);
        }
    sp -= d->a;
    R[3] = sp;
    if (d->c == 0x03)
        R[30] = sp;
    else if (d->c != 0x01)
        R[30] = d->imm2;
    NEXT(d->length);
}
L_kBitImm:
L_kBitReg : {  // c: 0 SET1, 1 NOT1, 2 CLR1, 3 TST1
    uint32_t psw = f.Psw();
    const uint32_t a = d->op == Op::kBitImm ? R[d->a] + d->imm : R[d->a];
    const uint32_t bit = 1u << (d->op == Op::kBitImm ? d->b : R[d->b] & 7);
    const uint32_t v = ld8(a);
    psw = (psw & ~kPswZ) | ((v & bit) ? 0 : kPswZ);
    switch (d->c) {
        case 0: st8(a, v | bit); break;
        case 1: st8(a, v ^ bit); break;
        case 2: st8(a, v & ~bit); break;
        default: break;
    }
    f.Set(psw);
    NEXT(4);
}
L_kLdHu:
    R[d->b] = ld16(R[d->a] + d->imm);
    NEXT(4);
L_kSetf:
    R[d->b] = Cond(d->c, f.Psw());
    NEXT(4);
L_kSasf:
    R[d->b] = (R[d->b] << 1) | Cond(d->c, f.Psw());
    NEXT(4);
L_kMulImm:
L_kMuluImm : {
    const uint64_t prod =
        d->op == Op::kMuluImm ? uint64_t(R[d->b]) * d->imm : uint64_t(int64_t(int32_t(R[d->b])) * int32_t(d->imm));
    R[d->b] = uint32_t(prod);
    R[d->c] = uint32_t(prod >> 32);
    NEXT(4);
}
L_kCmov:
    R[d->c] = Cond(d->imm2, f.Psw()) ? R[d->a] : R[d->b];
    NEXT(4);
L_kCmovImm:
    R[d->c] = Cond(d->imm2, f.Psw()) ? d->imm : R[d->b];
    NEXT(4);
L_kLdsr:  // LDSR reg1, sysreg(reg2)
    if (d->b == kPsw)
        f.Set(R[d->a] & 0xFF);
    else if (d->b != kEcr)
        SR[d->b] = R[d->a];
    NEXT(4);
L_kStsr:
    R[d->b] = d->a == kPsw ? f.Psw() : SR[d->a];
    NEXT(4);  // STSR sysreg(reg1), reg2
L_kShr:
    R[d->b] = f.Shr(R[d->b], R[d->a] & 31);
    NEXT(4);
L_kSar:
    R[d->b] = f.Sar(R[d->b], R[d->a] & 31);
    NEXT(4);
L_kShl:
    R[d->b] = f.Shl(R[d->b], R[d->a] & 31);
    NEXT(4);
L_kTrap:
    SR[kEipc] = pc + 4;
    SR[kEipsw] = f.Psw();
    SR[kEcr] = (SR[kEcr] & 0xFFFF0000) | (0x40 + d->a);
    f.rest |= kPswEp | kPswId;
    JUMP(d->a < 16 ? 0x40u : 0x50u);
L_kHalt:
    pc += 4;
    --left;
    event = CpuEvent::kHalt;
    goto stop;
L_kReti : {
    const bool from_nmi = !(f.rest & kPswEp) && (f.rest & kPswNp);
    const uint32_t to = target(from_nmi ? SR[kFepc] : SR[kEipc]);
    f.Set(from_nmi ? SR[kFepsw] : SR[kEipsw]);
    JUMP(to);
}
L_kCtret:
    f.Set(SR[kCtpsw]);
    JUMP(target(SR[kCtpc]));
L_kDbret:
    f.Set(SR[kDbpsw]);
    JUMP(target(SR[kDbpc]));
L_kDi:
    f.rest |= kPswId;
    NEXT(4);
L_kEi:
    f.rest &= ~kPswId;
    NEXT(4);
L_kMul:
L_kMulu : {
    const uint64_t prod =
        d->op == Op::kMulu ? uint64_t(R[d->b]) * R[d->a] : uint64_t(int64_t(int32_t(R[d->b])) * int32_t(R[d->a]));
    R[d->b] = uint32_t(prod);
    R[d->c] = uint32_t(prod >> 32);
    NEXT(4);
}
L_kDivide : {  // d->imm: 0x280 DIVH, 0x282 DIVHU, 0x2C0 DIV, 0x2C2 DIVU
    uint32_t psw = f.Psw();
    const bool half = d->imm < 0x2C0, is_unsigned = d->imm & 2;
    const uint32_t divisor = half ? (is_unsigned ? R[d->a] & 0xFFFF : Sext(R[d->a], 16)) : R[d->a];
    const uint32_t dividend = R[d->b];
    if (divisor == 0) {
        psw |= kPswOv;
        f.Set(psw);
        NEXT(4);
    }
    if (!is_unsigned && dividend == 0x80000000 && divisor == 0xFFFFFFFF) {
        R[d->c] = 0;
        psw = (psw & ~kPswZ) | kPswS | kPswOv;
        f.Set(psw);
        NEXT(4);
    }
    uint32_t q, rem;
    if (is_unsigned) {
        q = dividend / divisor;
        rem = dividend % divisor;
    } else {
        q = uint32_t(int32_t(dividend) / int32_t(divisor));
        rem = uint32_t(int32_t(dividend) % int32_t(divisor));
    }
    R[d->b] = q;
    R[d->c] = rem;
    psw = FlagsZS(psw, q, kPswOv);
    f.Set(psw);
    NEXT(4);
}
L_kBsw:
L_kBsh:
L_kHsw : {  // reg2, reg3
    uint32_t psw = f.Psw();
    const uint32_t v = R[d->b];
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
    R[d->c] = res;
    psw = (psw & ~(kPswZ | kPswS | kPswOv | kPswCy)) | (z ? kPswZ : 0) | ((res >> 31) ? kPswS : 0) | (cy ? kPswCy : 0);
    f.Set(psw);
    NEXT(4);
}

illegal:
    // The exception code of an illegal opcode, so that the stop's report
    // does not show the code of an earlier exception.
    SR[kEcr] = (SR[kEcr] & 0xFFFF0000) | kEcrIllegalOpcode;
    event = CpuEvent::kIllegalInstruction;
#undef JUMP
#undef NEXT
#undef DISPATCH
stop:
    R[0] = 0;
    SR[kPsw] = f.Psw();
    s_.pc = pc;
    retired_ += budget - left;
    bus_.SetInstructionCount(retired_);
    return event;
}
#pragma GCC diagnostic pop

}  // namespace v850sim
