// Number and character literals. Digits are decoded by hand so that scanning
// never depends on the host locale.
#include <charconv>
#include <string>

#include "engine/char_tests.h"
#include "symbols/expr.h"
#include "symbols/expr_parts.h"
#include "symbols/expr_state.h"

// Stops at the first character that is no digit of the radix and leaves the cursor there. An
// underscore counts as a separator only behind a digit: "1_F" in radix 16 gives 1, then 1 * 16 +
// 15 = 31.
std::uint64_t ExprParseNumber(const char*& cursor, std::uint32_t radix) {
    const bool separators = radix == 16 || radix == 2;
    std::uint64_t value = 0;
    bool anyDigit = false;
    bool tooWide = false;
    for (;; ++cursor) {
        if (*cursor == '_' && separators && anyDigit) continue;
        const std::uint32_t digit = ExprDigitValue(*cursor);
        if (digit >= radix) break;
        // Tested before the multiplication, which would wrap. Scanning goes on so that the cursor
        // still passes the whole literal.
        if (value > (~std::uint64_t{0} - digit) / radix) tooWide = true;
        value = value * radix + digit;
        anyDigit = true;
    }
    if (!anyDigit || tooWide) ExprFail(kExprSyntaxError);
    return value;
}

std::uint32_t ExprEscapedCharacter(const char*& at) {
    const char c = *at++;
    switch (c) {
        case 'a': return 7;
        case 'b': return 8;
        case 't': return 9;
        case 'n': return 10;
        case 'v': return 11;
        case 'f': return 12;
        case 'r': return 13;
        case 'x':
        case 'X': {
            std::uint32_t value = 0;
            // Takes as many hex digits as follow; the value keeps its low 32 bits.
            for (; ExprDigitValue(*at) < 16; ++at) value = value * 16 + ExprDigitValue(*at);
            return value;
        }
        default: break;
    }
    if (c >= '0' && c <= '7') {
        std::uint32_t value = static_cast<std::uint32_t>(c - '0');
        // At most three octal digits in total: \101 runs through 1, 8 and 65.
        for (int more = 0; more < 2 && *at >= '0' && *at <= '7'; ++more, ++at) value = value * 8 + (*at - '0');
        return value;
    }
    return static_cast<unsigned char>(c);
}

// Starts behind the opening quote and packs characters with the first one highest: AB gives
// 0x4142. Beyond four characters the earliest are shifted out.
std::uint32_t ExprCharLiteral() {
    const char*& at = g_expr.cursor;
    if (*at == '\0') {
        ExprFail(kExprSyntaxError);
        return 0;
    }
    std::uint32_t value = 0;
    while (static_cast<unsigned char>(*at) >= 0x20 && *at != '\'') {
        std::uint32_t c = static_cast<unsigned char>(*at++);
        if (c == '\\' && *at != '\0') c = ExprEscapedCharacter(at);
        value = value * 256 + c;
    }
    if (*at == '\'') ++at;
    return value;
}

bool ExprFloatConstant(const char* text, double& value, const char*& end) {
    const char* at = text;
    std::string digits;
    if (*at == '+' || *at == '-') digits += *at++;
    if (!EngIsDigit(*at) && !(*at == '.' && EngIsDigit(at[1]))) return false;
    while (EngIsDigit(*at)) digits += *at++;
    if (*at == '.') {
        digits += *at++;
        while (EngIsDigit(*at)) digits += *at++;
    }
    // The exponent is taken only when a digit follows it, so in "2e" the letter stays behind and
    // the end test below rejects the text.
    if (EngUpper(*at) == 'E' && (EngIsDigit(at[1]) || ((at[1] == '+' || at[1] == '-') && EngIsDigit(at[2])))) {
        digits += *at++;
        if (*at == '+' || *at == '-') digits += *at++;
        while (EngIsDigit(*at)) digits += *at++;
    }
    if (EngUpper(*at) == 'F') ++at;
    const char* after = at;
    while (*after == ' ' || *after == '\t') ++after;
    // A constant must stand alone: "1.5+x" is refused here, and end is left untouched.
    if (*after != '\0' && *after != ')' && *after != ',') return false;
    // from_chars accepts a leading minus but no plus.
    const char* first = digits.c_str() + (digits[0] == '+' ? 1 : 0);
    if (std::from_chars(first, digits.c_str() + digits.size(), value).ec != std::errc()) return false;
    end = at;
    return true;
}
