// Text conversion between the engine's code page 932 bytes and UTF-8, at the
// boundaries to terminals, windows and file names. Bytes that do not convert
// become '?'.
#pragma once

#include <string>
#include <string_view>

// The first byte of a double-byte character.
inline bool IsCp932Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);
