// The one V850E/MS1 opcode table: every instruction form as a row of match
// and mask words for the first and second halfword, the group that decodes
// (and, for the line assembler, encodes) it, its operand format and how it
// changes the flow of control. The disassembler, the line assembler, the
// link's step planner and run control's step-over test all read these rows.
#pragma once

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

struct OpcodeRow {
    char mnemonic[8];  // upper case, NUL-padded
    uint16_t match;    // first halfword
    uint16_t mask;     // 0 ends a table
    uint16_t group;    // 1 to 31: the decoder
    uint16_t format;   // 0 to 17: the operand format
    uint16_t match2;   // non-zero: a second halfword follows; compared with the masked second halfword
    uint16_t mask2;    // 0: the second halfword takes no part in matching
    FlowKind flow;
};

// The V850E rows (tried first) and the base V850 rows, each ended by a row with mask 0.
extern const OpcodeRow g_v850eOpcodes[];
extern const OpcodeRow g_v850Opcodes[];

// Operand format codes; 0 ends a row.
inline constexpr uint8_t kOpReg = 0x01, kOpSysReg = 0x42, kOpComma = 0x50, kOpOpen = 0x51, kOpClose = 0x52,
                         kOpSigned = 0x60, kOpUnsigned = 0x70;
inline constexpr int kOperandFormats = 18;
extern const uint8_t g_operandFormats[kOperandFormats][8];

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
