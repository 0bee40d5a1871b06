// SymbolHandle: a 32-bit name. Short names are packed into the word itself
// (recognised by a non-zero top nibble); longer ones are pool handles of the
// name and its NUL.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

using SymbolHandle = std::uint32_t;

inline constexpr SymbolHandle kSymPackedNameFloor = 0x10000000;
inline constexpr std::size_t kSymNameBufferMin = 256;

// Packs the name when it can be, else stores it with its NUL; 0 when the pool is full.
SymbolHandle SymMakeName(std::string_view text);
// Writes the NUL-terminated name into the buffer, cut to fit it; returns the
// length written including the NUL (0 only for an empty buffer).
std::uint16_t SymNameText(SymbolHandle handle, std::span<char> buffer);
