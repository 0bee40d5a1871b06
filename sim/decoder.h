// An instruction decoded once into the form the CPU executes: which operation,
// its register numbers, its length and its immediates already extended, so
// that running it again costs no decoding.
#pragma once

#include <cstdint>

namespace v850sim {

// Every operation, in the order of Op (the CPU dispatches through a table in this order).
#define V850SIM_OPS(X) \
    X(kUndecoded)      \
    X(kIllegal)        \
    X(kNop)            \
    X(kMov)            \
    X(kNot)            \
    X(kSwitch)         \
    X(kDebugTrap)      \
    X(kDivh16)         \
    X(kJmp)            \
    X(kSldHu)          \
    X(kSldBu)          \
    X(kZxb)            \
    X(kSatsubr)        \
    X(kSxb)            \
    X(kSatsub)         \
    X(kZxh)            \
    X(kSatadd)         \
    X(kSxh)            \
    X(kMulh)           \
    X(kOr)             \
    X(kXor)            \
    X(kAnd)            \
    X(kTst)            \
    X(kSubr)           \
    X(kSub)            \
    X(kAdd)            \
    X(kCmp)            \
    X(kCallt)          \
    X(kMovImm)         \
    X(kSataddImm)      \
    X(kAddImm)         \
    X(kCmpImm)         \
    X(kShrImm)         \
    X(kSarImm)         \
    X(kShlImm)         \
    X(kMulhImm)        \
    X(kSldB)           \
    X(kSstB)           \
    X(kSldH)           \
    X(kSstH)           \
    X(kSldW)           \
    X(kSstW)           \
    X(kBcond)          \
    X(kBr)             \
    X(kAddi)           \
    X(kMovImm32)       \
    X(kMovea)          \
    X(kDispose)        \
    X(kMovhi)          \
    X(kSatsubi)        \
    X(kOri)            \
    X(kXori)           \
    X(kAndi)           \
    X(kMulhi)          \
    X(kLdB)            \
    X(kLdH)            \
    X(kLdW)            \
    X(kStB)            \
    X(kStH)            \
    X(kStW)            \
    X(kJarl)           \
    X(kLdBu)           \
    X(kPrepare)        \
    X(kBitImm)         \
    X(kLdHu)           \
    X(kSetf)           \
    X(kSasf)           \
    X(kMulImm)         \
    X(kMuluImm)        \
    X(kCmov)           \
    X(kCmovImm)        \
    X(kLdsr)           \
    X(kStsr)           \
    X(kShr)            \
    X(kSar)            \
    X(kShl)            \
    X(kBitReg)         \
    X(kTrap)           \
    X(kHalt)           \
    X(kReti)           \
    X(kCtret)          \
    X(kDbret)          \
    X(kDi)             \
    X(kEi)             \
    X(kMul)            \
    X(kMulu)           \
    X(kDivide)         \
    X(kBsw)            \
    X(kBsh)            \
    X(kHsw)

// SET1 NOT1 CLR1 TST1 (kBitImm bit#3, disp16[reg1]; kBitReg reg2, [reg1]) have c = which;
// kDivide (DIVH DIVHU DIV DIVU reg1, reg2, reg3) has imm = its sub-opcode.
enum class Op : uint8_t {
#define V850SIM_OP_ENUM(name) name,
    V850SIM_OPS(V850SIM_OP_ENUM)
#undef V850SIM_OP_ENUM
};

// a, b, c are register numbers (reg1, reg2, reg3) or small fields as each
// operation says; imm and imm2 are the immediates, sign- or zero-extended.
struct Decoded {
    Op op = Op::kUndecoded;
    uint8_t a = 0, b = 0, c = 0;
    uint8_t length = 2;
    uint32_t imm = 0;
    uint32_t imm2 = 0;
};

// value's low bits, sign-extended from bit bits - 1.
constexpr uint32_t Sext(uint32_t value, unsigned bits) {
    const uint32_t m = 1u << (bits - 1);
    value &= (m << 1) - 1;
    return (value ^ m) - m;
}

// Decodes the instruction whose halfwords are h1 to h4 (only as many are
// used as the instruction has).
Decoded Decode(uint32_t h1, uint32_t h2, uint32_t h3, uint32_t h4);

}  // namespace v850sim
