/*
 * Reads arguments from the command line at g_commandCursor. Number scans end in ConEvalArgument,
 * where ConFindArgumentEnd bounds the argument and the evaluator computes it; ConScanDecimal
 * switches the radix around that call. Floats, size letters and keywords are parsed here directly.
 * A failed scan raises g_engineError, which makes later number scans return 0 without evaluating.
 */
#include "engine/scanners.h"

#include <charconv>
#include <cstring>

#include "engine/char_tests.h"
#include "engine/command_cursor.h"
#include "engine/engine_hooks.h"
#include "engine/error_words.h"
#include "engine/number_words.h"

namespace {

unsigned char At(const char* p) { return static_cast<unsigned char>(*p); }

// The letter must close the text or stand before a comma: 10/N ends at the slash, 10/N4 reads on.
// So A/D is A with option D, not a quotient.
bool EndsAtSlashOption(const char* p) {
    return p[0] == '/' && p[1] != 0 && std::strchr("NHODnhod", p[1]) != nullptr && (p[2] == 0 || p[2] == ',');
}

}  // namespace

char* ConFindArgumentEnd(char* p, bool& error) {
    if (*p == '<') {
        int depth = 0;
        // If a blank or NUL comes before the matching '>', p stays put and the '<' is scanned
        // below as an ordinary character.
        for (char* q = p; At(q) > ' '; ++q) {
            if (*q == '<') {
                ++depth;
            } else if (*q == '>' && --depth == 0) {
                p = q + 1;
                break;
            }
        }
    }
    bool quoted = false;
    int level = 0;
    char previous = 0;
    for (;; previous = *p++) {
        const char c = *p;
        if (c == 0) {
            error = quoted || level > 0;
            return p;
        }
        if (quoted) {
            if (c == '\'' && previous != '\\') quoted = false;
            continue;
        }
        if (c == '\'') {
            quoted = true;
        } else if (c == '(' || c == '[') {
            ++level;
        } else if ((c == ')' || c == ']') && level > 0) {
            // In (1,2),3 the first comma is at level 1 and is passed over; the second ends the
            // argument.
            --level;
        } else if (level == 0 && (c == ',' || c == ';' || c == ' ' || c == '\t' || EndsAtSlashOption(p))) {
            return p;
        }
    }
}

uint32_t ConEvalArgument() {
    if (g_engineError) return 0;
    ConSkipBlanks();
    char* start = g_commandCursor;
    bool error = false;
    char* end = ConFindArgumentEnd(start, error);
    if (error) {
        g_engineError = 1;
        g_commandCursor = end;
        return 0;
    }
    // The evaluator must see this argument alone, so a NUL replaces the delimiter during the call.
    // The cursor then goes where evaluation stopped, which may lie short of end.
    const char saved = *end;
    *end = 0;
    char* cursor = start;
    uint32_t value = EngEvalNumber(cursor);
    *end = saved;
    g_commandCursor = cursor;
    return value;
}

uint32_t ConScanValue() { return ConEvalArgument(); }
uint32_t ConScanAddress() { return ConEvalArgument(); }
uint32_t ConScanOperand() { return ConEvalArgument(); }

uint32_t ConScanNextValue() {
    if (*g_commandCursor == ',') ++g_commandCursor;
    return ConScanValue();
}

uint32_t ConScanNextOperand() { return ConScanNextValue(); }

uint32_t ConScanDecimal() {
    if (g_engineError) return 0;
    ConSkipBlanks();
    const char first = *g_commandCursor;
    if (first == '!' || first == '$' || first == '@') return ConScanValue();
    const uint16_t kept = g_numberRadix;
    g_numberRadix = 10;
    uint32_t value = ConScanValue();
    g_numberRadix = kept;
    return value;
}

void ConScanFloat(double& out) {
    if (g_engineError) return;
    ConSkipBlanks();
    // from_chars accepts no leading plus sign.
    if (*g_commandCursor == '+') ++g_commandCursor;
    char* p = g_commandCursor;
    for (; *p && !std::strchr(" \t,)", *p); ++p) {
        if (!EngIsDigit(At(p)) && !std::strchr("Ee+-.", *p)) {
            g_engineError = 1;
            return;
        }
    }
    double value = 0;
    // from_chars reads the C locale's notation whatever the host locale is.
    auto [stop, ec] = std::from_chars(g_commandCursor, p, value);
    // 1.5-2 passes the character check, but parsing halts at the minus, short of p, and sets the
    // error. An empty argument fails through ec. Both leave out unchanged.
    if (ec != std::errc() || stop != p) {
        g_engineError = 1;
        return;
    }
    out = value;
    g_commandCursor = p;
}

void ConScanSizeLetter() {
    const int c = EngUpper(At(g_commandCursor));
    if (c != 0 && std::strchr("BWDLS", c)) {
        g_unitLetter = static_cast<uint16_t>(c);
        ++g_commandCursor;
    } else {
        g_unitLetter = 'B';
    }
}

const char* ConMatchPrefix(const char* keyword, const char* text) {
    // A NUL in text differs from the keyword's next letter, so the comparison stops there. No word
    // end is required: GO also matches GOTO.
    for (; *keyword; ++keyword, ++text) {
        if (EngUpper(At(text)) != At(keyword)) return nullptr;
    }
    return text;
}

int ConMatchKeyword(const char* keyword) {
    const char* behind = ConMatchPrefix(keyword, g_commandCursor);
    if (!behind) return 1;
    g_commandCursor += behind - g_commandCursor;
    return 0;
}

int ConAtEntryEnd() { return *g_commandCursor == 0 || *g_commandCursor == '\r' || *g_commandCursor == '.'; }

int ConIsEntryEnd() { return *g_commandCursor == '.' || *g_commandCursor == 0; }

void ConSkipBlanks() { g_commandCursor = ConSkipSpaces(g_commandCursor); }

char* ConSkipSpaces(char* text) {
    while (At(text) >= 0x01 && At(text) <= 0x20) ++text;
    return text;
}

const char* ConSkipSpaces(const char* text) { return ConSkipSpaces(const_cast<char*>(text)); }

int ConIsDigit(int c) { return c >= '0' && c <= '9'; }

int ConCompareSegOffset(uint32_t a, uint32_t b) {
    auto normalise = [](uint32_t v) {
        // Moves whole paragraphs of the offset into the segment, so 1234:0010 and 1235:0000 both
        // give 0x12350 and compare equal.
        uint32_t segment = (v >> 16) + ((v & 0xFFFF) >> 4);
        return (static_cast<uint64_t>(segment) << 4) | (v & 0xF);
    };
    const uint64_t x = normalise(a), y = normalise(b);
    return x == y ? 0 : x > y ? 1 : -1;
}

// The mask wraps at 1 MB: FFFF:0010 gives 0, while ConCompareSegOffset keeps it at 0x100000.
uint32_t ConLinearFromSegOffset(uint32_t offset, uint32_t segment) { return (segment * 16 + offset) & 0xFFFFF; }

uint32_t EngFlatAddress(uint32_t a) { return a; }
