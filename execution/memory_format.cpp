/*
 * Formats into a fixed buffer and passes the result to the console; text beyond 511 characters is
 * cut off.
 */
#include "execution/memory_format.h"

#include <array>
#include <cstdarg>
#include <cstdio>

#include "engine/console.h"

void MemPrintf(const char* format, ...) {
    std::array<char, 512> text{};
    va_list args;
    va_start(args, format);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    ConPuts(text.data());
}
