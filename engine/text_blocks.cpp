/*
 * Wraps the C string and memory functions for engine code and adds signed-byte comparisons and
 * byte-order independent 16- and 32-bit access. The copying routines rest on memmove, so source
 * and destination may overlap there. The caller must provide the room at the destination, NUL
 * included.
 */
#include "engine/text_blocks.h"

#include <cstring>

#include "engine/char_tests.h"

std::size_t ConCopyString(char* dst, const char* src) {
    const std::size_t n = std::strlen(src) + 1;
    std::memmove(dst, src, n);
    return n;
}

std::size_t ConCopyString2(char* dst, const char* src) { return ConCopyString(dst, src); }

std::size_t ConStrAppend(char* dst, const char* src) { return ConCopyString(dst + std::strlen(dst), src); }

std::size_t ConStrLength(const char* text) { return std::strlen(text); }

int ConStrCompare(const char* a, const char* b) {
    // Stops at the end of a or at the first difference; a shorter b ends the loop too, as its NUL
    // differs. Bytes from 0x80 up count as negative: 0x82 against 'A' gives -126 - 65 = -191.
    for (; *a && *a == *b; ++a, ++b) {}
    return static_cast<signed char>(*a) - static_cast<signed char>(*b);
}

int ConStrCompareNoCase(const char* a, const char* b) {
    for (; *a && EngUpper(static_cast<unsigned char>(*a)) == EngUpper(static_cast<unsigned char>(*b)); ++a, ++b) {}
    if (*a == 0 && *b == 0) return 0;
    // "abc" against "ABD" gives 'c' - 'D' = 99 - 68 = 31.
    return static_cast<signed char>(*a) - static_cast<signed char>(*b);
}

void ConMoveBlock(const void* src, void* dst, uint32_t n) { std::memmove(dst, src, n); }

void ConMoveBlock16(const void* src, void* dst, uint16_t n) { std::memmove(dst, src, n); }

void ConFillBlock(void* dst, std::size_t n, uint8_t byte) { std::memset(dst, byte, n); }

void ConDeletePrefix(char* text, std::size_t n) {
    const std::size_t length = std::strlen(text);
    if (n >= length) {
        text[0] = 0;
        return;
    }
    // The extra byte is the NUL: "abcde" with n = 2 moves 4 bytes and leaves "cde".
    std::memmove(text, text + n, length - n + 1);
}

void ConInsertPrefix(char* text, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    // The text moves first, because the prefix then overwrites its front. The prefix must not lie
    // inside text.
    std::memmove(text + n, text, std::strlen(text) + 1);
    std::memcpy(text, prefix, n);
}

void ConStoreLe16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void ConStoreLe32(uint8_t* at, uint32_t value) {
    ConStoreLe16(at, static_cast<uint16_t>(value));
    ConStoreLe16(at + 2, static_cast<uint16_t>(value >> 16));
}

uint16_t ConReadLe16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

uint32_t ConReadLe32(const uint8_t* at) { return ConReadLe16(at) | (uint32_t{ConReadLe16(at + 2)} << 16); }
