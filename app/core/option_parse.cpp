/*
 * Reads option values at the engine's global command cursor, g_commandCursor, and moves it on.
 * Failures are reported through g_engineError, apart from GuiMatchKeyword, which has a result of
 * its own. The 64-bit masked reader cuts its token into two parts and hands each to the 32-bit
 * reader, which in turn deals with the prefix and the radix.
 */
#include "app/core/option_parse.h"

#include <cstring>
#include <string>

#include "engine/char_tests.h"
#include "engine/command_cursor.h"
#include "engine/error_words.h"
#include "engine/number_words.h"
#include "engine/scanners.h"
#include "engine/scoped_word.h"
#include "execution/masked_value.h"

namespace {

unsigned char At(const char* p) { return static_cast<unsigned char>(*p); }

bool EndsKeyword(unsigned char c) { return c < 0x80 && (c <= ' ' || c == ',' || c == '='); }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const int upper = EngUpper(static_cast<unsigned char>(c));
    return upper >= 'A' && upper <= 'F' ? upper - 'A' + 10 : -1;
}

bool HasHexPrefix(const char* p) { return p[0] == '0' && (p[1] == 'x' || p[1] == 'X'); }

// One part of a masked 64-bit value, read from a copy of its own so that the
// command text stays as it was.
uint32_t ReadMaskedPart(const std::string& part, uint32_t& mask) {
    std::string text = part;
    char* const kept = g_commandCursor;
    g_commandCursor = text.data();
    const uint32_t value = GuiParseMaskedValue(mask);
    // The cursor must leave the local copy before that is destroyed, or it would dangle.
    g_commandCursor = kept;
    return value;
}

}  // namespace

int GuiMatchKeyword(const char* keyword) {
    if (keyword == nullptr || *keyword == 0) return 1;
    // Works on a local pointer, so that a failed match leaves the cursor in front of the comma as
    // well.
    const char* text = g_commandCursor;
    if (*text == ',') ++text;
    std::string upper(keyword);
    for (char& c : upper) c = static_cast<char>(EngUpper(static_cast<unsigned char>(c)));
    const char* behind = ConMatchPrefix(upper.c_str(), text);
    if (behind == nullptr) return 1;
    if (upper.back() == 'P' && *behind == ':') {
        ++behind;
    } else if (!EndsKeyword(At(behind))) {
        return 1;
    }
    g_commandCursor += behind - g_commandCursor;
    return 0;
}

int16_t GuiParseHex64(uint32_t* high, uint32_t& low) {
    if (high == nullptr) {
        low = ConScanValue();
        return g_engineError;
    }
    ConSkipBlanks();
    const char* start = g_commandCursor;
    const char* end = start;
    while (*end != 0 && *end != ',' && *end != ' ') ++end;
    // Sixteen digits fill the 64 bits exactly; one more would shift the first out. An empty token
    // passes and gives 0.
    if (end - start > 16) return g_engineError = 1;
    uint64_t value = 0;
    for (const char* p = start; p < end; ++p) {
        const int digit = HexDigit(*p);
        if (digit < 0) return g_engineError = 1;
        value = value << 4 | static_cast<uint64_t>(digit);
    }
    // "123456789" gives high 1 and low 0x23456789.
    low = static_cast<uint32_t>(value);
    *high = static_cast<uint32_t>(value >> 32);
    g_commandCursor += end - start;
    return g_engineError;
}

uint32_t GuiParseMaskedValue(uint32_t& mask) {
    ConSkipBlanks();
    if (!HasHexPrefix(g_commandCursor)) return MemParseMaskedValue(mask);
    // The digits behind the prefix are hexadecimal whatever the radix.
    g_commandCursor += 2;
    ScopedWord<uint16_t> radix(g_numberRadix, 16);
    return MemParseMaskedValue(mask);
}

int16_t GuiParseMasked64(uint32_t (&value)[2], uint32_t (&mask)[2]) {
    ConSkipBlanks();
    const char* start = g_commandCursor;
    if (HasHexPrefix(start)) start += 2;
    const char* end = start;
    while (*end != 0 && *end != ' ' && *end != ',' && *end != '=') ++end;
    const std::string token(start, end);
    // For "123456789A", ten characters, lowStart is 2 and highStart 0: the high part is "12" and
    // the low part "3456789A".
    const std::size_t lowStart = token.size() > 8 ? token.size() - 8 : 0;
    const std::size_t highStart = lowStart > 8 ? lowStart - 8 : 0;
    value[0] = 0;
    mask[0] = 0xFFFFFFFF;
    if (lowStart > 0) value[0] = ReadMaskedPart(token.substr(highStart, lowStart - highStart), mask[0]);
    value[1] = ReadMaskedPart(token.substr(lowStart), mask[1]);
    // The parts were read from copies, so the cursor is moved past the token here.
    g_commandCursor += end - g_commandCursor;
    return g_engineError;
}
