// Cutting code page 932 text without splitting a double-byte character.
#pragma once

#include <cstddef>
#include <string_view>

// The length of the longest head of `cp932` of at most `maxBytes` bytes that
// ends on a character boundary.
std::size_t AppCutLength(std::string_view cp932, std::size_t maxBytes);
