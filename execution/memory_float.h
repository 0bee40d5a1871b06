// Floating-point values in target memory: 4-byte floats and 8-byte doubles,
// their text in the dump's notation, and the entry of decimal text.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kFloatTextSize = 32;

// digits 6: "%#12.6e"; otherwise "%#21.15e" with a two-digit exponent widened
// to three (e+05 becomes e+005). text holds kFloatTextSize bytes.
void MemFormatDouble(double value, char* text, int digits);
// A double is two 32-bit words: the word at the address is the low word.
double MemReadDouble(uint32_t address);
// Each word written with a verified write; false after a verify error (reported).
bool MemWriteDouble(uint32_t address, double value);
double MemFloatToDouble(uint32_t bits);
uint32_t MemDoubleToFloat(double value);
double MemWordsToDouble(uint32_t low, uint32_t high);
// Decimal text to double by the host's conversion; false when the text is no number.
bool MemParseDouble(double& out, const char* text);
