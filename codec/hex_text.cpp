/*
 * Writes numbers as uppercase hex into the caller's buffer, as exactly four digits or without
 * leading zeros, where zero still gives "0".
 */
#include "codec/codec.h"

char DisHexChar(uint32_t value) { return "0123456789ABCDEF"[value & 0xF]; }

void DisHexHalfword(char* text, uint32_t value) {
    for (int i = 0; i < 4; ++i) text[i] = DisHexChar(value >> (12 - 4 * i));
    text[4] = 0;
}

void DisHexNoZeros(uint32_t value, char* text) {
    int shift = 28;
    while (shift > 0 && (value >> shift) == 0) shift -= 4;
    for (; shift >= 0; shift -= 4) *text++ = DisHexChar(value >> shift);
    *text = 0;
}
