// The line assembler's row search and the encoders of the instruction groups.
#include <cctype>
#include <cstring>

#include "codec/assembler.h"
#include "codec/codec.h"

namespace {

// An encoder's answer: the row does not take these operands and the next row
// of the same table may (the error word's bit 2), or the line is wrong.
constexpr int16_t kRejectRow = 4;
constexpr int16_t kLineError = 1;

struct Encoding {
    const OpcodeRow* row;
    const char* mnemonic;  // lower case, as typed
    uint16_t condition;    // the suffix's code, 0xFFFF without one
    int format;
    const int32_t* v;  // X, Y, Z in the order written
};

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// MOVEA, ADDI, SATSUBI and MULHI take a signed immediate, the logic forms and MOVHI an unsigned one.
bool SignedImmediate16(uint16_t match) {
    switch (match & 0x07E0) {
        case 0x0600:
        case 0x0620:
        case 0x0660:
        case 0x06E0: return true;
        default: return false;
    }
}

// The 12-bit register list of PREPARE and DISPOSE: bits 0-10 in the second
// halfword from bit 5, bit 11 in bit 0 of the first.
void PutList(DisInstruction& in, int32_t list) {
    in.half[0] = static_cast<uint16_t>((in.half[0] & ~1u) | ((list >> 11) & 1));
    in.half[1] |= static_cast<uint16_t>((list << 5) & 0xFFE0);
}

// A branch or jump displacement from the decode address; false when out of range.
bool Displacement(int32_t target, int32_t low, int32_t high, int32_t& d) {
    d = static_cast<int32_t>(static_cast<uint32_t>(target) - g_disInstruction.address);
    return InRange(d, low, high);
}

// The 16-bit load/store displacement; the halfword and word forms keep bit 0
// for the 'W' flag, so their displacement must be even.
int16_t LoadStoreDisplacement(const Encoding& e, int32_t disp, bool evenOnly) {
    if (!InRange(disp, -0x8000, 0x7FFF)) return kLineError;
    if (evenOnly && (disp & 1)) return kLineError;
    DisInstruction& in = g_disInstruction;
    in.half[1] |= static_cast<uint16_t>(disp);
    if (e.mnemonic[3] == 'w' && evenOnly) in.half[1] |= 1;
    return 0;
}

// The short loads and stores through ep: the base must be r30 and the
// displacement fit the row's field, else the row is passed over.
int16_t ShortDisplacement(const Encoding& e, int32_t disp, int32_t base, uint16_t& field) {
    const uint16_t match = e.row->match;
    if (e.row->group == 20 || e.row->group == 21) {
        const int32_t unit = (match & 0x0100) ? 4 : 2;
        if (disp % unit != 0) return kLineError;
        disp /= 2;
    }
    const bool unsignedShort = (match & 0x07E0) == 0x0060;
    if (base != 30 || !InRange(disp, 0, unsignedShort ? 15 : 127)) return kRejectRow;
    field = static_cast<uint16_t>(disp);
    return 0;
}

int16_t EncodeMovWide(int32_t value, int32_t reg) {
    DisInstruction& in = g_disInstruction;
    in.secondFlag = 1;
    if (InRange(value, -0x8000, 0x7FFF)) {
        in.half[0] = static_cast<uint16_t>(reg << 11 | 0x0620);  // MOVEA value, r0, reg
        in.half[1] = static_cast<uint16_t>(value);
        return 0;
    }
    in.half[0] = static_cast<uint16_t>(0x0620 | reg);  // MOV imm32, reg
    in.half[1] = static_cast<uint16_t>(value);
    in.half[2] = static_cast<uint16_t>(static_cast<uint32_t>(value) >> 16);
    in.extraHalves = 1;
    return 0;
}

int16_t Encode(const Encoding& e) {
    DisInstruction& in = g_disInstruction;
    uint16_t& first = in.half[0];
    uint16_t& second = in.half[1];
    const int32_t X = e.v[0], Y = e.v[1], Z = e.v[2];
    const auto u16 = [](int32_t value) { return static_cast<uint16_t>(value); };
    int32_t d = 0;
    uint16_t field = 0;
    switch (e.row->group) {
        case 1: return 0;
        case 2:
            // The bit operations on a register name the bit-number register first
            // and the address register second, the other way round in the encoding.
            if (e.format == 16)
                first |= u16(Y | X << 11);
            else
                first |= u16(X | Y << 11);
            return 0;
        case 3:
        case 25: first |= u16(X); return 0;
        case 4:
            if (InRange(X, -16, 15)) {
                first |= u16((X & 0x1F) | Y << 11);
                return 0;
            }
            return e.row->match == 0x0200 ? EncodeMovWide(X, Y) : kLineError;
        case 5:
            if (!InRange(X, 0, 31)) return kLineError;
            first |= u16(X);
            return 0;
        case 7: first |= u16(X | Y << 11); return 0;
        case 8:
            if (!Displacement(X, -256, 255, d)) return kLineError;
            first |= u16(((d << 3) & 0x0070) | ((d << 7) & 0xF800));
            return 0;
        case 9:
            if (SignedImmediate16(e.row->match) ? !InRange(X, -0x8000, 0x7FFF) : !InRange(X, 0, 0xFFFF))
                return kLineError;
            second = u16(X);
            first |= u16(Y | Z << 11);
            return 0;
        case 10:
        case 15: {
            if (!Displacement(X, -0x200000, 0x1FFFFF, d)) return kLineError;
            d &= 0x3FFFFE;
            const int32_t reg = e.row->group == 10 ? Y : 0;
            first |= u16(d >> 16 | reg << 11);
            second = u16(d);
            return 0;
        }
        case 11:
            if (!InRange(X, -0x8000, 0x7FFF)) return kLineError;
            if ((e.row->match & 0x07C0) == 0x0780 && (X & 1)) first |= 0x0020;  // LD.BU's displacement bit 0
            first |= u16(Z << 11 | Y);
            second |= u16(X);
            return 0;
        case 12: first |= u16(X << 11 | Z); return LoadStoreDisplacement(e, Y, false);
        case 13:
            if (!InRange(X, 0, 7)) return kLineError;
            first |= u16(X << 11 | Z);
            return LoadStoreDisplacement(e, Y, false);
        case 14:
            first |= u16(X << 11 | e.condition);
            in.secondFlag = 1;
            return 0;
        case 16: first |= u16(Z << 11 | Y); return LoadStoreDisplacement(e, X, true);
        case 17: first |= u16(X << 11 | Z); return LoadStoreDisplacement(e, Y, true);
        case 18:
        case 20:
            if (int16_t error = ShortDisplacement(e, X, Y, field)) return error;
            first |= u16(Z << 11 | field);
            return 0;
        case 19:
        case 21:
            if (int16_t error = ShortDisplacement(e, Y, Z, field)) return error;
            first |= u16(X << 11 | field);
            return 0;
        case 22:
            if (!InRange(X, 0, 31)) return kLineError;
            first |= u16(X | Y << 11);
            return 0;
        case 23:
            if (!InRange(X, 0, 63)) return kLineError;
            first |= u16(X);
            return 0;
        case 24:
            if (!InRange(X, 0, 31) || !InRange(Y, 0, 4095)) return kLineError;
            first |= u16((X << 1) & 0x3E);
            PutList(in, Y);
            if (e.format == 13) second |= u16(Z & 0x1F);
            in.secondFlag = 1;
            return 0;
        case 26:
            first |= u16(X << 11);
            second |= u16(Y << 11);
            return 0;
        case 28:
            if (!InRange(X, -16, 15)) return kLineError;
            [[fallthrough]];
        case 27:
            first |= u16(Y << 11 | (X & 0x1F));
            second |= u16(e.condition << 1 | Z << 11);
            return 0;
        case 29:
            first |= u16(Y << 11 | X);
            second |= u16(Z << 11);
            return 0;
        case 30: {
            // MUL takes a signed 9-bit value, MULU an unsigned one.
            const bool isUnsigned = (e.row->match2 & 0x0002) != 0;
            if (isUnsigned ? !InRange(X, 0, 511) : !InRange(X, -256, 255)) return kLineError;
            first |= u16(Y << 11 | (X & 0x1F));
            second |= u16(Z << 11 | ((X >> 3) & 0x3C));
            return 0;
        }
        case 31:
            if (!InRange(X, 0, 4095) || !InRange(Y, 0, 31)) return kLineError;
            first |= u16((Y << 1) & 0x3E);
            PutList(in, X);
            if (e.format == 13 && Z != 3) return kLineError;
            if (e.format == 17) {
                if (InRange(Z, -0x8000, 0x7FFF)) {
                    in.half[2] = u16(Z);
                    in.extraHalves = 1;
                    second |= 0x08;
                } else if ((Z & 0xFFFF) == 0) {
                    in.half[2] = u16(static_cast<uint32_t>(Z) >> 16);
                    in.extraHalves = 1;
                    second |= 0x10;
                } else {
                    in.half[2] = u16(Z);
                    in.half[3] = u16(static_cast<uint32_t>(Z) >> 16);
                    in.extraHalves = 2;
                    second |= 0x18;
                }
            }
            return 0;
        default: return kLineError;
    }
}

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
bool DecodesBack(const Encoding& e, const AsmOperands& operands) {
    DisInstruction& in = g_disInstruction;
    const DisInstruction encoded = in;
    bool same = DisMatchOpcode() && in.halfwords() == encoded.halfwords();
    // MOV of a value wider than 5 bits is written as MOVEA value, r0, reg or
    // as the 32-bit MOV: the value and the destination must read back.
    const bool widened = e.row->group == 4 && encoded.secondFlag != 0;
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

// One table's search; the error word as the search left it.
int16_t SearchTable(std::span<const OpcodeRow> rows, const char* mnemonic, const AsmOperands& operands, int format) {
    int16_t error = kLineError;  // no row fits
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
        const Encoding encoding{&row, mnemonic, condition, format, operands.value};
        error = Encode(encoding);
        if (error == 0 && !DecodesBack(encoding, operands)) error = kRejectRow;
        if (error == 0) return 0;
        if (error != kRejectRow) return error;
        error = kLineError;
    }
    return error;
}

}  // namespace

int AsmFindOpcodeRow(const char* mnemonic, const AsmOperands& operands, int format) {
    if (SearchTable(OpTable(true), mnemonic, operands, format) == 0) return 0;
    if (SearchTable(OpTable(false), mnemonic, operands, format) == 0) return 0;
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
    const int format = operands.pattern[0] == 0 ? 0 : AsmMatchFormat(operands);
    if (format < 0) return kLineError;
    if (const int error = AsmFindOpcodeRow(mnemonic, operands, format)) return error;
    // The decode address moves over the first two halfwords; callers that write
    // a widened instruction move over its extra halfwords themselves.
    g_disInstruction.address += g_disInstruction.secondFlag ? 4 : 2;
    return 0;
}
