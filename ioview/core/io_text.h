// Code page 932 text as the viewer cuts it: a lead byte and the byte after it
// are one character, never split.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/cp932.h"

// The length of the longest head of text of at most maxBytes bytes that ends
// at a character boundary.
std::size_t IoCharBoundary(std::string_view text, std::size_t maxBytes);

// Copies text into buffer with its NUL, cut at a character boundary to fit;
// returns the bytes copied.
std::size_t IoCopyText(std::string_view text, std::span<char> buffer);
