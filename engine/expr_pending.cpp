// Numbers only: '$' hexadecimal, '@' binary, '\' octal, '_' and a digit
// decimal, "0x" hexadecimal, anything else in the current radix.
#include "engine/expr_pending.h"

#include "engine/engine.h"

uint32_t ExprEvalNumber(char*& cursor) {
    uint32_t radix = g_numberRadix;
    // Scans on a copy, so that without a digit the caller's cursor stays before the prefix.
    char* p = cursor;
    if (*p == '$') {
        radix = 16, ++p;
    } else if (*p == '@') {
        radix = 2, ++p;
    } else if (*p == '\\') {
        radix = 8, ++p;
    } else if (*p == '_' && EngIsDigit(static_cast<unsigned char>(p[1]))) {
        radix = 10, ++p;
    } else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        radix = 16, p += 2;
    }
    uint32_t value = 0;
    bool any = false;
    for (;; ++p) {
        int c = EngUpper(static_cast<unsigned char>(*p));
        uint32_t digit = EngIsDigit(c) ? static_cast<uint32_t>(c - '0')
                         : (c >= 'A' && c <= 'Z') ? static_cast<uint32_t>(c - 'A' + 10) : 99;
        // A digit too large for the radix ends the number like any other character: in radix 10,
        // "1F" gives 1 and leaves the cursor at F.
        if (digit >= radix) break;
        // Wraps at 32 bits without an error: "$123456789" gives 0x23456789.
        value = value * radix + digit;
        any = true;
    }
    if (!any) {
        g_engineError = 1;
        return 0;
    }
    cursor = p;
    return value;
}
