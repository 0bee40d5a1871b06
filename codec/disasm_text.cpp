// Instruction text: mnemonic, operands with register and symbol names, and
// the listing line.
#include <cstring>

#include "codec/codec.h"
#include "codec/codec_hooks.h"

uint32_t g_listAddress = 0;

namespace {

constexpr std::size_t kNameCut = 28;

// Appends to a text of at most kDisTextBytes - 1 characters.
void Append(char* text, const char* more) {
    // The text must already end in a NUL; what does not fit is dropped without notice.
    std::size_t n = std::strlen(text);
    while (*more != 0 && n + 1 < kDisTextBytes) text[n++] = *more++;
    text[n] = 0;
}

void AppendChar(char* text, char c) {
    const char s[2] = {c, 0};
    Append(text, s);
}

// The lead-byte ranges of Shift_JIS, whose double-byte characters must not be split.
bool IsLeadByte(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

uint16_t ReadHalf(uint32_t address) { return g_disHooks.readHalf ? g_disHooks.readHalf(address) : 0xFFFF; }

bool LinkLost() { return g_disHooks.linkLost && g_disHooks.linkLost(); }

int16_t MapError() { return g_disHooks.mapError ? g_disHooks.mapError() : 0; }

void SetMapError(int16_t value) {
    if (g_disHooks.setMapError) g_disHooks.setMapError(value);
}

// Without the hook a register reads as 0, so an address based on it is the displacement alone.
uint32_t Register(uint32_t number) { return g_disHooks.registerValue ? g_disHooks.registerValue(number) : 0; }

// The name plus the offset, as symbol texts show it: '+' or '-' and the
// magnitude in hexadecimal without leading zeros.
void NameWithOffset(char* out, const char* name, int64_t offset) {
    out[0] = 0;
    Append(out, name);
    if (offset == 0) return;
    AppendChar(out, offset < 0 ? '-' : '+');
    char hex[9];
    // The offset is 64 bits wide, so negating it cannot overflow; eight digits and the NUL fill
    // hex. Offset 0x1C on "buf" gives "buf+1C".
    DisHexNoZeros(static_cast<uint32_t>(offset < 0 ? -offset : offset), hex);
    Append(out, hex);
}

}  // namespace

void DisAppendSymbolName(char* text, const char* name) {
    AppendChar(text, ' ');
    const std::size_t length = std::strlen(name);
    const bool cut = length > kNameCut;
    // A long name is cut after its 28th byte, or before a double-byte
    // character that would straddle the cut, and marked with 0xFE.
    std::size_t n = 0;
    // With a 30-byte name whose byte 27 is a lead byte, the step of 2 would reach 29, so 27 bytes
    // are kept. A name of exactly 28 bytes stays whole.
    while (n < (cut ? kNameCut : length)) {
        // A lead byte that ends the name counts as one byte, which keeps n from passing the end.
        const std::size_t step = IsLeadByte(static_cast<uint8_t>(name[n])) && n + 1 < length ? 2 : 1;
        if (cut && n + step > kNameCut) break;
        n += step;
    }
    char kept[kNameCut + 1];
    std::memcpy(kept, name, n);
    kept[n] = 0;
    Append(text, kept);
    if (cut) AppendChar(text, static_cast<char>(0xFE));
    AppendChar(text, ' ');
}

void DisSymbolAnnotation(char* text, uint32_t address, bool allowOffset) {
    if (g_disHooks.symbolAtOrBelow == nullptr) return;
    // Public symbols win over function-level statics, both over static
    // variables, when they lie equally close.
    const DisSymbolKind kinds[3] = {DisSymbolKind::kPublic, DisSymbolKind::kFunctionStatic,
                                    DisSymbolKind::kStaticVariable};
    char best[kDisTextBytes] = {};
    uint32_t bestOffset = 0;
    bool found = false;
    for (DisSymbolKind kind : kinds) {
        char name[kDisTextBytes] = {};
        uint32_t start = 0;
        if (!g_disHooks.symbolAtOrBelow(kind, address, g_disInstruction.address, start, name, sizeof name)) continue;
        // The hook returns a start at or below address, so the unsigned difference is the
        // distance.
        const uint32_t offset = address - start;
        // The strict comparison keeps the earlier kind on a tie; the order of kinds is therefore
        // the precedence.
        if (!found || offset < bestOffset) {
            std::memcpy(best, name, sizeof best);
            best[sizeof best - 1] = 0;
            bestOffset = offset;
            found = true;
        }
    }
    if (!found || (!allowOffset && bestOffset != 0)) return;
    char shown[kDisTextBytes];
    // The offset joins the name before the length cut, so a long name can lose it there.
    NameWithOffset(shown, best, bestOffset);
    DisAppendSymbolName(text, shown);
}

void DisRegisterText(char* text, uint32_t reg) {
    // For a single digit the third character is already the NUL: 7 gives "r7", 29 gives "r29". Two
    // digits are the most this can show.
    const char digits[4] = {'r', static_cast<char>('0' + (reg >= 10 ? reg / 10 : reg)),
                            static_cast<char>(reg >= 10 ? '0' + reg % 10 : 0), 0};
    Append(text, digits);
    char name[kDisTextBytes] = {};
    if (g_disHooks.registerVariable && g_disHooks.registerVariable(g_disInstruction.address, reg, name, sizeof name))
        DisAppendSymbolName(text, name);
}

// Appends in place, so the buffer needs room for the suffix; the decoders pass the instruction's
// own copy, not the table row's.
void DisConditionText(char* mnemonic, uint32_t code) { std::strcat(mnemonic, OpConditionName(code)); }

void DisOperandText(char* text) {
    DisInstruction& in = g_disInstruction;
    const uint8_t* codes = OpFormatCodes(in.format);
    AppendChar(text, '\t');
    // Only register and number codes consume a slot; punctuation leaves it alone.
    int slot = 0;
    int32_t lastValue = 0;
    for (std::size_t i = 0; i < kOperandCodes && codes[i] != 0; ++i) {
        switch (codes[i]) {
            case kOpReg: DisRegisterText(text, static_cast<uint32_t>(in.value[slot++]) & 31); break;
            case kOpSysReg: Append(text, OpSystemRegisterName(static_cast<uint32_t>(in.value[slot++]))); break;
            case kOpComma: AppendChar(text, ','); break;
            case kOpOpen: AppendChar(text, '['); break;
            // The value just consumed is the register in brackets, and lastValue the number shown
            // before it, or 0 if there was none. With r4 holding 0xFF8000, 10[r4] looks up
            // 0xFF8010.
            case kOpClose:
                AppendChar(text, ']');
                // Data addressed from the global pointer gets its symbol.
                if (in.value[slot - 1] == 4)
                    DisSymbolAnnotation(text, static_cast<uint32_t>(lastValue) + Register(4), true);
                break;
            case kOpSigned: {
                int32_t value = in.value[slot++];
                lastValue = value;
                bool target = in.branchTarget;
                char hex[12];
                // A branch target is an address, so one with its top bit set is shown in full, not
                // as a negative number.
                if (value < 0 && !target) {
                    AppendChar(text, '-');
                    // Negating in 64 bits keeps the lowest 32-bit value valid: it shows as
                    // -80000000.
                    DisHexNoZeros(static_cast<uint32_t>(-static_cast<int64_t>(value)), hex);
                } else {
                    DisHexNoZeros(static_cast<uint32_t>(value), hex);
                }
                Append(text, hex);
                uint32_t where = static_cast<uint32_t>(value);
                // The table base can be read only while the program is stopped; otherwise just the
                // table index is shown.
                if (in.callt && g_disHooks.targetStopped && g_disHooks.targetStopped()) {
                    // System register 20 is CTBP. Each table entry is an unsigned halfword offset
                    // from it: with CTBP 0x1000 and index 3, the halfword at 0x1006 is read, and
                    // 0x0240 there gives the text "3 ; 1240".
                    const uint32_t ctbp = Register(kDisSysRegBase + 20);
                    where = ctbp + ReadHalf(ctbp + 2 * static_cast<uint32_t>(value));
                    Append(text, " ; ");
                    DisHexNoZeros(where, hex);
                    Append(text, hex);
                    target = true;
                }
                // A code address gets a name only when a symbol starts exactly there.
                if (target) DisSymbolAnnotation(text, where, false);
                break;
            }
            case kOpUnsigned: {
                char hex[12];
                // Kept for a closing bracket that may follow, as in the signed case.
                lastValue = in.value[slot];
                DisHexNoZeros(static_cast<uint32_t>(in.value[slot++]), hex);
                Append(text, hex);
                break;
            }
            default: break;
        }
    }
}

int DisDisassemble(uint32_t address, char* text) {
    DisInstruction& in = g_disInstruction;
    // Set before the match, because branch decoders add it to their displacement. The halfwords
    // must have been fetched already.
    in.address = address;
    text[0] = 0;
    if (!DisMatchOpcode()) {
        Append(text, "????");
        return 1;
    }
    Append(text, in.mnemonic);
    if (in.format != OpFormat::kNone) DisOperandText(text);
    return in.halfwords();
}

void DisFetchInstruction(uint32_t address) {
    DisInstruction& in = g_disInstruction;
    // The error word is cleared for these reads and the earlier value merged back at the end, so
    // neither an old error nor a new one is lost.
    const int16_t saved = MapError();
    SetMapError(0);
    in.half[0] = ReadHalf(address);
    // Zeroed first so that a link lost on the first read leaves no halfwords of the previous
    // instruction behind.
    in.half[1] = in.half[2] = in.half[3] = 0;
    if (!LinkLost())
        for (int i = 1; i < 4; ++i) in.half[i] = ReadHalf(address + 2 * i);
    SetMapError(static_cast<int16_t>(MapError() | saved));
}

int DisInstructionText(uint32_t address, char* text) {
    DisFetchInstruction(address);
    // An error pending before the fetch counts too, since the fetch merges it back. Clearing the
    // word lets the next instruction start afresh.
    if (LinkLost() || MapError() != 0) {
        SetMapError(0);
        text[0] = 0;
        Append(text, "???");
        g_disInstruction.secondFlag = 0;
        g_disInstruction.extraHalves = 0;
        return 1;
    }
    return DisDisassemble(address, text);
}

void DisFormatLine(char* line) {
    const uint32_t address = g_listAddress;
    char text[kDisTextBytes];
    const int length = DisInstructionText(address, text);
    const DisInstruction& in = g_disInstruction;
    // Fixed columns: address in 0 to 7, first halfword in 9 to 12, second or blanks in 13 to 16,
    // ".." from 17 when more follow, text from 21. Each hex call also writes a NUL, which the next
    // step overwrites.
    DisHexHalfword(line, address >> 16);
    DisHexHalfword(line + 4, address);
    line[8] = ' ';
    DisHexHalfword(line + 9, in.half[0]);
    if (length >= 2)
        DisHexHalfword(line + 13, in.half[1]);
    else
        std::memcpy(line + 13, "    ", 4);
    std::memcpy(line + 17, length > 2 ? "..  " : "    ", 4);
    // Append looks for the end of the line, so the NUL must stand before the text is added.
    line[21] = 0;
    Append(line, text);
    // The length is at least 1, so the listing moves on even past an unknown or unreadable
    // halfword.
    g_listAddress = address + 2 * static_cast<uint32_t>(length);
}
