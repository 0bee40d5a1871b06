/*
 * Expands a format string into a sink function one character at a time, drawing arguments in order
 * through a cursor. Text builds each conversion as a complete string, which ConFormat then cuts to
 * the precision and pads to the width before the sink sees it. Formatting into a buffer is the
 * same path with a sink that writes through g_bufferSink, which is shared state because a sink
 * receives nothing but the character. g_printfMode selects both the escape character and where %s
 * finds its text.
 */
#include "engine/format.h"

#include <algorithm>
#include <string>

#include "engine/macro_switches.h"
#include "engine/scoped_word.h"

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";
constexpr int kMaxField = 1023;
constexpr int kNoPrecision = 32767;

uint8_t (*g_readTargetByte)(uint32_t) = nullptr;

// Bounded buffer sink state for ConFormatToBufferV.
struct BufferSink {
    char* pointer = nullptr;
    char* limit = nullptr;  // last byte usable for text (NUL goes there at most)
    std::size_t count = 0;
};
BufferSink g_bufferSink;

void ConBufferPutc(int c) {
    BufferSink& b = g_bufferSink;
    // Characters past the limit are dropped and not counted, so the result is the length written,
    // not the length wanted as with snprintf.
    if (b.pointer < b.limit) {
        *b.pointer++ = static_cast<char>(c);
        ++b.count;
    }
}

struct ArgCursor {
    // The caller's arguments, valid for the one formatting call the cursor lives in.
    std::span<const FormatArg> args;
    std::size_t next = 0;
    FormatArg Take() { return next < args.size() ? args[next++] : FormatArg(); }
    void GiveBack() {
        if (next > 0) --next;
    }
};

// Reads decimal digits (or '*' from the arguments), clamped at kMaxField.
int ReadCount(const char*& f, ArgCursor& args) {
    if (*f == '*') {
        ++f;
        // A '*' count is read as signed, so 0xFFFFFFFF is -1 and clamps to 0 rather than to 1023.
        int32_t value = static_cast<int32_t>(args.Take().number);
        return std::clamp(value, 0, kMaxField);
    }
    int value = 0;
    while (*f >= '0' && *f <= '9') {
        // Clamping after each digit keeps a long digit run from overflowing: 99999 goes 9, 99,
        // 999, 1023, 1023.
        value = std::min(value * 10 + (*f++ - '0'), kMaxField);
    }
    return value;
}

std::string Text(char conversion, const FormatArg& arg, bool& gaveBack) {
    char digits[16];
    char* end = digits + sizeof digits;
    switch (conversion) {
        case 'd': {
            const bool negative = static_cast<int32_t>(arg.number) < 0;
            // Negating as unsigned also covers the smallest number: 0x80000000 stays 0x80000000
            // and prints as -2147483648.
            const uint32_t magnitude = negative ? 0u - arg.number : arg.number;
            std::string text(ConFormatUnsigned(magnitude, 10, end), end);
            return negative ? "-" + text : text;
        }
        case 'u': return std::string(ConFormatUnsigned(arg.number, 10, end), end);
        case 'x':
        case 'X': return std::string(ConFormatUnsigned(arg.number, 16, end), end);
        case 'o': return std::string(ConFormatUnsigned(arg.number, 8, end), end);
        case 'c': return std::string(1, static_cast<char>(arg.number & 0xFF));
        case 's': {
            if (g_printfMode) {
                std::string text;
                // The read ends at a NUL or after 4096 characters, so unterminated target memory
                // cannot keep it going. With no reader installed the text is empty.
                for (uint32_t a = arg.number; g_readTargetByte && text.size() < 4096; ++a) {
                    const uint8_t byte = g_readTargetByte(a);
                    if (byte == 0) break;
                    text.push_back(static_cast<char>(byte));
                }
                return text;
            }
            return arg.text ? std::string(arg.text) : std::string();
        }
        // A doubled escape has no case of its own; it arrives here and prints one escape
        // character.
        default: gaveBack = true; return std::string(1, conversion);
    }
}

}  // namespace

void ConSetTargetByteReader(uint8_t (*reader)(uint32_t)) { g_readTargetByte = reader; }

void ConFormat(FormatSink sink, const char* format, std::span<const FormatArg> argList) {
    const char escape = g_printfMode ? '&' : '%';
    ArgCursor args{argList};
    for (const char* f = format; *f;) {
        if (*f != escape) {
            sink(static_cast<unsigned char>(*f++));
            continue;
        }
        ++f;
        if (*f == 0) {
            sink(static_cast<unsigned char>(escape));  // a bare escape at the end
            return;
        }
        bool left = false;
        char pad = ' ';
        if (*f == '-') {
            left = true;
            ++f;
        } else if (*f == '0') {
            // The '0' is not consumed: ReadCount takes it as a leading digit, so 08 means width 8
            // padded with zeros.
            pad = '0';
        }
        const int width = ReadCount(f, args);
        int precision = kNoPrecision;
        if (*f == '.') {
            ++f;
            precision = ReadCount(f, args);
        }
        if (*f == 'l') ++f;
        if (*f == 0) return;
        const char conversion = *f++;
        bool gaveBack = false;
        std::string text = Text(conversion, args.Take(), gaveBack);
        if (gaveBack) args.GiveBack();
        // The precision cuts the text of every conversion, numbers included: 1234 with precision 2
        // prints 12.
        if (text.size() > static_cast<std::size_t>(precision)) text.resize(static_cast<std::size_t>(precision));
        const std::size_t fill = text.size() < static_cast<std::size_t>(width) ? width - text.size() : 0;
        if (!left) {
            for (std::size_t i = 0; i < fill; ++i) sink(static_cast<unsigned char>(pad));
        }
        for (char c : text) sink(static_cast<unsigned char>(c));
        if (left) {
            for (std::size_t i = 0; i < fill; ++i) sink(' ');
        }
    }
}

std::size_t ConFormatToBufferV(char* buffer, std::size_t capacity, const char* format,
                               std::span<const FormatArg> args) {
    if (capacity == 0) return 0;
    // Nested use (a sink that formats again) must not lose the outer state, and
    // neither may an abandoned one (a target read of PRINTF's %s that fails).
    buffer[0] = 0;
    // The limit is the last byte, kept for the NUL: a capacity of 8 holds 7 characters.
    const ScopedWord<BufferSink> sink(g_bufferSink, {buffer, buffer + capacity - 1, 0});
    ConFormat(ConBufferPutc, format, args);
    *g_bufferSink.pointer = 0;
    return g_bufferSink.count;
}

// The loop body runs before the test, so 0 still gives one digit. No NUL is written, and the
// caller must leave room before end: 32 bits in octal take 11 characters.
char* ConFormatDigits(uint32_t value, uint32_t radix, char* end) {
    char* p = end;
    do {
        *--p = kDigits[value % radix];
        value /= radix;
    } while (value != 0);
    return p;
}

char* ConFormatUnsigned(uint32_t value, uint32_t radix, char* end) {
    if ((value & 0x80000000u) == 0) return ConFormatDigits(value, radix, end);
    // With the top bit set, the first division is done on halves, which requires an even radix.
    // For 0x80000000 in radix 10, half is 1073741824, half % 5 is 4 and the last digit 2 * 4 + 0 =
    // 8; the rest, 214748364, goes through ConFormatDigits.
    const uint32_t half = value / 2;
    const uint32_t halfRadix = radix / 2;
    *--end = kDigits[2 * (half % halfRadix) + (value % 2)];
    const uint32_t rest = half / halfRadix;
    return rest == 0 ? end : ConFormatDigits(rest, radix, end);
}
