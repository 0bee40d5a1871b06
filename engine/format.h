// The engine's own formatted output. Escape '%' (or '&' while PRINTF formats),
// flags '-' and '0', width and precision (digits or '*', clamped at 1023), one
// 'l' skipped, conversions d u x X o c s; any other conversion character is
// printed and gives its argument back. Missing arguments format as 0.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/console.h"

// One argument: a 32-bit number, or a text (%s). In PRINTF mode %s takes a
// number: a target address whose text is read from target memory.
struct FormatArg {
    uint32_t number = 0;
    const char* text = nullptr;
    FormatArg() = default;
    template <std::integral T>
    FormatArg(T value) : number(static_cast<uint32_t>(value)) {}
    FormatArg(const char* t) : text(t) {}
    FormatArg(char* t) : text(t) {}
};

using FormatSink = void (*)(int c);

void ConFormat(FormatSink sink, const char* format, std::span<const FormatArg> args);

template <class... A>
void ConPrintf(const char* format, const A&... args) {
    const std::array<FormatArg, sizeof...(A)> list{FormatArg(args)...};
    ConFormat(ConPutc, format, list);
}

// Formats into buffer (capacity bytes, NUL included); output beyond it is cut.
// Returns the characters written, NUL not counted.
std::size_t ConFormatToBufferV(char* buffer, std::size_t capacity, const char* format, std::span<const FormatArg> args);
template <class... A>
std::size_t ConFormatToBuffer(char* buffer, std::size_t capacity, const char* format, const A&... args) {
    const std::array<FormatArg, sizeof...(A)> list{FormatArg(args)...};
    return ConFormatToBufferV(buffer, capacity, format, list);
}

// Digits of value in radix, written backwards to end just before `end`; returns
// the first digit. ConFormatUnsigned takes the value as unsigned 32-bit.
char* ConFormatDigits(uint32_t value, uint32_t radix, char* end);
char* ConFormatUnsigned(uint32_t value, uint32_t radix, char* end);

// Reads target memory for PRINTF's %s; the target layer installs it.
void ConSetTargetByteReader(uint8_t (*reader)(uint32_t address));
