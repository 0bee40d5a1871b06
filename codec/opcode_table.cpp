/*
 * Holds the instruction tables and naming tables that the assembler and disassembler share, with
 * small lookup functions over them. A row gives a value and mask for the first halfword, how to
 * handle and print the operands, a second value and mask for the following halfword, and the
 * effect on control flow. OpTable hands out one instruction set's rows, a row's format leads
 * through OpFormatCodes to its operand layout, and the two name functions supply text for system
 * registers and conditions. The data is constant, so calls may come in any order.
 */
#include "codec/opcode_table.h"

namespace {

// One-letter names keep a row on one line, and the unnamed namespace keeps them out of other
// files. Narrow rows must stay ahead of wide ones: 0x0000 fits NOP (mask 0xFFFF) and also MOV
// (mask 0x07E0), and 0x0780 fits both JR and JARL. For PREPARE the second halfword decides: 0x0003
// fits the last two rows, while 0x000B fits only the last, since 0x000B & 0x001F is 0x000B but
// 0x000B & 0x0007 is 3. A second pair of 0xFFFF with mask 0 can't pass a plain masked compare, so
// it needs handling of its own.
constexpr FlowKind O = FlowKind::kOther, C = FlowKind::kConditionalBranch, B = FlowKind::kBranch,
                   L = FlowKind::kJumpAndLink, J = FlowKind::kRegisterJump, T = FlowKind::kTableCall,
                   R = FlowKind::kReturn;
using G = OpGroup;
using F = OpFormat;

}  // namespace

// Search order matters: a row that a decoder rejects hands the encoding on to
// the next row, and the first row that accepts it names it.
const OpcodeRow g_v850eOpcodes[] = {
    {"CALLT", 0x0200, 0xFFC0, G::kTableCall, F::kValue, 0, 0, T},
    {"DISPOSE", 0x0640, 0xFFC0, G::kDispose, F::kValueValue, 0x0000, 0x001F, O},
    {"DISPOSE", 0x0640, 0xFFC0, G::kDispose, F::kValueValueRegister, 0, 0, T},
    {"SWITCH", 0x0040, 0xFFE0, G::kOneRegister, F::kRegister, 0, 0, O},
    {"SXB", 0x00A0, 0xFFE0, G::kOneRegister, F::kRegister, 0, 0, O},
    {"SXH", 0x00E0, 0xFFE0, G::kOneRegister, F::kRegister, 0, 0, O},
    {"ZXB", 0x0080, 0xFFE0, G::kOneRegister, F::kRegister, 0, 0, O},
    {"ZXH", 0x00C0, 0xFFE0, G::kOneRegister, F::kRegister, 0, 0, O},
    {"BSH", 0x07E0, 0x07FF, G::kByteSwap, F::kRegisterRegister, 0x0342, 0x07FF, O},
    {"BSW", 0x07E0, 0x07FF, G::kByteSwap, F::kRegisterRegister, 0x0340, 0x07FF, O},
    {"HSW", 0x07E0, 0x07FF, G::kByteSwap, F::kRegisterRegister, 0x0344, 0x07FF, O},
    {"CMOV", 0x07E0, 0x07E0, G::kMoveConditionRegister, F::kThreeRegisters, 0x0320, 0x07E1, O},
    {"CMOV", 0x07E0, 0x07E0, G::kMoveConditionImmediate, F::kValueRegisterRegister, 0x0300, 0x07E1, O},
    {"CTRET", 0x07E0, 0xFFFF, G::kNoOperands, F::kNone, 0x0144, 0xFFFF, R},
    {"DBRET", 0x07E0, 0xFFFF, G::kNoOperands, F::kNone, 0x0146, 0xFFFF, O},
    {"DBTRAP", 0xF840, 0xFFFF, G::kNoOperands, F::kNone, 0, 0, O},
    {"DIV", 0x07E0, 0x07E0, G::kThreeRegisters, F::kThreeRegisters, 0x02C0, 0x07FF, O},
    {"DIVH", 0x07E0, 0x07E0, G::kThreeRegisters, F::kThreeRegisters, 0x0280, 0x07FF, O},
    {"DIVHU", 0x07E0, 0x07E0, G::kThreeRegisters, F::kThreeRegisters, 0x0282, 0x07FF, O},
    {"DIVU", 0x07E0, 0x07E0, G::kThreeRegisters, F::kThreeRegisters, 0x02C2, 0x07FF, O},
    {"MUL", 0x07E0, 0x07E0, G::kThreeRegisters, F::kThreeRegisters, 0x0220, 0x07FF, O},
    {"MULU", 0x07E0, 0x07E0, G::kThreeRegisters, F::kThreeRegisters, 0x0222, 0x07FF, O},
    {"MUL", 0x07E0, 0x07E0, G::kMultiplyImmediate9, F::kValueRegisterRegister, 0x0240, 0x07C3, O},
    {"MULU", 0x07E0, 0x07E0, G::kMultiplyImmediate9, F::kValueRegisterRegister, 0x0242, 0x07C3, O},
    {"SASF", 0x07E0, 0x07E0, G::kSetCondition, F::kRegister, 0x0200, 0xFFFF, O},
    {"CLR1", 0x07E0, 0x07E0, G::kRegisterPair, F::kRegisterBracket, 0x00E4, 0xFFFF, O},
    {"NOT1", 0x07E0, 0x07E0, G::kRegisterPair, F::kRegisterBracket, 0x00E2, 0xFFFF, O},
    {"SET1", 0x07E0, 0x07E0, G::kRegisterPair, F::kRegisterBracket, 0x00E0, 0xFFFF, O},
    {"TST1", 0x07E0, 0x07E0, G::kRegisterPair, F::kRegisterBracket, 0x00E6, 0xFFFF, O},
    {"PREPARE", 0x0780, 0xFFC0, G::kPrepare, F::kValueValue, 0x0001, 0x001F, O},
    {"PREPARE", 0x0780, 0xFFC0, G::kPrepare, F::kValueValueRegister, 0x0003, 0x001F, O},
    {"PREPARE", 0x0780, 0xFFC0, G::kPrepare, F::kThreeValues, 0x0003, 0x0007, O},
    {"LD.BU", 0x0780, 0x07C0, G::kLoadByte, F::kLoad, 0x0001, 0x0001, O},
    {"LD.HU", 0x07E0, 0x07E0, G::kLoadHalf, F::kLoad, 0x0001, 0x0001, O},
    {"SLD.BU", 0x0060, 0x07F0, G::kShortLoadByte, F::kLoad, 0, 0, O},
    {"SLD.HU", 0x0070, 0x07F0, G::kShortLoadHalf, F::kLoad, 0, 0, O},
    {"", 0, 0, G::kNoOperands, F::kNone, 0, 0, O},
};

