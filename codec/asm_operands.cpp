// Operand texts of the line assembler: tokens into pattern codes and values,
// and the pattern into an operand format.
#include <cctype>
#include <cstring>
#include <string>

#include "codec/assembler.h"
#include "codec/codec_hooks.h"
#include "codec/opcode_table.h"

namespace {

constexpr uint8_t kTokenRegister = 1;  // "r" and a number
constexpr uint8_t kTokenValue = 0x60;  // an expression, with or without '#'

struct NamedToken {
    const char* text;
    uint8_t code;
};

// Tried in this order, after the two-letter aliases. Codes 2 to 31 and 0x40
// name general registers, 0x20 to 0x3F system registers (number = code & 0x1F).
constexpr NamedToken kNamedTokens[] = {
    {",", kOpComma}, {"[", kOpOpen},  {"]", kOpClose}, {"zero", 0x40}, {"hp", 2},      {"sp", 3},
    {"gp", 4},       {"tp", 5},       {"fp", 29},      {"lp", 31},     {"eipc", 0x20}, {"eipsw", 0x21},
    {"fepc", 0x22},  {"fepsw", 0x23}, {"ecr", 0x24},   {"psw", 0x25},  {"ctpc", 0x30}, {"ctpsw", 0x31},
    {"dbpc", 0x32},  {"dbpsw", 0x33}, {"ctbp", 0x34},  {"dir", 0x35},
};

struct Alias {
    char name[3];
    uint8_t reg;
};
constexpr Alias kAliases[] = {{"sp", 3}, {"gp", 4}, {"tp", 5}, {"ep", 30}, {"lp", 31}};

bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '\''; }

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// True when text starts with word (compared in lower case) and the word does
// not end inside an identifier.
bool StartsWithWord(const char* text, const char* word) {
    const std::size_t n = std::strlen(word);
    for (std::size_t i = 0; i < n; ++i)
        if (Lower(text[i]) != word[i]) return false;
    return !(IsIdentifierChar(word[n - 1]) && IsIdentifierChar(text[n]));
}

// An expression runs to the next ',', blank or '['; false when it is empty or
// does not evaluate.
bool ScanValue(const char*& cursor, int32_t& value) {
    const char* end = cursor;
    while (*end != 0 && *end != ',' && *end != ' ' && *end != '\t' && *end != '[') ++end;
    if (end == cursor || g_disHooks.evalNumber == nullptr) return false;
    const std::string text(cursor, end);
    if (!g_disHooks.evalNumber(text.c_str(), value)) return false;
    cursor = end;
    return true;
}

// One token at the cursor; false when nothing matches.
bool ScanToken(const char*& cursor, uint8_t& code, int32_t& value) {
    for (const Alias& a : kAliases) {
        if (Lower(cursor[0]) == a.name[0] && Lower(cursor[1]) == a.name[1] && !IsIdentifierChar(cursor[2])) {
            cursor += 2;
            code = kTokenRegister;
            value = a.reg;
            return true;
        }
    }
    for (const NamedToken& t : kNamedTokens) {
        if (!StartsWithWord(cursor, t.text)) continue;
        cursor += std::strlen(t.text);
        code = t.code;
        return true;
    }
    if (Lower(*cursor) == 'r') {
        const char* at = cursor + 1;
        const int reg = AsmRegisterNumber(at);
        if (reg >= 0 && !IsIdentifierChar(*at)) {
            cursor = at;
            code = kTokenRegister;
            value = reg;
            return true;
        }
    }
    const char* at = *cursor == '#' ? cursor + 1 : cursor;
    if (ScanValue(at, value)) {
        cursor = at;
        code = kTokenValue;
        return true;
    }
    return false;
}

}  // namespace

int AsmRegisterNumber(const char*& cursor) {
    // An 'r' may end the text: nothing lies behind its NUL.
    const char c0 = cursor[0], c1 = c0 != 0 ? cursor[1] : 0;
    const bool nextDigit = std::isdigit(static_cast<unsigned char>(c1)) != 0;
    if ((c0 == '1' || c0 == '2') && nextDigit) {
        cursor += 2;
        return (c0 - '0') * 10 + (c1 - '0');
    }
    if (c0 == '3' && (c1 == '0' || c1 == '1')) {
        cursor += 2;
        return 30 + (c1 - '0');
    }
    if (!std::isdigit(static_cast<unsigned char>(c0))) return -1;
    ++cursor;
    return c0 - '0';
}

int AsmRegisterAlias(const char* text) {
    for (const Alias& a : kAliases)
        if (Lower(text[0]) == a.name[0] && Lower(text[1]) == a.name[1] && text[2] == 0) return a.reg;
    return -1;
}

uint16_t AsmConditionCode(const char* text) {
    const std::size_t n = std::strlen(text);
    if (n == 0 || n > 2) return 0xFFFF;
    for (const ConditionName* c = g_conditionNames; c->name[0] != 0; ++c) {
        if (std::strlen(c->name) != n) continue;
        if (Lower(text[0]) == Lower(c->name[0]) && (n == 1 || Lower(text[1]) == Lower(c->name[1]))) return c->code;
    }
    return 0xFFFF;
}

bool AsmParseOperands(const char* text, AsmOperands& out) {
    out = AsmOperands{};
    const char* cursor = text;
    for (int tokens = 0;; ++tokens) {
        while (*cursor == ' ' || *cursor == '\t') ++cursor;
        if (*cursor == 0) return true;
        uint8_t code = 0;
        int32_t value = 0;
        if (tokens == 8 || !ScanToken(cursor, code, value)) return false;
        if (code == kOpComma || code == kOpOpen || code == kOpClose) {
            out.pattern[tokens] = code;
            continue;
        }
        if (out.values == 3) return false;
        if (code == kTokenRegister) {
            out.pattern[tokens] = kOpReg;
        } else if (code == kTokenValue) {
            out.pattern[tokens] = kOpSigned;
        } else if (code >= 0x20 && code <= 0x3F) {
            out.pattern[tokens] = kOpSysReg;
            value = code & 0x1F;
        } else {
            out.pattern[tokens] = kOpReg;
            value = code & 0x1F;
        }
        out.value[out.values++] = value;
    }
}

bool AsmMatchFormat(const AsmOperands& operands, OpFormat& format) {
    // A line without operands is kNone's; the others are tried in order.
    for (auto f = static_cast<uint8_t>(OpFormat::kValue); f < static_cast<uint8_t>(OpFormat::kCount); ++f) {
        if (std::strcmp(reinterpret_cast<const char*>(OpFormatCodes(OpFormat{f})),
                        reinterpret_cast<const char*>(operands.pattern)) == 0) {
            format = OpFormat{f};
            return true;
        }
    }
    return false;
}
