/*
 * Turns the text into tokens with one character of lookahead. Advance keeps the current character
 * in the shared state, and each reader starts on its token's first character and leaves the first
 * one behind it, where the next IoScanNext goes on. IoScanStart has to come first; IoScanToken
 * then shows the current token until IoScanNext replaces it. Problems are reported to the
 * database, and its error state stops further scanning.
 */
#include "ioview/core/io_scanner.h"

#include <array>
#include <string_view>

#include "ioview/core/io_parse_error.h"

namespace {

struct Keyword {
    std::uint16_t code;
    std::string_view text;  // a string literal: valid for the whole run
};
constexpr std::array kKeywords{
    Keyword{kIoTokDefault, "default"}, Keyword{kIoTokRead, "read"},   Keyword{kIoTokWrite, "write"},
    Keyword{kIoTokFlag, "flag"},       Keyword{kIoTokValue, "value"}, Keyword{kIoTokSize, "size"},
    Keyword{kIoTokByte, "byte"},       Keyword{kIoTokWord, "word"},   Keyword{kIoTokLong, "long"},
    Keyword{kIoTokValid, "valid"},     Keyword{kIoTokHelp, "help"},   Keyword{kIoTokTitle, "title"},
    Keyword{kIoTokPut, "put"},         Keyword{kIoTokGet, "get"},     Keyword{kIoTokAddress, "address"},
    Keyword{kIoTokStr, "str"},         Keyword{kIoTokStrd, "strd"},   Keyword{kIoTokCR, "CR"},
    Keyword{kIoTokOffset, "offset"},
};

// No real character has this value: a lead byte is at most 0xFC, so a joined pair stays below
// 0xFD00.
constexpr std::uint16_t kEndChar = 0xFFFF;  // the current character past the text's end

struct Scanner {
    std::string_view text;  // the caller's text from IoScanStart on (the parser's: until IoDbClose)
    std::uint32_t pos = 0;  // next byte to read
    std::uint32_t line = 1;
    bool lineComment = false;
    bool atEnd = false;
    std::uint16_t cur = kEndChar;  // the current character
    std::uint32_t curStart = 0;    // where it begins
    IoToken token;
    // Room for 128 bytes, a double-byte character behind them and the NUL.
    std::array<char, kIoTokenTextMax + 2> buffer{};
    std::size_t length = 0;
};
// Written by IoScanStart, IoScanNext and the character and token readers beneath them.
Scanner g_scan;

// The lead bytes of double-byte characters in code page 932.
bool IsLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Loads the next character: a carriage return and its line feed end a line
// and are passed over; tabs and the rest of a commented line read as blanks.
void Advance() {
    for (;;) {
        if (g_scan.pos >= g_scan.text.size()) {
            g_scan.atEnd = true;
            g_scan.cur = kEndChar;
            g_scan.curStart = g_scan.pos;
            return;
        }
        const auto b = static_cast<unsigned char>(g_scan.text[g_scan.pos]);
        if (b == '\r') {
            ++g_scan.pos;
            if (g_scan.pos < g_scan.text.size() && g_scan.text[g_scan.pos] == '\n') ++g_scan.pos;
            ++g_scan.line;
            g_scan.lineComment = false;
            // A line end yields no character of its own, so a quoted text may run over several
            // lines and holds no line ends from the file.
            continue;
        }
        g_scan.curStart = g_scan.pos++;
        if (b == '\t' || g_scan.lineComment) {
            g_scan.cur = ' ';
        } else if (IsLead(b) && g_scan.pos < g_scan.text.size() && g_scan.text[g_scan.pos] != '\r') {
            // Joining the pair keeps a trail byte from being read as a character of its own: 0x83
            // 0x5C becomes 0x835C and not a backslash. A lead byte right before a carriage return
            // stands alone, so the line is still counted.
            g_scan.cur = static_cast<std::uint16_t>(b << 8 | static_cast<unsigned char>(g_scan.text[g_scan.pos++]));
        } else {
            g_scan.cur = b;
        }
        return;
    }
}

bool IsLetter(std::uint16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(std::uint16_t c) { return c >= '0' && c <= '9'; }
int HexDigit(std::uint16_t c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Appends a character's bytes; false when the text would pass 128 bytes.
bool Append(std::uint16_t c) {
    const std::size_t bytes = c > 0xFF ? 2 : 1;
    // A double-byte character is added whole or not at all: with 127 bytes used, a single byte
    // still fits and a pair does not.
    if (g_scan.length + bytes > kIoTokenTextMax) return false;
    if (bytes == 2) g_scan.buffer[g_scan.length++] = static_cast<char>(c >> 8);
    g_scan.buffer[g_scan.length++] = static_cast<char>(c & 0xFF);
    return true;
}

// Expects the character behind the backslash as the current one and leaves the first character
// after the escape. A character without a special meaning stands for itself, which is how a
// closing quote gets into a string.
std::uint16_t Escape() {
    const std::uint16_t c = g_scan.cur;
    Advance();
    switch (c) {
        case 'b': return 8;
        case 'n': return 10;
        case 'r': return 13;
        case 't': return 9;
        case 'x': {
            if (HexDigit(g_scan.cur) < 0) return 'x';
            std::uint16_t value = 0;
            // Takes at most two digits, so "\x41B" is the character 0x41 followed by a plain "B".
            for (int n = 0, d; n < 2 && (d = HexDigit(g_scan.cur)) >= 0; ++n, Advance())
                value = static_cast<std::uint16_t>(value * 16 + d);
            return value;
        }
        default: break;
    }
    if (c >= '0' && c <= '7') {
        std::uint16_t value = static_cast<std::uint16_t>(c - '0');
        for (int n = 1; n < 3 && g_scan.cur >= '0' && g_scan.cur <= '7'; ++n, Advance())
            value = static_cast<std::uint16_t>(value * 8 + (g_scan.cur - '0'));
        // Three octal digits can pass one byte: "\777" is 511 and is cut to 255.
        return static_cast<std::uint16_t>(value & 0xFF);
    }
    return c;
}

// A string or bracket text up to its closing character.
void QuotedText(std::uint16_t close) {
    Advance();
    while (g_scan.cur != close) {
        if (g_scan.cur == kEndChar) {
            IoDbSetError(kIoErrMissing, close);
            return;
        }
        std::uint16_t c = g_scan.cur;
        if (c == '\\') {
            Advance();
            // Going back to the loop's head lets its end test report the missing closing
            // character.
            if (g_scan.cur == kEndChar) continue;
            // The result goes straight to Append and is never compared with the closing character,
            // so an escaped one does not end the text.
            c = Escape();
        } else {
            Advance();
        }
        if (!Append(c)) {
            IoDbSetError(kIoErrTooLong, 0);
            return;
        }
    }
    Advance();
}

// Digits and "/" may follow the first letter, so "R/W" is one name. Characters past the limit are
// read but not stored; otherwise the rest of a long name would come out as another token.
void Name() {
    while (IsLetter(g_scan.cur) || IsDigit(g_scan.cur) || g_scan.cur == '/') {
        if (g_scan.length < kIoTokenTextMax) g_scan.buffer[g_scan.length++] = static_cast<char>(g_scan.cur);
        Advance();
    }
    const std::string_view name(g_scan.buffer.data(), g_scan.length);
    g_scan.token.code = kIoTokName;
    for (const Keyword& keyword : kKeywords)
        if (keyword.text == name) g_scan.token.code = keyword.code;
}

// A leading zero does not mean octal: "010" is 10, while "0x1F" is 31. Values past 32 bits wrap
// around, and "0x" without digits is 0.
void Number() {
    std::uint32_t value = 0;
    if (g_scan.cur == '0') {
        Advance();
        if (g_scan.cur == 'x' || g_scan.cur == 'X') {
            Advance();
            for (int d; (d = HexDigit(g_scan.cur)) >= 0; Advance()) value = value * 16 + static_cast<std::uint32_t>(d);
            g_scan.token.number = value;
            return;
        }
    }
    for (; IsDigit(g_scan.cur); Advance()) value = value * 10 + static_cast<std::uint32_t>(g_scan.cur - '0');
    g_scan.token.number = value;
}

// Blanks and comments before a token; true when it met a lone "/", which is
// a token of its own (its follower is already the current character).
bool SkipSpace(IoToken& token) {
    for (;;) {
        while (g_scan.cur == ' ') Advance();
        if (g_scan.cur != '/') return false;
        // Kept before moving on, since a lone "/" is only recognised once its follower is the
        // current character.
        const std::uint32_t slashStart = g_scan.curStart;
        const std::uint32_t slashLine = g_scan.line;
        Advance();
        if (g_scan.cur == '/') {
            // Set before Advance, so that the very next character already reads as a blank; the
            // carriage return at the line's end clears it.
            g_scan.lineComment = true;
            Advance();
        } else if (g_scan.cur == '*') {
            Advance();
            bool closed = false;
            for (std::uint16_t last = 0; g_scan.cur != kEndChar; Advance()) {
                if (last == '*' && g_scan.cur == '/') {
                    Advance();
                    closed = true;
                    break;
                }
                last = g_scan.cur;
            }
            if (!closed) {
                // A comment that runs to the end would hide the rest of the file.
                token.line = slashLine;
                IoDbSetError(kIoErrMissing, kIoCommentEnd);
                return false;
            }
        } else {
            token.code = '/';
            token.start = slashStart;
            token.line = slashLine;
            return true;
        }
    }
}

}  // namespace

void IoScanStart(std::string_view text, std::uint32_t position, std::uint32_t line) {
    g_scan.text = text;
    g_scan.pos = position;
    g_scan.line = line;
    g_scan.lineComment = false;
    g_scan.atEnd = false;
    // IoScanNext changes nothing while an error is set, so the caller then finds this empty token,
    // whose code is kIoTokEnd.
    g_scan.token = IoToken{};
    // The readers expect a loaded current character, so this has to come before the first
    // IoScanNext.
    Advance();
    IoScanNext();
}

void IoScanNext() {
    if (IoDbHasError()) return;
    IoToken& token = g_scan.token;
    token = IoToken{};
    token.scanStart = g_scan.curStart;
    g_scan.length = 0;
    if (SkipSpace(token)) return;
    token.start = g_scan.curStart;
    token.line = g_scan.line;
    const std::uint16_t c = g_scan.cur;
    if (c == kEndChar) {
        token.code = kIoTokEnd;
    } else if (IsLetter(c)) {
        Name();
    } else if (IsDigit(c)) {
        token.code = kIoTokNumber;
        Number();
    } else if (c == '"' || c == '[') {
        token.code = c == '"' ? kIoTokString : kIoTokBracket;
        QuotedText(c == '"' ? '"' : ']');
    } else {
        // A NUL byte gives code 0, the same as kIoTokEnd; IoScanAtEnd helps to tell the two apart.
        token.code = c;
        Advance();
    }
    g_scan.buffer[g_scan.length] = '\0';
    // The length is passed explicitly, so a NUL written as "\0" stays inside the text.
    token.text = std::string_view(g_scan.buffer.data(), g_scan.length);
}

const IoToken& IoScanToken() { return g_scan.token; }

// Turns true when the character behind the last one is asked for, which can happen while the last
// token is still the current one.
bool IoScanAtEnd() { return g_scan.atEnd; }
