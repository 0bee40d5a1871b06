/*
 * Converts between the 32-bit words of target memory, host floating-point values and text.
 * MemReadDouble and MemWriteDouble apply MemOrder32 to each word at the memory access, while the
 * bit conversions expect words that are already ordered.
 */
#include "execution/memory_float.h"

#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "execution/target_memory.h"

void MemFormatDouble(double value, char* text, int digits) {
    if (digits == 6) {
        std::snprintf(text, kFloatTextSize, "%#12.6e", value);
        return;
    }
    std::snprintf(text, kFloatTextSize, "%#21.15e", value);
    // The exponent is written with three digits.
    char* e = std::strrchr(text, 'e');
    if (e && (e[1] == '+' || e[1] == '-') && std::strlen(e + 2) == 2) {
        // Three bytes are moved, the two digits and the terminating zero, which frees one place:
        // "e+05" becomes "e+005".
        std::memmove(e + 3, e + 2, 3);
        e[2] = '0';
    }
}

double MemFloatToDouble(uint32_t bits) { return static_cast<double>(std::bit_cast<float>(bits)); }

uint32_t MemDoubleToFloat(double value) { return std::bit_cast<uint32_t>(static_cast<float>(value)); }

double MemWordsToDouble(uint32_t low, uint32_t high) {
    return std::bit_cast<double>(static_cast<uint64_t>(high) << 32 | low);
}

double MemReadDouble(uint32_t address) {
    const uint32_t low = MemOrder32(TgtReadWord(address));
    const uint32_t high = MemOrder32(TgtReadWord(address + 4));
    return MemWordsToDouble(low, high);
}

bool MemWriteDouble(uint32_t address, double value) {
    const auto bits = std::bit_cast<uint64_t>(value);
    // The && skips the high word when the low word fails to verify.
    return TgtWriteWordVerify(address, MemOrder32(static_cast<uint32_t>(bits))) &&
           TgtWriteWordVerify(address + 4, MemOrder32(static_cast<uint32_t>(bits >> 32)));
}

bool MemParseDouble(double& out, const char* text) {
    const char* end = text + std::strlen(text);
    // std::from_chars does not accept a leading '+', so it is skipped here. Text left over after
    // the number, as in "1.5x", makes the parse fail and leaves out unchanged.
    if (*text == '+') ++text;
    double value = 0;
    auto [stop, ec] = std::from_chars(text, end, value);
    if (ec != std::errc() || stop != end) return false;
    out = value;
    return true;
}
