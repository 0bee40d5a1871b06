// Operands: registers, the engine's own words, prefixed and plain numbers,
// character literals and names.
#include <cstring>
#include <string_view>

#include "engine/char_tests.h"
#include "engine/error_words.h"
#include "engine/messages.h"
#include "engine/number_words.h"
#include "engine/run_state.h"
#include "symbols/expr.h"
#include "symbols/expr_parts.h"
#include "symbols/expr_state.h"
#include "symbols/expr_target.h"
#include "symbols/public_symbols.h"
#include "symbols/scope_records.h"
#include "symbols/source_files.h"
#include "symbols/source_modules.h"

namespace {

// '?' ends a name only in C mode, so that c?a:b parses.
constexpr const char* kNameEnders = "+-*/&|!^<>=:().[],% \t";

bool CommandMode() { return g_expr.mode == kExprCommandMode; }

void SetPlain(TypedValue& value, std::uint64_t number, std::uint32_t type = kTypeUntyped) {
    value = TypedValue{.flags = kValueLoaded, .type = type, .precedence = value.precedence, .value = number};
}

// '_' and a register name of the register table or one of its aliases.
bool RegisterOperand(TypedValue& value) {
    if (g_expr.cursor[0] != '_' || g_exprTarget.registerCell == nullptr) return false;
    const char* name = g_expr.cursor + 1;
    const char* end = ExprIdentifierEnd(name);
    if (end == name) return false;
    const int cell = g_exprTarget.registerCell(std::string_view(name, static_cast<std::size_t>(end - name)));
    if (cell < 0) return false;
    g_expr.cursor = end;
    SetPlain(value, g_expr.noEffect ? 0 : g_exprTarget.registerValue(cell), kTypeUint);
    return true;
}

bool WholeWord(const char* word) {
    const std::size_t n = std::strlen(word);
    if (std::strncmp(g_expr.cursor, word, n) != 0 || ExprIdentifierEnd(g_expr.cursor) != g_expr.cursor + n) {
        return false;
    }
    g_expr.cursor += n;
    return true;
}

void Number(TypedValue& value, std::uint32_t radix) { SetPlain(value, ExprParseNumber(g_expr.cursor, radix)); }

// '.' and a source position: the address of that line (line 1 when none is
// given); a file without such a line is error 1.
void LineLiteral(TypedValue& value) {
    ++g_expr.cursor;
    std::uint32_t line = 0;
    std::uint32_t address = 0;
    if (SrcParsePosition(g_expr.cursor, line) != 0 ||
        SymLineToAddress(g_srcPositionFile, line == 0 ? 1 : line, address) == kSymNoLine) {
        ExprFail(kExprSyntaxError);
        return;
    }
    SetPlain(value, address);
}

// '?' and a digit n: the n-th stacked argument word of the current function.
void StackedArgument(TypedValue& value) {
    const char digit = g_expr.cursor[1];
    std::uint32_t word = 0;
    if (!EngIsDigit(digit) || g_exprTarget.stackedArgument == nullptr ||
        !g_exprTarget.stackedArgument(static_cast<std::uint32_t>(digit - '0'), word)) {
        ExprFail(kExprSyntaxError);
        return;
    }
    g_expr.cursor += 2;
    SetPlain(value, word);
}

// The forms only command mode knows; false when the text begins none of them.
bool CommandModeOperand(TypedValue& value) {
    if (WholeWord("__ERR__")) {
        // Sign-extended, so that the evaluator's negative codes compare as written.
        SetPlain(value, static_cast<std::uint32_t>(static_cast<std::int32_t>(g_lastError)));
        return true;
    }
    if (WholeWord("__RUN__")) {
        SetPlain(value, g_targetRunState);
        return true;
    }
    const char c = *g_expr.cursor;
    // At the end of the text (an operator ended it) there is no operand, and
    // nothing behind the end is read.
    if (c == '\0') return false;
    const char next = g_expr.cursor[1];
    std::uint32_t radix = 0;
    if (c == '$') radix = 16;
    if (c == '@') radix = 2;
    if (c == '\\') radix = 8;
    if (c == '_' && EngIsDigit(next)) radix = 10;
    if (radix != 0) {
        ++g_expr.cursor;
        Number(value, radix);
        return true;
    }
    if (c == '.') {
        LineLiteral(value);
        return true;
    }
    if (c == '?') {
        StackedArgument(value);
        return true;
    }
    return false;
}

// The address of a file-level static of any file by that name.
bool AnyStaticAddress(std::string_view name, std::uint32_t& address) {
    const std::uint32_t n = SymFindAnyStatic(name);
    if (n == 0) return false;
    address = SymScopeRecord(n - 1)->address;
    return true;
}

// A name found in the symbol database; false when none matches.
bool NameOperand(TypedValue& value) {
    const char* end = ExprIdentifierEnd(g_expr.cursor);
    if (end == g_expr.cursor || EngIsDigit(*g_expr.cursor)) return false;
    const std::string_view name(g_expr.cursor, static_cast<std::size_t>(end - g_expr.cursor));
    if (CommandMode()) {
        std::uint32_t address = 0;
        if (SymLocalAddress(name, address, g_expr.scope) == 0 && SymLookupAddress(name, address) == 0 &&
            !AnyStaticAddress(name, address)) {
            return false;
        }
        g_expr.cursor = end;
        SetPlain(value, address);
        return true;
    }
    if (!ExprCName(value, name)) {
        g_expr.unknownName = true;
        return false;
    }
    g_expr.cursor = end;
    return true;
}

// A C literal's type and its suffix (U, L, LL in either case and order): int
// while the number fits; then, written in hex or octal or with U, unsigned
// int; then long long and unsigned long long. L alone makes it int (long is
// 4 bytes); LL asks for 8 bytes, U for an unsigned type. An untyped number
// counts as int.
void CLiteralType(TypedValue& value, bool decimal) {
    bool isUnsigned = false;
    int longs = 0;
    for (;;) {
        const int u = EngUpper(*g_expr.cursor);
        if (u == 'U' && !isUnsigned) {
            isUnsigned = true;
            ++g_expr.cursor;
        } else if (u == 'L' && longs == 0) {
            longs = EngUpper(g_expr.cursor[1]) == 'L' ? 2 : 1;
            g_expr.cursor += longs;
        } else {
            break;
        }
    }
    const std::uint64_t n = value.value;
    constexpr std::uint64_t kIntMax = 0x7FFFFFFF;
    constexpr std::uint64_t kUintMax = 0xFFFFFFFF;
    constexpr std::uint64_t kLong8Max = 0x7FFFFFFFFFFFFFFF;
    if (longs < 2 && !isUnsigned && n <= kIntMax) {
        value.type = longs == 1 ? kTypeInt : kTypeUntyped;
    } else if (longs < 2 && (isUnsigned || !decimal) && n <= kUintMax) {
        value.type = kTypeUint;
    } else if (!isUnsigned && n <= kLong8Max) {
        value.type = kTypeLong8;
    } else {
        value.type = kTypeUlong8;
    }
}

// End of an angle-bracket group (nested) that starts at text, when it closes
// before a blank; null otherwise.
const char* AngleGroupEnd(const char* text) {
    int depth = 0;
    for (const char* at = text; *at != '\0' && *at != ' '; ++at) {
        if (*at == '<') ++depth;
        if (*at == '>' && --depth == 0) return at;
    }
    return nullptr;
}

}  // namespace

