/*
 * Cuts a byte source into bounded lines and decides what each line asks for. KeyScriptReadLine
 * fills the caller's buffer, and KeyScriptParse then tries that text as a wait setting, as a key
 * code and at last as text to type. Nothing is kept between calls, so the position in the script
 * lives in the source alone.
 */
#include "engine/key_script.h"

#include "engine/char_tests.h"

namespace {

// The keyword at `text`, case as typed or upper; the text behind it, or null.
const char* AfterKeyword(const char* text, const char* keyword) {
    for (; *keyword; ++text, ++keyword) {
        // A text shorter than the keyword stops here at its NUL. Only the text is folded, so
        // keywords must be given in upper case.
        if (EngUpper(static_cast<unsigned char>(*text)) != *keyword) return nullptr;
    }
    return text;
}

const char* SkipBlanks(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    return text;
}

int DigitValue(int c) {
    if (EngIsDigit(c)) return c - '0';
    const int u = EngUpper(c);
    return u >= 'A' && u <= 'F' ? u - 'A' + 10 : 99;
}

// A number of at most `max` in `radix`; null when none reads.
const char* Number(const char* text, uint16_t radix, uint32_t max, uint32_t& value) {
    text = SkipBlanks(text);
    value = 0;
    const char* start = text;
    if (radix < 2) radix = 16;
    for (int d; (d = DigitValue(static_cast<unsigned char>(*text))) < radix; ++text) {
        value = value * radix + static_cast<uint32_t>(d);
        // Checking after each digit keeps the next multiplication from overflowing: with max 0xFF,
        // hex "100" goes 1, 16, 256 and fails.
        if (value > max) return nullptr;
    }
    return text == start ? nullptr : SkipBlanks(text);
}

}  // namespace

KeyScriptRead KeyScriptReadLine(int (*next)(void* source), void* source, KeyScriptLineBuffer& line) {
    std::size_t length = 0;
    bool any = false;
    bool tooLong = false;
    for (int c; (c = next(source)) >= 0;) {
        any = true;
        // The buffer has no NUL yet on this return.
        if (c == 0) return KeyScriptRead::kBinary;
        if (c == '\n') continue;
        if (c == '\r') break;
        if (length + 1 < line.size()) {
            line[length++] = static_cast<char>(c);
        } else {
            // Reading goes on to the CR, so the next call starts on a fresh line.
            tooLong = true;
        }
    }
    line[length] = 0;
    // A lone CR sets any too, so an empty line is kLine, not kEnd.
    if (!any) return KeyScriptRead::kEnd;
    return tooLong ? KeyScriptRead::kTooLong : KeyScriptRead::kLine;
}

KeyScriptLine KeyScriptParse(const char* line, uint16_t radix) {
    KeyScriptLine out;
    const char* at = SkipBlanks(line);
    const bool maxWait = AfterKeyword(at, "*TM_MAX") != nullptr;
    if (maxWait || AfterKeyword(at, "*TM_KEY") != nullptr) {
        uint32_t value = 0;
        // Both wait keywords are 7 characters long.
        const char* end = Number(at + 7, 10, 0x7FFF, value);
        out.kind = end != nullptr && *end == 0 ? (maxWait ? KeyScriptLine::kMaxWait : KeyScriptLine::kKeyWait)
                                               : KeyScriptLine::kBad;
        out.wait = static_cast<uint16_t>(value);
        return out;
    }
    if (const char* p = AfterKeyword(at, "*CODE ")) {
        std::array<uint32_t, 3> v{};
        for (std::size_t i = 0; i < v.size() && p != nullptr; ++i) {
            p = Number(p, radix, 0xFF, v[i]);
            // A comma must follow the first two numbers; in radix 16 "*CODE 2, 1F ,0" gives 2, 31,
            // 0.
            if (p != nullptr && i + 1 < v.size()) p = *p == ',' ? p + 1 : nullptr;
        }
        if (p == nullptr || *p != 0) {
            out.kind = KeyScriptLine::kBad;
            return out;
        }
        out.kind = KeyScriptLine::kCode;
        out.shift = static_cast<uint8_t>(v[0]);
        out.key = static_cast<uint8_t>(v[1]);
        out.character = static_cast<uint8_t>(v[2]);
    }
    return out;
}
