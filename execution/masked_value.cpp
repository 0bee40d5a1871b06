/*
 * Turns typed text with X digits into a value and a care mask, and such a pair back into text.
 * Both parsers run ahead with their own pointer, building the mask and overwriting X with 0 in the
 * command buffer, and then let ConScanValue read that text from the unmoved cursor.
 */
#include "execution/masked_value.h"

#include <algorithm>

#include "engine/command_cursor.h"
#include "engine/scanners.h"

namespace {

bool EndsBinaryDigits(char c) { return c == 0 || c == ',' || c == '\t' || c == ' ' || c == '/' || c == '-'; }

bool IsMaskDigit(char c) { return c == 'X' || c == 'x'; }

}  // namespace

uint32_t MemParseMaskedValue(uint32_t& mask) {
    mask = 0xFFFFFFFF;
    ConSkipBlanks();
    char* p = g_commandCursor;
    const bool binary = *p == '@';
    if (binary) ++p;
    const unsigned shift = binary ? 1 : 4;
    const uint32_t digitBits = binary ? 0x1 : 0xF;
    for (; !EndsBinaryDigits(*p); ++p) {
        // The mask starts as all ones, so positions left of the typed digits count too: "1X3F"
        // gives mask FFFFF0FF.
        mask = (mask << shift) | (IsMaskDigit(*p) ? 0 : digitBits);
        if (IsMaskDigit(*p)) *p = '0';
    }
    return ConScanValue();
}

uint16_t MemParseMaskedValue16(uint16_t& mask) {
    mask = 0xFFFF;
    ConSkipBlanks();
    char* p = g_commandCursor;
    if (*p == '@') {
        for (++p; *p != 0 && *p != ','; ++p) {
            mask = static_cast<uint16_t>((mask << 1) | (IsMaskDigit(*p) ? 0 : 1));
            if (IsMaskDigit(*p)) *p = '0';
        }
    }
    return static_cast<uint16_t>(ConScanValue());
}

void MemFormatMaskedValue(char* buffer, uint32_t value, uint32_t mask, std::size_t n) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    n = std::min<std::size_t>(n, 8);
    bool wholeNibbles = true;
    for (std::size_t i = 0; i < n; ++i) {
        const uint32_t nibble = (mask >> (4 * i)) & 0xF;
        // One nibble with mixed mask bits forces binary for the whole value: n = 2, value 0x12 and
        // mask 0xFD give "@000100X0".
        if (nibble != 0 && nibble != 0xF) wholeNibbles = false;
    }
    char* out = buffer;
    if (wholeNibbles) {
        for (std::size_t i = n; i-- > 0;) {
            const bool masked = ((mask >> (4 * i)) & 0xF) == 0;
            *out++ = masked ? 'X' : kDigits[(value >> (4 * i)) & 0xF];
        }
    } else {
        *out++ = '@';
        for (std::size_t bit = 4 * n; bit-- > 0;) {
            const bool masked = ((mask >> bit) & 1) == 0;
            *out++ = masked ? 'X' : static_cast<char>('0' + ((value >> bit) & 1));
        }
    }
    *out = 0;
}