// Names that share an encoding (BC/BL, BZ/BE, BNC/BNL, BNZ/BNE, LD.H/LD.W,
// ST.H/ST.W) are there for the assembler; the disassembler names the first.
const OpcodeRow g_v850Opcodes[] = {
    {"NOP", 0x0000, 0xFFFF, G::kNoOperands, F::kNone, 0, 0, O},
    {"MOV", 0x0000, 0x07E0, G::kRegisterPair, F::kRegisterRegister, 0, 0, O},
    {"ADD", 0x01C0, 0x07E0, G::kRegisterPair, F::kRegisterRegister, 0, 0, O},
    {"SUB", 0x01A0, 0x07E0, G::kRegisterPair, F::kRegisterRegister, 0, 0, O},
    {"SUBR", 0x0180, 0x07E0, G::kRegisterPair, F::kRegisterRegister, 0, 0, O},
    {"CMP", 0x01E0, 0x07E0, G::kRegisterPair, F::kRegisterRegister, 0, 0, O},
    {"OR", 0x0100, 0x07E0, G::kRegisterPair, F::kRegisterRegister, 0, 0, O},
    {"AND", 0x0140, 0x07E0, G::kRegisterPair, F::kRegisterRegister, 0, 0, O},
    {"XOR", 0x0120, 0x07E0, G::kRegisterPair, F::kRegisterRegister, 0, 0, O},
    {"NOT", 0x0020, 0x07E0, G::kRegisterPair, F::kRegisterRegister, 0, 0, O},
    {"SATADD", 0x00C0, 0x07E0, G::kRegisterPair, F::kRegisterRegister, 0, 0, O},
    {"SATSUB", 0x00A0, 0x07E0, G::kRegisterPair, F::kRegisterRegister, 0, 0, O},
    {"SATSUBR", 0x0080, 0x07E0, G::kRegisterPair, F::kRegisterRegister, 0, 0, O},
    {"TST", 0x0160, 0x07E0, G::kRegisterPair, F::kRegisterRegister, 0, 0, O},
    {"MULH", 0x00E0, 0x07E0, G::kRegisterPair, F::kRegisterRegister, 0, 0, O},
    {"DIVH", 0x0040, 0x07E0, G::kRegisterPair, F::kRegisterRegister, 0, 0, O},
    {"SHL", 0x07E0, 0x07E0, G::kRegisterPair, F::kRegisterRegister, 0x00C0, 0xFFFF, O},
    {"SHR", 0x07E0, 0x07E0, G::kRegisterPair, F::kRegisterRegister, 0x0080, 0xFFFF, O},
    {"SAR", 0x07E0, 0x07E0, G::kRegisterPair, F::kRegisterRegister, 0x00A0, 0xFFFF, O},
    {"MOVEA", 0x0620, 0x07E0, G::kImmediate16, F::kValueRegisterRegister, 0xFFFF, 0, O},
    {"ADDI", 0x0600, 0x07E0, G::kImmediate16, F::kValueRegisterRegister, 0xFFFF, 0, O},
    {"ORI", 0x0680, 0x07E0, G::kImmediate16, F::kValueRegisterRegister, 0xFFFF, 0, O},
    {"ANDI", 0x06C0, 0x07E0, G::kImmediate16, F::kValueRegisterRegister, 0xFFFF, 0, O},
    {"XORI", 0x06A0, 0x07E0, G::kImmediate16, F::kValueRegisterRegister, 0xFFFF, 0, O},
    {"MOVHI", 0x0640, 0x07E0, G::kImmediate16, F::kValueRegisterRegister, 0xFFFF, 0, O},
    {"MULHI", 0x06E0, 0x07E0, G::kImmediate16, F::kValueRegisterRegister, 0xFFFF, 0, O},
    {"SATSUBI", 0x0660, 0x07E0, G::kImmediate16, F::kValueRegisterRegister, 0xFFFF, 0, O},
    {"BV", 0x0580, 0x078F, G::kBranchCondition, F::kValue, 0, 0, C},
    {"BC", 0x0581, 0x078F, G::kBranchCondition, F::kValue, 0, 0, C},
    {"BL", 0x0581, 0x078F, G::kBranchCondition, F::kValue, 0, 0, C},
    {"BZ", 0x0582, 0x078F, G::kBranchCondition, F::kValue, 0, 0, C},
    {"BE", 0x0582, 0x078F, G::kBranchCondition, F::kValue, 0, 0, C},
    {"BNH", 0x0583, 0x078F, G::kBranchCondition, F::kValue, 0, 0, C},
    {"BN", 0x0584, 0x078F, G::kBranchCondition, F::kValue, 0, 0, C},
    {"BR", 0x0585, 0x078F, G::kBranchCondition, F::kValue, 0, 0, B},
    {"BLT", 0x0586, 0x078F, G::kBranchCondition, F::kValue, 0, 0, C},
    {"BLE", 0x0587, 0x078F, G::kBranchCondition, F::kValue, 0, 0, C},
    {"BNV", 0x0588, 0x078F, G::kBranchCondition, F::kValue, 0, 0, C},
    {"BNC", 0x0589, 0x078F, G::kBranchCondition, F::kValue, 0, 0, C},
    {"BNL", 0x0589, 0x078F, G::kBranchCondition, F::kValue, 0, 0, C},
    {"BNZ", 0x058A, 0x078F, G::kBranchCondition, F::kValue, 0, 0, C},
    {"BNE", 0x058A, 0x078F, G::kBranchCondition, F::kValue, 0, 0, C},
    {"BH", 0x058B, 0x078F, G::kBranchCondition, F::kValue, 0, 0, C},
    {"BP", 0x058C, 0x078F, G::kBranchCondition, F::kValue, 0, 0, C},
    {"BSA", 0x058D, 0x078F, G::kBranchCondition, F::kValue, 0, 0, C},
    {"BGE", 0x058E, 0x078F, G::kBranchCondition, F::kValue, 0, 0, C},
    {"BGT", 0x058F, 0x078F, G::kBranchCondition, F::kValue, 0, 0, C},
    {"MOV", 0x0200, 0x07E0, G::kImmediate5, F::kValueRegister, 0, 0, O},
    {"ADD", 0x0240, 0x07E0, G::kImmediate5, F::kValueRegister, 0, 0, O},
    {"CMP", 0x0260, 0x07E0, G::kImmediate5, F::kValueRegister, 0, 0, O},
    {"SHL", 0x02C0, 0x07E0, G::kShiftImmediate, F::kValueRegister, 0, 0, O},
    {"SHR", 0x0280, 0x07E0, G::kShiftImmediate, F::kValueRegister, 0, 0, O},
    {"SAR", 0x02A0, 0x07E0, G::kShiftImmediate, F::kValueRegister, 0, 0, O},
    {"MULH", 0x02E0, 0x07E0, G::kImmediate5, F::kValueRegister, 0, 0, O},
    {"SATADD", 0x0220, 0x07E0, G::kImmediate5, F::kValueRegister, 0, 0, O},
    {"SETF", 0x07E0, 0x07E0, G::kSetCondition, F::kRegister, 0x0000, 0xFFFF, O},
    {"CLR1", 0x87C0, 0xC7E0, G::kBitImmediate, F::kValueMemory, 0xFFFF, 0, O},
    {"NOT1", 0x47C0, 0xC7E0, G::kBitImmediate, F::kValueMemory, 0xFFFF, 0, O},
    {"SET1", 0x07C0, 0xC7E0, G::kBitImmediate, F::kValueMemory, 0xFFFF, 0, O},
    {"TST1", 0xC7C0, 0xC7E0, G::kBitImmediate, F::kValueMemory, 0xFFFF, 0, O},
    {"DI", 0x07E0, 0xFFFF, G::kNoOperands, F::kNone, 0x0160, 0xFFFF, O},
    {"EI", 0x87E0, 0xFFFF, G::kNoOperands, F::kNone, 0x0160, 0xFFFF, O},
    {"HALT", 0x07E0, 0xFFFF, G::kNoOperands, F::kNone, 0x0120, 0xFFFF, O},
    {"RETI", 0x07E0, 0xFFFF, G::kNoOperands, F::kNone, 0x0140, 0xFFFF, R},
    {"JR", 0x0780, 0xFFC0, G::kJumpRelative, F::kValue, 0xFFFF, 0, B},
    {"JARL", 0x0780, 0x07C0, G::kJumpAndLink, F::kValueRegister, 0xFFFF, 0, L},
    {"JMP", 0x0060, 0xFFE0, G::kJumpRegister, F::kBracketRegister, 0, 0, J},
    {"SLD.B", 0x0300, 0x0780, G::kShortLoadByte, F::kLoad, 0, 0, O},
    {"SLD.H", 0x0400, 0x0780, G::kShortLoadHalf, F::kLoad, 0, 0, O},
    {"SLD.W", 0x0500, 0x0781, G::kShortLoadHalf, F::kLoad, 0, 0, O},
    {"SST.B", 0x0380, 0x0780, G::kShortStoreByte, F::kStore, 0, 0, O},
    {"SST.H", 0x0480, 0x0780, G::kShortStoreHalf, F::kStore, 0, 0, O},
    {"SST.W", 0x0501, 0x0781, G::kShortStoreHalf, F::kStore, 0, 0, O},
    {"LD.B", 0x0700, 0x07E0, G::kLoadByte, F::kLoad, 0xFFFF, 0, O},
    {"LD.H", 0x0720, 0x07E0, G::kLoadHalf, F::kLoad, 0xFFFF, 0, O},
    {"LD.W", 0x0720, 0x07E0, G::kLoadHalf, F::kLoad, 0xFFFF, 0, O},
    {"ST.B", 0x0740, 0x07E0, G::kStoreByte, F::kStore, 0xFFFF, 0, O},
    {"ST.H", 0x0760, 0x07E0, G::kStoreHalf, F::kStore, 0xFFFF, 0, O},
    {"ST.W", 0x0760, 0x07E0, G::kStoreHalf, F::kStore, 0xFFFF, 0, O},
    {"LDSR", 0x07E0, 0x07E0, G::kSystemRegister, F::kRegisterSystem, 0x0020, 0xFFFF, O},
    {"STSR", 0x07E0, 0x07E0, G::kSystemRegister, F::kSystemRegister, 0x0040, 0xFFFF, O},
    // The first halfword of TRAP is all fixed but the vector.
    {"TRAP", 0x07E0, 0xFFE0, G::kTrap, F::kValue, 0x0100, 0xFFFF, T},
    {"", 0, 0, G::kNoOperands, F::kNone, 0, 0, O},
};

