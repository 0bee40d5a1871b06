// The line assembler: one line of V850/V850E assembly text becomes the
// halfwords of g_disInstruction at its decode address. Operands are parsed into
// a pattern of operand codes, the pattern picks the operand format, and the
// first opcode row whose mnemonic and format fit (V850E rows first) encodes
// them. It reads the same table and formats as the disassembler, so every line
// it accepts disassembles back to the same instruction.
#pragma once

#include <cstdint>

#include "codec/opcode_table.h"

// A parsed operand text: up to 8 pattern codes (NUL-terminated) and up to 3
// values in the order written; separators take no value slot.
struct AsmOperands {
    uint8_t pattern[9] = {};
    int32_t value[3] = {};
    int values = 0;
};

// Assembles text at g_disInstruction.address: 0, with g_disInstruction
// holding the halfwords (half[0] and, when secondFlag is set, half[1];
// extraHalves more from half[2]) and the decode address advanced over the
// first two; 1 when the line is refused, for the caller to report.
int AsmAssembleLine(const char* text);

// Parses the operand text; false when an operand is not understood.
bool AsmParseOperands(const char* text, AsmOperands& out);
// The operand format whose codes equal the pattern; false when none does.
bool AsmMatchFormat(const AsmOperands& operands, OpFormat& format);
// The register number after an 'r' (0 to 31), advancing the cursor; -1 when none.
int AsmRegisterNumber(const char*& cursor);
// The register of a two-letter alias ("sp", "gp", "tp", "ep", "lp"), or -1.
int AsmRegisterAlias(const char* text);
// The code of a condition suffix (case-insensitive), or 0xFFFF when the text is none.
uint16_t AsmConditionCode(const char* text);
// Searches the opcode rows for the lower-case mnemonic with the parsed
// operands and encodes it: 0, or 1 when no row takes them.
int AsmFindOpcodeRow(const char* mnemonic, const AsmOperands& operands, OpFormat format);
