// Text conversion between the engine's code page 932 bytes and UTF-8, at the
// boundaries to terminals, windows and file names. Bytes that do not convert
// become '?'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The first byte of a two-byte character.
inline constexpr bool Cp932IsLeadByte(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The length of the longest head of `cp932` of at most `maxBytes` bytes that
// ends on a character boundary.
std::size_t Cp932CutLength(std::string_view cp932, std::size_t maxBytes);

std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);
// The exact conversion for names that must not change: nullopt when any
// character has no code page 932 form.
std::optional<std::string> Utf8ToCp932Exact(std::string_view utf8);
// Likewise from code page 932: nullopt when the text is not code page 932.
std::optional<std::string> Cp932ToUtf8Exact(std::string_view cp932);