// By format, in the order of the enum.
constexpr uint8_t kFormatCodes[static_cast<std::size_t>(OpFormat::kCount)][kOperandCodes] = {
    {},
    {kOpSigned},
    {kOpUnsigned},
    {kOpOpen, kOpReg, kOpClose},
    {kOpReg, kOpComma, kOpReg},
    {kOpSigned, kOpComma, kOpReg},
    {kOpReg, kOpComma, kOpSysReg},
    {kOpSysReg, kOpComma, kOpReg},
    {kOpSigned, kOpComma, kOpReg, kOpComma, kOpReg},
    {kOpSigned, kOpOpen, kOpReg, kOpClose, kOpComma, kOpReg},
    {kOpReg, kOpComma, kOpSigned, kOpOpen, kOpReg, kOpClose},
    {kOpSigned, kOpComma, kOpSigned, kOpOpen, kOpReg, kOpClose},
    {kOpSigned, kOpComma, kOpSigned},
    {kOpSigned, kOpComma, kOpSigned, kOpComma, kOpReg},
    {kOpReg},
    {kOpReg, kOpComma, kOpReg, kOpComma, kOpReg},
    {kOpReg, kOpComma, kOpOpen, kOpReg, kOpClose},
    {kOpSigned, kOpComma, kOpSigned, kOpComma, kOpSigned},
};

