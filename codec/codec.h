// The V850E/MS1 disassembler: decodes one instruction at a target address by
// searching the opcode table, runs the decoder of the row's group, and writes
// the mnemonic and operand text with register, system-register and symbol
// names. Listing lines add the address and the instruction's halfwords.
#pragma once

#include <cstddef>
#include <cstdint>

#include "codec/opcode_table.h"

// Bytes a disassembly text or listing line needs, NUL included.
inline constexpr std::size_t kDisTextBytes = 256;

// The instruction being decoded (the line assembler fills it too).
struct DisInstruction {
    uint16_t half[4] = {};      // the first to fourth halfwords
    uint32_t address = 0;       // decode address
    uint16_t secondFlag = 0;    // non-zero when the instruction has a second halfword
    uint16_t extraHalves = 0;   // halfwords beyond the second
    int32_t value[3] = {};      // operand values in format order
    bool branchTarget = false;  // the value is a code address
    bool callt = false;
    const OpcodeRow* row = nullptr;
    char mnemonic[12] = {};  // the row's, as the decoder changed it
    OpFormat format = OpFormat::kNone;
    FlowKind flow = FlowKind::kOther;
    uint16_t halfwords() const { return secondFlag ? uint16_t(2 + extraHalves) : uint16_t(1); }
};
extern DisInstruction g_disInstruction;

// The listing address: the next address a listing line shows. The code view
// and the listing commands share it.
extern uint32_t g_listAddress;

// Decodes the halfwords already in g_disInstruction; false when no row matches.
bool DisMatchOpcode();
// Decodes the halfwords of an instruction at an address into `out` without
// reading memory or names (the step planner and run control ask it what an
// instruction is, how long, and where it goes); false when no row matches.
bool DisDecode(const uint16_t half[4], uint32_t address, DisInstruction& out);
// An instruction's operands by kind, for callers that reason about what it
// does rather than show it (the stack walk reads prologues and epilogues).
struct DisParts {
    char mnemonic[12] = {};  // as the text shows it: "LD.W" for LD.H with its W bit, "MOV" for the 32-bit MOV
    OpGroup group = OpGroup::kNoOperands;
    FlowKind flow = FlowKind::kOther;
    uint32_t length = 0;  // bytes
    int registers = 0;
    uint8_t reg[3] = {};  // the general-register operands in the order written
    int base = -1;        // the index in reg of the one in brackets (a memory base, JMP's target); -1 none
    int immediates = 0;
    int32_t imm[3] = {};  // the values in the order written: a branch's target, a displacement, a register list
    // The register fields, whatever the format makes of them: reg1 (bits 0-4)
    // and reg2 (bits 11-15) of the first halfword, reg3 (bits 11-15) of the
    // second in a longer instruction (else 0). Apart from sp and the list of
    // PREPARE and DISPOSE, the general registers an instruction writes are
    // among them.
    uint8_t field[3] = {};
};
// Decodes as DisDecode into operands by kind; false when no row matches.
bool DisDecodeParts(const uint16_t half[4], uint32_t address, DisParts& out);
// The registers of a PREPARE or DISPOSE register list (a value of its
// instruction), as a mask with bit n for register n.
uint32_t DisListRegisters(int32_t list12);
// The text of the instruction at address; its length in halfwords. "????" and 1 when no row matches.
int DisDisassemble(uint32_t address, char* text);
// As DisDisassemble, but "???" and 1 when the link is lost or the memory is not mapped.
int DisInstructionText(uint32_t address, char* text);
// Reads the four halfwords at address into g_disInstruction.
void DisFetchInstruction(uint32_t address);
// The listing line of the instruction at the listing address, which it
// advances; the caller shows it.
void DisFormatLine(char* line);

void DisOperandText(char* text);
void DisRegisterText(char* text, uint32_t reg);
void DisConditionText(char* mnemonic, uint32_t code);
void DisSymbolAnnotation(char* text, uint32_t address, bool allowOffset);
void DisAppendSymbolName(char* text, const char* name);

// Hexadecimal text.
char DisHexChar(uint32_t value);                  // the low 4 bits, upper case
void DisHexHalfword(char* text, uint32_t value);  // four digits and a NUL
void DisHexNoZeros(uint32_t value, char* text);   // up to eight digits, no leading zeros
