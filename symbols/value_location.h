// Where the value printed first since the last capture began lives: the
// inspect window's title names it.
#pragma once

#include <cstddef>

// "(@address)" in eight hexadecimal digits, or "(Rn)" when the value lived
// in register n; "" when the value has no place (a computed value).
void ConFormatValueLocation(char* buffer, std::size_t capacity);