// The format is used directly as a row index with no range check, so kCount itself would point
// past the table. A new format needs its row at the same position as in the enum; a row forgotten
// at the end still compiles and reads as all zeros. Rows shorter than kOperandCodes are padded
// with zero bytes, so a format without operands is zeros throughout. JMP, for example, gets open
// bracket, register, close bracket. The pointer refers to static data that the caller must not
// free.
const uint8_t* OpFormatCodes(OpFormat format) { return kFormatCodes[static_cast<std::size_t>(format)]; }

// Gives a name for 0 to 5 and 16 to 21, and an empty string for the gap between them and for
// anything higher. The result is never null, so a caller detects an unnamed register by testing
// the first character.
const char* OpSystemRegisterName(uint32_t number) {
    // The position is the register number, so the ten empty entries from 6 to 15 must stay: they
    // put CTPC at 16 and DIR at 21. The size 22 and the bound in the return below have to change
    // together. Raising the size without adding names would leave null pointers in the new slots.
    static const char* const kNames[22] = {"EIPC", "EIPSW", "FEPC", "FEPSW", "ECR",  "PSW", "", "",
                                           "",     "",      "",     "",      "",     "",    "", "",
                                           "CTPC", "CTPSW", "DBPC", "DBPSW", "CTBP", "DIR"};
    // The number is unsigned, so this one comparison also catches a negative value converted by
    // the caller, which arrives as a very large number.
    return number < 22 ? kNames[number] : "";
}