const char* ExprIdentifierEnd(const char* text) {
    const char* at = text;
    while (*at != '\0') {
        const auto c = static_cast<unsigned char>(*at);
        if (ExprIsLeadByte(c) && at[1] != '\0') {
            at += 2;
            continue;
        }
        if (c == ':' && at[1] == ':') {
            at += 2;
            continue;
        }
        if (c == '<' && CommandMode()) {
            const char* close = AngleGroupEnd(at);
            if (close == nullptr) break;
            at = close + 1;
            continue;
        }
        if (std::strchr(kNameEnders, c) != nullptr || (c == '?' && !CommandMode())) break;
        ++at;
    }
    return at;
}

void ExprPrimary(TypedValue& value) {
    if (RegisterOperand(value)) return;
    if (CommandMode() && CommandModeOperand(value)) return;
    const char c = *g_expr.cursor;
    if (c == '\'') {
        ++g_expr.cursor;
        SetPlain(value, ExprCharLiteral());
        return;
    }
    bool decimal = false;
    if (c == '0' && EngUpper(g_expr.cursor[1]) == 'X') {
        g_expr.cursor += 2;
        Number(value, 16);
    } else if (!CommandMode() && c == '0') {
        Number(value, 8);
    } else if (NameOperand(value) || ExprFailed()) {
        return;
    } else {
        Number(value, CommandMode() ? g_numberRadix : 10);
        decimal = !CommandMode();
    }
    if (!CommandMode()) {
        CLiteralType(value, decimal);
        return;
    }
    // Command-mode numbers are 32-bit: a wider one is no number it could use.
    if (value.value > 0xFFFFFFFF) ExprFail(kExprSyntaxError);
    // A long suffix, as C writes it behind any number.
    if (EngUpper(*g_expr.cursor) == 'L') {
        ++g_expr.cursor;
        value.type = kTypeInt;
    }
}
