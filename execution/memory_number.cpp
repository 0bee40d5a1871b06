// H: one or two numbers in every radix at once.
#include <array>

#include "engine/command_cursor.h"
#include "engine/console.h"
#include "engine/error_words.h"
#include "engine/format.h"
#include "engine/messages.h"
#include "engine/retmain.h"
#include "engine/scanners.h"
#include "execution/memory_format.h"
#include "execution/memory_commands.h"
#include "execution/memory_dump.h"
#include "execution/memory_float.h"
#include "execution/runctl.h"

namespace {

// Shows numbers side by side in octal, signed decimal, hex, as characters and as a float. MemCmdH
// collects one or two values first, so a scan error, a missing value or a third one aborts before
// the table starts. One value gives a single line; two give their sum and difference and the
// double formed by the pair.
void PrintNumberLine(const char* label, uint32_t v) {
    // The four bytes as characters, most significant first.
    const std::array<uint8_t, 4> bytes{static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                                       static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    std::array<char, 5> chars{};
    MemCharColumn(bytes, chars.data());
    std::array<char, kFloatTextSize> real{};
    MemFormatDouble(MemFloatToDouble(v), real.data(), 6);
    MemPrintf("\n%4s  %011lo  %11ld  %08lx  '%4s'  %s", label, static_cast<unsigned long>(v),
              static_cast<long>(static_cast<int32_t>(v)), static_cast<unsigned long>(v), chars.data(), real.data());
}

}  // namespace

void MemCmdH() {
    if (RunTargetRunning()) EngAbort(kMsgTargetRunning);
    std::array<uint32_t, 2> values{};
    uint32_t n = 0;
    ConSkipBlanks();
    while (*g_commandCursor != 0) {
        // Tested before the store, so a third value aborts instead of writing past the array.
        if (n == values.size()) EngAbort(kMsgDataError);
        values[n] = n == 0 ? ConScanValue() : ConScanNextValue();
        ++n;
        if (g_engineError) EngAbort(kMsgDataError);
        ConSkipBlanks();
    }
    if (n == 0) EngAbort(kMsgDataError);
    ConPuts("\n          oct           dec       hex      asc      float");
    if (n == 1) {
        PrintNumberLine("    ", values[0]);
        return;
    }
    PrintNumberLine(" + :", values[0] + values[1]);
    // Unsigned arithmetic wraps modulo 2^32: 1 - 2 prints as ffffffff in hex and -1 in decimal.
    PrintNumberLine(" - :", values[0] - values[1]);
    std::array<char, kFloatTextSize> real{};
    // The first number typed is the high word: 3ff00000 followed by 0 gives
    // 1.000000000000000e+000.
    MemFormatDouble(MemWordsToDouble(values[1], values[0]), real.data(), 15);
    MemPrintf("\ndouble: %s", real.data());
}
