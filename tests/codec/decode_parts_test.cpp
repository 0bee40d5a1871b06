// The decoder's operands by kind, for the prologue and epilogue forms the
// stack walk reads: each case is a line of the fixtures' listings (GNU
// objdump's text, the program and address named), with its registers,
// values and length as the walk needs them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/codec.h"

namespace {

// One instruction with the parts expected of it. The lists reg and imm hold just the operands the
// decoder should count, so an empty list demands a count of zero.
struct Case {
    const char* line;  // the listing's line: program, address, text
    // Relative targets are expected as absolute addresses, so this affects the result: jr at
    // 0x3E0007A with displacement 0x32C gives 0x3E003A6.
    uint32_t address;
    std::vector<uint16_t> halves;
    const char* mnemonic;
    OpGroup group;
    // Depends on the operands as well as the mnemonic: the DISPOSE that ends in lp expects
    // kTableCall, the one with r0 expects kOther.
    FlowKind flow;
    uint32_t length;
    // Register numbers in the order of the operand text: st.w r6, 0[r29] gives 6, 29 and ld.w
    // 8[sp], lp gives 3, 31. The implied ep of sst.w is listed too, as 30.
    std::vector<uint8_t> reg;
    // An index into reg, not a register number: it picks the register written in brackets, or is
    // -1 when there is none. For st.w r6, 0[r29] it is 1, which picks r29.
    int base;
    // Values after sign extension and scaling: 0xFFB0 becomes -80, and the offset field of sst.w
    // 0xD50B holds 5 words, which becomes 20. PREPARE gives its register list first, DISPOSE gives
    // it second.
    std::vector<int32_t> imm;
};

using G = OpGroup;
using F = FlowKind;

const Case kCases[] = {
    {"calls-O0 3e00040 add -8, sp", 0x3E00040, {0x1A58}, "ADD", G::kImmediate5, F::kOther, 2, {3}, -1, {-8}},
    {"calls-O2 3e00070 addi -80, sp, sp",
     0x3E00070,
     {0x1E03, 0xFFB0},
     "ADDI",
     G::kImmediate16,
     F::kOther,
     4,
     {3, 3},
     -1,
     {-80}},
    {"calls-O0 3e0004c mov sp, r29", 0x3E0004C, {0xE803}, "MOV", G::kRegisterPair, F::kOther, 2, {3, 29}, -1, {}},
    {"calls-O0 3e0007e mov r29, sp", 0x3E0007E, {0x181D}, "MOV", G::kRegisterPair, F::kOther, 2, {29, 3}, -1, {}},
    {"calls-O0 3e0004e st.w r6, 0[r29]",
     0x3E0004E,
     {0x377D, 0x0001},
     "ST.W",
     G::kStoreHalf,
     F::kOther,
     4,
     {6, 29},
     1,
     {0}},
    {"calls-O2 3e0011a st.w r29, 28[sp]",
     0x3E0011A,
     {0xEF63, 0x001D},
     "ST.W",
     G::kStoreHalf,
     F::kOther,
     4,
     {29, 3},
     1,
     {28}},
    {"calls-O0 3e00080 ld.w 8[sp], lp",
     0x3E00080,
     {0xFF23, 0x0009},
     "LD.W",
     G::kLoadHalf,
     F::kOther,
     4,
     {3, 31},
     0,
     {8}},
    {"calls-O0 3e0003e jmp [lp]", 0x3E0003E, {0x007F}, "JMP", G::kJumpRegister, F::kRegisterJump, 2, {31}, 0, {}},
    {"calls-O2 3e0006c prepare {r20 - r29, lp}, 0",
     0x3E0006C,
     {0x0780, 0xFFE1},
     "PREPARE",
     G::kPrepare,
     F::kOther,
     4,
     {},
     -1,
     {0x7FF, 0}},
    {"frame 3e0005e prepare {r28 - r29, lp}, 2, sp",
     0x3E0005E,
     {0x0784, 0x00E3},
     "PREPARE",
     G::kPrepare,
     F::kOther,
     4,
     {3},
     -1,
     {0x007, 2}},
    {"frame 3e00062 prepare {r24}, 0, -2",
     0x3E00062,
     {0x0780, 0x800B, 0xFFFE},
     "PREPARE",
     G::kPrepare,
     F::kOther,
     6,
     {},
     -1,
     {0x400, 0, -2}},
    {"frame 3e0006e prepare {r26}, 0, 0x12345678",
     0x3E0006E,
     {0x0780, 0x201B, 0x5678, 0x1234},
     "PREPARE",
     G::kPrepare,
     F::kOther,
     8,
     {},
     -1,
     {0x100, 0, 0x12345678}},
    {"frame 3e000c0 dispose 1, {lp}, lp",
     0x3E000C0,
     {0x0642, 0x003F},
     "DISPOSE",
     G::kDispose,
     F::kTableCall,
     4,
     {31},
     -1,
     {1, 0x001}},
    {"ctrl 3e000b2 dispose 0, {r20 - r21}, r0",
     0x3E000B2,
     {0x0640, 0x0C00},
     "DISPOSE",
     G::kDispose,
     F::kOther,
     4,
     {},
     -1,
     {0, 0x060}},
    {"isr-O0 3e001c4 ctret", 0x3E001C4, {0x07E0, 0x0144}, "CTRET", G::kNoOperands, F::kReturn, 4, {}, -1, {}},
    {"bits 3e000f2 sst.w r26, 20[ep]",
     0x3E000F2,
     {0xD50B},
     "SST.W",
     G::kShortStoreHalf,
     F::kOther,
     2,
     {26, 30},
     1,
     {20}},
    {"calls-O2 3e00038 br 3e00038 <_exit>",
     0x3E00038,
     {0x0585},
     "BR",
     G::kBranchCondition,
     F::kBranch,
     2,
     {},
     -1,
     {0x3E00038}},
    {"calls-O2 3e0007a jr 3e003a6",
     0x3E0007A,
     {0x0780, 0x032C},
     "JR",
     G::kJumpRelative,
     F::kBranch,
     4,
     {},
     -1,
     {0x3E003A6}},
    {"isr-O0 3e001fe callt 0", 0x3E001FE, {0x0200}, "CALLT", G::kTableCall, F::kTableCall, 2, {}, -1, {0}},
    {"all 396 mov 0x12345678, lp",
     0x396,
     {0x063F, 0x5678, 0x1234},
     "MOV",
     G::kImmediate16,
     F::kOther,
     6,
     {31},
     -1,
     {0x12345678}},
};

TEST(DecodeParts, PrologueAndEpilogueFormsGiveTheirOperandsByKind) {
    for (const Case& c : kCases) {
        // Zeros fill the halfwords a case leaves out, so the decoder gets four defined ones
        // whatever the instruction's length.
        uint16_t half[4] = {0, 0, 0, 0};
        for (std::size_t i = 0; i < c.halves.size(); ++i) half[i] = c.halves[i];
        DisParts p;
        ASSERT_TRUE(DisDecodeParts(half, c.address, p)) << c.line;
        EXPECT_STREQ(p.mnemonic, c.mnemonic) << c.line;
        EXPECT_EQ(p.group, c.group) << c.line;
        EXPECT_EQ(p.flow, c.flow) << c.line;
        EXPECT_EQ(p.length, c.length) << c.line;
        // The range is built from the decoder's own count, so a wrong number of registers fails as
        // well as a wrong register.
        EXPECT_EQ(std::vector<uint8_t>(p.reg, p.reg + p.registers), c.reg) << c.line;
        EXPECT_EQ(p.base, c.base) << c.line;
        EXPECT_EQ(std::vector<int32_t>(p.imm, p.imm + p.immediates), c.imm) << c.line;
    }
}

// A PREPARE or DISPOSE list names r20 to r31 as the listings show them.
TEST(DecodeParts, RegisterListsNameTheListingsRegisters) {
    const struct {
        // The bits do not follow the register numbers: bit 0 is lp, bit 10 is r24 and bit 11 is
        // ep, while 0x060, bits 5 and 6, is r20 and r21.
        int32_t list;
        // Bit n stands for register n, so r20 and r21 give 0x00100000 | 0x00200000 = 0x00300000.
        uint32_t registers;
        const char* shown;
    } cases[] = {
        {0x7FF, 0xBFF00000, "{r20 - r29, lp}"},
        {0x007, 0xB0000000, "{r28 - r29, lp}"},
        {0x400, 1u << 24, "{r24}"},
        {0x060, 0x00300000, "{r20 - r21}"},
        {0x800, 1u << 30, "{ep} (all 9b6)"},
        {0x2AB, (1u << 21) | (1u << 23) | (1u << 25) | (1u << 27) | (1u << 29) | (1u << 31),
         "{r21, r23, r25, r27, r29, lp}"},
    };
    for (const auto& c : cases) EXPECT_EQ(DisListRegisters(c.list), c.registers) << c.shown;
}

// The register fields are the raw bits, whatever the format makes of them:
// the stack walk takes them all as possibly written.
TEST(DecodeParts, FieldsAreTheRawRegisterFields) {
    const struct {
        const char* line;
        uint16_t half[4];
        // Bits 0 to 4 and 11 to 15 of the first halfword, then bits 11 to 15 of the second. In add
        // -8, sp the 24 is really the immediate, binary 11000, and in the mov the 10 is the top of
        // 0x5678, a piece of the constant.
        uint8_t field[3];
    } cases[] = {
        {"add -8, sp", {0x1A58}, {24, 3, 0}},
        {"dispose 1, {lp}, lp", {0x0642, 0x003F}, {2, 0, 0}},
        {"mov 0x12345678, lp", {0x063F, 0x5678, 0x1234}, {31, 0, 10}},
    };
    for (const auto& c : cases) {
        DisParts p;
        ASSERT_TRUE(DisDecodeParts(c.half, 0x100, p)) << c.line;
        EXPECT_EQ(std::vector<uint8_t>(p.field, p.field + 3), std::vector<uint8_t>(c.field, c.field + 3)) << c.line;
    }
}

// SETF with bit 4 of its condition field set is no instruction.
TEST(DecodeParts, NoRowNoParts) {
    // The low five bits of 0x07F0 are binary 10000, so bit 4 alone is set.
    const uint16_t half[4] = {0x07F0, 0x0000, 0, 0};
    DisParts p;
    EXPECT_FALSE(DisDecodeParts(half, 0x100, p));
}

}  // namespace
