#include "symbols/value_print.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/console.h"
#include "engine/format.h"
#include "engine/messages.h"
#include "engine/retmain.h"

namespace {

constexpr std::uint32_t kPointerBits = 0x60;
constexpr std::uint32_t kBuiltinLimit = 256;
constexpr std::size_t kCharColumns = 5;

enum BaseType : std::uint32_t {
    kChar = 0,
    kShort = 1,
    kInt = 2,
    kUchar = 4,
    kUshort = 5,
    kUint = 6,
    kBool = 14,
    kVoid = 15,
};

// Prints one character as the value printer escapes it; returns the columns used.
std::size_t PrintEscaped(std::uint8_t c) {
    static constexpr const char* kControlLetters = "abtnvfr";
    if (c == '\\') {
        ConPuts("\\\\");
        return 2;
    }
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xDF)) {
        ConPutc(c);
        return 1;
    }
    if (c >= 7 && c <= 13) {
        ConPutc('\\');
        ConPutc(kControlLetters[c - 7]);
        return 2;
    }
    if (c == 0) {
        ConPuts("\\0");
        return 2;
    }
    ConPrintf("\\x%02x", c);
    return 4;
}

void PrintChar(std::uint32_t value, bool isSigned) {
    ConPutc('\'');
    std::size_t columns = 2 + PrintEscaped(static_cast<std::uint8_t>(value));
    ConPutc('\'');
    for (; columns < kCharColumns; ++columns) ConPutc(' ');
    if (isSigned) {
        ConPrintf("%3d (0x%x)", static_cast<std::int32_t>(static_cast<std::int8_t>(value)), value & 0xFF);
    } else {
        ConPrintf("%3u (0x%x)", value & 0xFF, value & 0xFF);
    }
}

}  // namespace

void ValPrintLong(const TypedValue& value) {
    const std::uint32_t v = value.value;
    // A table type without a type string prints as nothing.
    if (value.type >= kBuiltinLimit) return;
    if ((value.type & kPointerBits) != 0) {
        ConPrintf("*%08lX", v);
        return;
    }
    switch (value.type & 0x0F) {
        case kChar:
            PrintChar(v, true);
            return;
        case kUchar:
            PrintChar(v, false);
            return;
        case kShort:
            ConPrintf("%ld (0x%lx)", static_cast<std::int32_t>(static_cast<std::int16_t>(v)), v & 0xFFFF);
            return;
        case kInt:
            ConPrintf("%ld (0x%lx)", static_cast<std::int32_t>(v), v);
            return;
        case kUshort:
        case kUint:
            ConPrintf("%lu (0x%lx)", v, v);
            return;
        case kBool:
            ConPuts(v != 0 ? "true" : "false");
            return;
        case kVoid:
            ConPuts("void ");
            return;
        default:
            EngAbort(kMsgInternalError);
    }
}
