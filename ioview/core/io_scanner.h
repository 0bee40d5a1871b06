// The definition language's scanner over the preprocessed text: tokens,
// names cut at 128 characters, decimal and hexadecimal numbers, double-quoted
// strings and bracket texts with escapes, line and block comments. Byte
// positions count every byte of the text, line ends included; the line
// number counts from where the scanner was started.
#pragma once

#include <cstdint>
#include <string_view>

enum IoTokenCode : std::uint16_t {
    kIoTokEnd = 0,
    kIoTokDefault = 0x81,
    kIoTokRead = 0x82,
    kIoTokWrite = 0x83,
    kIoTokString = 0x84,
    kIoTokFlag = 0x85,
    kIoTokValue = 0x86,
    kIoTokNumber = 0x87,
    kIoTokName = 0x88,
    kIoTokSize = 0x89,
    kIoTokByte = 0x8A,
    kIoTokWord = 0x8B,
    kIoTokLong = 0x8C,
    kIoTokValid = 0x8D,
    kIoTokHelp = 0x8F,
    kIoTokTitle = 0x90,
    kIoTokBracket = 0x91,
    kIoTokPut = 0x92,
    kIoTokGet = 0x93,
    kIoTokAddress = 0x94,
    kIoTokStr = 0x95,
    kIoTokStrd = 0x96,
    kIoTokCR = 0x97,
    kIoTokOffset = 0x98,
};

// Texts of strings, bracket texts and names hold at most this many bytes.
inline constexpr std::size_t kIoTokenTextMax = 128;

struct IoToken {
    std::uint16_t code = kIoTokEnd;  // a one-character token: the character (a double-byte one as lead × 256 + trail)
    std::uint32_t number = 0;
    std::string_view text;        // in the scanner's own token buffer, valid until the next token
    std::uint32_t scanStart = 0;  // where the scan of this token began (blanks before it included)
    std::uint32_t start = 0;      // its first character
    std::uint32_t line = 0;       // the line of its first character
};

// Starts the scanner at a byte position of the text (which must outlive it),
// with the line number given, and reads the first token.
void IoScanStart(std::string_view text, std::uint32_t position, std::uint32_t line);
// Reads the next token; nothing while the database has an error set.
void IoScanNext();
const IoToken& IoScanToken();
// True once the text's end was read (a NUL byte in the text is no end).
bool IoScanAtEnd();
