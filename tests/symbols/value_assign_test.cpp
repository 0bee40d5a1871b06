// Assignments with VAL into the variables of a program of the real cross
// compiler, read back from the board's memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/session.h"

namespace {

std::string Program(const char* name) { return std::string(VELDRAN_TEST_DATA) + "/sim/build/" + name + ".elf"; }

// Every assignment form stores all eight bytes of an 8-byte variable, and
// arithmetic, comparisons and casts take all 64 bits. A 32-bit value goes in
// as C converts it: extended by the value's signedness, not the variable's;
// another 8-byte variable gives all its 64 bits. After each store the board's
// memory holds the value, low word first.
TEST(ValueAssign, EightByteIntegersKeepAllTheirBits) {
    Session s;
    s.Type("L " + Program("types-O0"));
    s.Type("N 16");
    const struct {
        const char* line;
        const char* printed;
        const char* llong = nullptr;  // g_llong's words after the line, or nullptr to leave unchecked
        const char* ullong = nullptr;
    } cases[] = {
        {"VAL g_ullong = g_llong", "( ) 17212176183586094827 (0xEEDDEF0B82167EEB)"},
        {"VAL g_llong = g_uint", "( ) 3000000000 (0xB2D05E00)"},
        {"VAL g_ullong = g_int", "( ) 18446744073586094827 (0xFFFFFFFFF8A432EB)"},
        {"VAL g_ullong = -1", "( ) 18446744073709551615 (0xFFFFFFFFFFFFFFFF)"},
        {"VAL g_llong = -5", "( ) -5 (0xFFFFFFFFFFFFFFFB)"},
        {"VAL g_llong = (unsigned)-1", "( ) 4294967295 (0xFFFFFFFF)"},
        {"VAL g_llong = g_short", "( ) -12345 (0xFFFFFFFFFFFFCFC7)", "ffffcfc7 ffffffff"},
        {"VAL g_ullong = g_char", "( ) 65 (0x41)", nullptr, "00000041 00000000"},
        {"VAL g_llong = 0x123456789ABCDEF0", "( ) 1311768467463790320 (0x123456789ABCDEF0)", "9abcdef0 12345678"},
        {"VAL g_llong += 0", "( ) 1311768467463790320 (0x123456789ABCDEF0)", "9abcdef0 12345678"},
        {"VAL g_llong += g_int", "( ) 1311768467340333531 (0x12345678936111DB)", "936111db 12345678"},
        {"VAL g_llong = -1", "( ) -1 (0xFFFFFFFFFFFFFFFF)", "ffffffff ffffffff"},
        {"VAL g_llong++", "( ) -1 (0xFFFFFFFFFFFFFFFF)", "00000000 00000000"},
        {"VAL --g_llong", "( ) -1 (0xFFFFFFFFFFFFFFFF)", "ffffffff ffffffff"},
        {"VAL g_ullong = 0xFFFFFFFF", "( ) 4294967295 (0xFFFFFFFF)", nullptr, "ffffffff 00000000"},
        {"VAL ++g_ullong", "( ) 4294967296 (0x100000000)", nullptr, "00000000 00000001"},
        {"VAL g_ullong--", "( ) 4294967296 (0x100000000)", nullptr, "ffffffff 00000000"},
        {"VAL g_ullong = g_uint * 2ULL", "( ) 6000000000 (0x165A0BC00)", nullptr, "65a0bc00 00000001"},
        {"VAL g_llong = (long long)g_uint << 4", "( ) 48000000000 (0xB2D05E000)", "2d05e000 0000000b"},
        {"VAL g_llong -= 48000000001", "( ) -1 (0xFFFFFFFFFFFFFFFF)", "ffffffff ffffffff"},
        {"? g_llong == -1", "(int ) 1 (0x1)"},
        {"? g_llong < 0", "(int ) 1 (0x1)"},
        {"? g_llong < g_ullong", "(int ) 0 (0x0)"},  // compared as unsigned long long
        {"? g_ullong > 0xFFFFFFFF", "(int ) 1 (0x1)"},
        {"? g_ullong / 3", "( ) 2000000000 (0x77359400)"},
        {"? g_ullong >> 32", "( ) 1 (0x1)"},
        {"? g_llong + g_int", "( ) -123456790 (0xFFFFFFFFF8A432EA)"},
        {"? g_uint + g_llong", "( ) 2999999999 (0xB2D05DFF)"},  // long long holds every unsigned int
        {"? (int)g_ullong", "(int ) 1705032704 (0x65A0BC00)"},
        {"? (unsigned)g_llong", "(uint ) 4294967295 (0xFFFFFFFF)"},
        {"? (unsigned long long)g_int", "( ) 18446744073586094827 (0xFFFFFFFFF8A432EB)"},
        {"? sizeof(unsigned long long)", "(uint ) 8 (0x8)"},
        {"? sizeof g_llong", "(uint ) 8 (0x8)"},
        {"? 0x100000000 + 1", "( ) 4294967297 (0x100000001)"},
        {"? 9223372036854775807 + 1", "( ) -9223372036854775808 (0x8000000000000000)"},
        {"? 18446744073709551616", " Ｃの式計算エラー"},  // wider than 64 bits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<std::string> out = s.Type(c.line);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[1], c.printed);
        const std::string memory = s.Type("DD g_llong,,4")[1];
        if (c.llong != nullptr) {
            EXPECT_EQ(memory.substr(10, 17), c.llong);
        }
        if (c.ullong != nullptr) {
            EXPECT_EQ(memory.substr(29, 17), c.ullong);
        }
    }
}

}  // namespace
