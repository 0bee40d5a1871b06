/*
 * Checks the text printed for scalar values. Each case pairs a numeric type code and a raw 32-bit
 * value with the expected string; the type text, a space and the long form are printed in turn
 * into one local buffer, which the console fills while printBuffer points at it.
 */
#include "symbols/type_ops.h"
#include "symbols/value_print.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/console.h"
#include "engine/console_routing.h"

namespace {

// What a printer writes, captured through the console's print buffer.
template <class Print>
std::string Captured(Print print) {
    char buffer[256] = {};
    g_consoleRouting.printBuffer = buffer;
    g_consoleRouting.printColumn = 0;
    g_consoleRouting.printCapacity = sizeof buffer;
    print();
    // Detached before returning: buffer is a local array, and a pointer left here would outlive
    // it.
    g_consoleRouting.printBuffer = nullptr;
    return buffer;
}

TEST(ValuePrint, TypeTextAndLongFormOfScalars) {
    struct Case {
        std::uint32_t type;
        std::uint32_t value;
        const char* text;
    };
    for (const Case& c : {
             // The raw value can be wider than its type: 0xFFFFFFFF as type 1 prints -1 and just
             // the low 16 bits, 0xFFFF.
             Case{2, 26, "(int ) 26 (0x1A)"},
             Case{2, 0xFFFFFFFF, "(int ) -1 (0xFFFFFFFF)"},
             Case{1, 0xFFFFFFFF, "(short ) -1 (0xFFFF)"},
             Case{6, 0xFFFFFFFF, "(uint ) 4294967295 (0xFFFFFFFF)"},
             Case{5, 0xFFFF, "(ushort ) 65535 (0xFFFF)"},
             Case{0x80, 'A', "(char ) 'A'   65 (0x41)"},
             Case{0x80, 0x0A, "(char ) '\\n'  10 (0xA)"},
             Case{0x80, 0xFF, "(char ) '\\xFF' -1 (0xFF)"},
             Case{4, '\\', "(uchar ) '\\\\'  92 (0x5C)"},
             Case{14, 1, "(bool ) true"},
             Case{0x46, 0x1000, "(uint *) *00001000"},
         }) {
        SCOPED_TRACE(c.text);
        TypedValue value = PlainValue(c.value, c.type);
        EXPECT_EQ(Captured([&] {
                      ValTypeText(value);
                      ConPutc(' ');
                      ValPrintTyped(value, kValLongForm);
                  }),
                  c.text);
    }
}

}  // namespace
