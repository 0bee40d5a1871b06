// The one V850E/MS1 opcode table: every instruction form as a row of match
// and mask words for the first and second halfword, the group that decodes
// (and, for the line assembler, encodes) it, its operand format and how it
// changes the flow of control. The disassembler, the line assembler, the
// link's step planner and run control's step-over test all read these rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

enum class FlowKind : uint16_t {
    kOther = 0,
    kConditionalBranch = 1,
    kBranch = 2,
    kJumpAndLink = 3,
    kRegisterJump = 4,
    kTableCall = 5,  // CALLT, DISPOSE with a jump, TRAP
    kReturn = 6,     // RETI, CTRET
};

// The instruction groups: rows of one group share how their fields are laid
// out, so one decoder and one encoder serve them (codec/group_codecs.cpp).
enum class OpGroup : uint8_t {
    kNoOperands,              // NOP, DI, EI, HALT, RETI, CTRET, DBRET, DBTRAP
    kRegisterPair,            // reg1, reg2; the bit operations with a bit-number register
    kJumpRegister,            // JMP [reg1]
    kImmediate5,              // imm5, reg2 (MOV, ADD, CMP, MULH, SATADD)
    kTrap,                    // TRAP vector
    kSystemRegister,          // LDSR, STSR
    kBranchCondition,         // Bcond disp9
    kImmediate16,             // imm16, reg1, reg2; MOV imm32
    kJumpAndLink,             // JARL disp22, reg2
    kLoadByte,                // LD.B, LD.BU
    kStoreByte,               // ST.B
    kBitImmediate,            // SET1, CLR1, NOT1, TST1 bit, disp16[reg1]
    kSetCondition,            // SETF, SASF
    kJumpRelative,            // JR disp22
    kLoadHalf,                // LD.H, LD.W, LD.HU
    kStoreHalf,               // ST.H, ST.W
    kShortLoadByte,           // SLD.B, SLD.BU
    kShortStoreByte,          // SST.B
    kShortLoadHalf,           // SLD.H, SLD.W, SLD.HU
    kShortStoreHalf,          // SST.H, SST.W
    kShiftImmediate,          // SHL, SHR, SAR by imm5
    kTableCall,               // CALLT
    kDispose,                 // DISPOSE imm5, list[, [reg]]
    kOneRegister,             // SWITCH, SXB, SXH, ZXB, ZXH
    kByteSwap,                // BSH, BSW, HSW
    kMoveConditionRegister,   // CMOV cond, reg1, reg2, reg3
    kMoveConditionImmediate,  // CMOV cond, imm5, reg2, reg3
    kThreeRegisters,          // DIV, DIVH(U), DIVU, MUL, MULU with three registers
    kMultiplyImmediate9,      // MUL, MULU imm9
    kPrepare,                 // PREPARE list, imm5[, value]
    kCount
};

// The operand formats: the shape of an instruction's operand text, which the
// disassembler writes and the line assembler parses.
enum class OpFormat : uint8_t {
    kNone,                   // no operands
    kValue,                  // value
    kUnsignedValue,          // unsigned value
    kBracketRegister,        // [reg]
    kRegisterRegister,       // reg, reg
    kValueRegister,          // value, reg
    kRegisterSystem,         // reg, sysreg
    kSystemRegister,         // sysreg, reg
    kValueRegisterRegister,  // value, reg, reg
    kLoad,                   // value[reg], reg
    kStore,                  // reg, value[reg]
    kValueMemory,            // value, value[reg]
    kValueValue,             // value, value
    kValueValueRegister,     // value, value, reg
    kRegister,               // reg
    kThreeRegisters,         // reg, reg, reg
    kRegisterBracket,        // reg, [reg]
    kThreeValues,            // value, value, value
    kCount
};

struct OpcodeRow {
    char mnemonic[8];  // upper case, NUL-padded
    uint16_t match;    // first halfword
    uint16_t mask;     // 0 ends a table
    OpGroup group;
    OpFormat format;
    uint16_t match2;  // non-zero: a second halfword follows; compared with the masked second halfword
    uint16_t mask2;   // 0: the second halfword takes no part in matching
    FlowKind flow;
};

// The V850E rows (tried first) and the base V850 rows, each ended by a row with mask 0.
extern const OpcodeRow g_v850eOpcodes[];
extern const OpcodeRow g_v850Opcodes[];

// The codes of an operand format, in text order; 0 ends a format.
enum OperandCode : uint8_t {
    kOpReg = 0x01,
    kOpSysReg = 0x42,
    kOpComma = 0x50,
    kOpOpen = 0x51,
    kOpClose = 0x52,
    kOpSigned = 0x60,
    kOpUnsigned = 0x70,
};
inline constexpr std::size_t kOperandCodes = 8;
// The codes of a format, NUL-terminated within kOperandCodes bytes; empty for kNone.
const uint8_t* OpFormatCodes(OpFormat format);

// System register names by number; empty for numbers the V850E/MS1 lacks.
const char* OpSystemRegisterName(uint32_t number);

// Condition names (shared with the assembler) in search order, ended by an
// empty name. Several names share a code; the first one names it.
struct ConditionName {
    char name[4];
    uint8_t code;
};
extern const ConditionName g_conditionNames[];
// The name of a condition code, or "" when it has none.
const char* OpConditionName(uint32_t code);

// One of the two tables without its end row.
std::span<const OpcodeRow> OpTable(bool v850e);
