// Values with don't-care digits, as the search commands and the option
// dialogs read and show them: "1X3F" (hexadecimal, 'X' a masked nibble) or
// "@10X1" (binary, 'X' a masked bit). The care mask has a 1 for every bit
// that counts.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads a 32-bit masked value at the command cursor. Each 'X' is replaced by
// '0' in the command text, which is then read with the value scanner.
uint32_t MemParseMaskedValue(uint32_t& mask);
// The 16-bit form: binary only ('@' and digits up to NUL or ','); without
// '@' every bit counts.
uint16_t MemParseMaskedValue16(uint16_t& mask);
// n hexadecimal digits with 'X' for masked nibbles when every nibble is
// wholly masked or wholly not; otherwise '@' and 4n binary digits with 'X'
// for masked bits. The buffer holds at least 4n + 2 bytes.
void MemFormatMaskedValue(char* buffer, uint32_t value, uint32_t mask, std::size_t n);