// Code 5 (always) is "T", a name the assembler reads back.
const ConditionName g_conditionNames[] = {
    {"GT", 15}, {"GE", 14}, {"LT", 6},  {"LE", 7},  {"H", 11},  {"NL", 9}, {"L", 1},
    {"NH", 3},  {"E", 2},   {"NE", 10}, {"V", 0},   {"NV", 8},  {"N", 4},  {"P", 12},
    {"C", 1},   {"NC", 9},  {"Z", 2},   {"NZ", 10}, {"SA", 13}, {"T", 5},  {"", 0},
};

// Several codes have two names, and the earlier entry wins: 1 gives L rather than C, 2 gives E
// rather than Z, 9 gives NL and 10 gives NE. Reordering the table therefore changes disassembled
// text, though a search by name would still find the same codes. The codes equal the low four bits
// of the branch rows, as with GT, 15, and BGT, 0x058F.
const char* OpConditionName(uint32_t code) {
    // The end is recognised by the empty name, not by the code, because the last entry's code 0 is
    // also the real code of V.
    for (const ConditionName* c = g_conditionNames; c->name[0] != 0; ++c)
        if (c->code == code) return c->name;
    // The table covers all sixteen codes from 0 to 15, so this is reached only when the caller
    // passes more than four bits, for instance a field it has not masked.
    return "";
}

// Returns a view of a static table without copying it, so the span stays usable for the whole run
// and nobody has to release it. The closing row is left out, which lets callers use an ordinary
// range loop with no end test of their own.
std::span<const OpcodeRow> OpTable(bool v850e) {
    // The flag picks one table and does not join them: ADD, for instance, is found only with
    // false, and CALLT only with true. A search over both sets takes two calls, and their order
    // matters where encodings overlap: 0x00A5 fits SXB here with mask 0xFFE0 and SATSUB in the
    // other table with mask 0x07E0.
    const OpcodeRow* rows = v850e ? g_v850eOpcodes : g_v850Opcodes;
    // Counts up to the first row with a zero mask. The value would not do as the end mark, since
    // NOP has value 0 with mask 0xFFFF. A real row with mask 0 would hide every row after it, and
    // without the closing row the loop would read beyond the array.
    std::size_t n = 0;
    while (rows[n].mask != 0) ++n;
    // Here n is both the index of the closing row and the number of rows before it: 36 for the
    // v850e table, so the span covers indices 0 to 35.
    return {rows, n};
}
