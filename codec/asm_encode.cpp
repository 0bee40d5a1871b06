// The line assembler's row search: the first row whose name and format fit
// and whose group's encoder takes the operands, so that they read back.
#include <cctype>
#include <cstring>

#include "codec/assembler.h"
#include "codec/codec.h"
#include "codec/group_codec.h"

namespace {

// What the line assembler answers for a line it refuses.
constexpr int kLineError = 1;

// Rows of one instruction: aliases (BZ and BE) and the rows that share an
// encoding and are told apart by an operand bit (LD.H and LD.W).
bool SameEncoding(const OpcodeRow& a, const OpcodeRow& b) {
    return a.match == b.match && a.mask == b.mask && a.group == b.group && a.format == b.format &&
           a.match2 == b.match2 && a.mask2 == b.mask2;
}

// What an accepted line must give: an encoding the disassembler reads back as
// the same instruction with the same operands, not only one of the same
// length. Many forms with r0 are other instructions' encodings (MOV 5, r0 is
// CALLT, SATADD r5, r0 is SWITCH, LD.BU to r0 is PREPARE) or reserved, and a
// value a field cannot hold reads back as another one.
bool DecodesBack(const AsmEncoding& e, const AsmOperands& operands) {
    DisInstruction& in = g_disInstruction;
    const DisInstruction encoded = in;
    bool same = DisMatchOpcode() && in.halfwords() == encoded.halfwords();
    // MOV of a value wider than 5 bits is written as MOVEA value, r0, reg or
    // as the 32-bit MOV: the value and the destination must read back.
    const bool widened = e.row->group == OpGroup::kImmediate5 && encoded.secondFlag != 0;
    if (same && widened) {
        const bool movea = std::strcmp(in.mnemonic, "MOVEA") == 0;
        same = (movea || std::strcmp(in.mnemonic, "MOV") == 0) && in.value[0] == e.v[0] &&
               in.value[movea ? 2 : 1] == e.v[1];
    } else if (same) {
        same = SameEncoding(*in.row, *e.row);
        for (int i = 0; same && i < operands.values; ++i) same = in.value[i] == e.v[i];
    }
    in = encoded;
    return same;
}

bool IsConditionRow(const OpcodeRow& row) {
    return std::strcmp(row.mnemonic, "CMOV") == 0 || std::strcmp(row.mnemonic, "SASF") == 0 ||
           std::strcmp(row.mnemonic, "SETF") == 0;
}

// The rest of the mnemonic behind the row's name, or nullptr when the name is not a prefix.
const char* BehindName(const OpcodeRow& row, const char* mnemonic) {
    std::size_t i = 0;
    for (; row.mnemonic[i] != 0 && i < sizeof row.mnemonic; ++i)
        if (std::toupper(static_cast<unsigned char>(mnemonic[i])) != row.mnemonic[i]) return nullptr;
    return mnemonic + i;
}

// One table's search: true when a row encoded the line.
bool SearchTable(std::span<const OpcodeRow> rows, const char* mnemonic, const AsmOperands& operands, OpFormat format) {
    for (const OpcodeRow& row : rows) {
        if (row.format != format) continue;
        const char* rest = BehindName(row, mnemonic);
        if (rest == nullptr) continue;
        uint16_t condition = 0xFFFF;
        if (IsConditionRow(row)) {
            condition = AsmConditionCode(rest);
            if (condition == 0xFFFF) continue;
        } else if (*rest != 0) {
            continue;
        }
        DisInstruction& in = g_disInstruction;
        in.half[0] = row.match;
        in.half[1] = static_cast<uint16_t>(row.match2 & row.mask2);
        in.half[2] = in.half[3] = 0;
        in.secondFlag = row.match2;
        in.extraHalves = 0;
        const AsmEncoding encoding{&row, mnemonic, condition, format, operands.value};
        EncodeResult result = OpGroupCodec(row.group).encode(encoding);
        if (result == EncodeResult::kEncoded && !DecodesBack(encoding, operands)) result = EncodeResult::kRejectRow;
        if (result == EncodeResult::kEncoded) return true;
        if (result == EncodeResult::kLineError) return false;
    }
    return false;
}

}  // namespace

int AsmFindOpcodeRow(const char* mnemonic, const AsmOperands& operands, OpFormat format) {
    if (SearchTable(OpTable(true), mnemonic, operands, format)) return 0;
    if (SearchTable(OpTable(false), mnemonic, operands, format)) return 0;
    return kLineError;
}

int AsmAssembleLine(const char* text) {
    g_disInstruction.extraHalves = 0;
    while (*text == ' ' || *text == '\t') ++text;
    char mnemonic[16] = {};
    std::size_t n = 0;
    for (; *text != 0 && *text != ' ' && *text != '\t'; ++text) {
        if (n + 1 == sizeof mnemonic) return kLineError;
        mnemonic[n++] = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
    }
    if (n == 0) return kLineError;
    AsmOperands operands;
    if (!AsmParseOperands(text, operands)) return kLineError;
    OpFormat format = OpFormat::kNone;
    if (operands.pattern[0] != 0 && !AsmMatchFormat(operands, format)) return kLineError;
    if (const int error = AsmFindOpcodeRow(mnemonic, operands, format)) return error;
    // The decode address moves over the first two halfwords; callers that write
    // a widened instruction move over its extra halfwords themselves.
    g_disInstruction.address += g_disInstruction.secondFlag ? 4 : 2;
    return 0;
}
