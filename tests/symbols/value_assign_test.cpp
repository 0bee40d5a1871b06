// Assignments with VAL into the variables of a program of the real cross
// compiler, read back from the board's memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/session.h"

namespace {

std::string Program(const char* name) { return std::string(VELDRAN_TEST_DATA) + "/sim/build/" + name + ".elf"; }

// A 32-bit value goes into an 8-byte variable as C converts it: extended by
// the value's signedness, not the variable's; another 8-byte variable gives
// all its 64 bits.
TEST(ValueAssign, EightByteVariablesTakeTheValueAsCConvertsIt) {
    Session s;
    s.Type("L " + Program("types-O0"));
    s.Type("N 16");
    const struct {
        const char* line;
        const char* printed;
    } cases[] = {
        {"VAL g_ullong = g_llong", "( ) 17212176183586094827 (0xEEDDEF0B82167EEB)"},
        {"VAL g_llong = g_uint", "( ) 3000000000 (0xB2D05E00)"},
        {"VAL g_ullong = g_int", "( ) 18446744073586094827 (0xFFFFFFFFF8A432EB)"},
        {"VAL g_ullong = -1", "( ) 18446744073709551615 (0xFFFFFFFFFFFFFFFF)"},
        {"VAL g_llong = -5", "( ) -5 (0xFFFFFFFFFFFFFFFB)"},
        {"VAL g_llong = (unsigned)-1", "( ) 4294967295 (0xFFFFFFFF)"},
        {"VAL g_llong = g_short", "( ) -12345 (0xFFFFFFFFFFFFCFC7)"},
        {"VAL g_ullong = g_char", "( ) 65 (0x41)"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> out = s.Type(c.line);
        ASSERT_EQ(out.size(), 2u) << c.line;
        EXPECT_EQ(out[1], c.printed) << c.line;
    }
    // What the board holds: the last two stores, low word first.
    EXPECT_EQ(s.Type("DD g_llong,,4")[1], "03e00534  ffffcfc7 ffffffff  00000041 00000000  ﾇﾏ......A.......");
}

}  // namespace
