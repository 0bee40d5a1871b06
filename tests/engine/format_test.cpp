/*
 * Checks the engine's own formatter, whose results differ from the C library's in places. A table
 * of cases runs through Format, and separate tests cover a short buffer and strings held in target
 * memory. In printf mode the escape character is & and a string argument is an address in the
 * target.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/format.h"
#include "engine/macro_switches.h"

namespace {

struct FormatCase {
    const char* format;
    std::vector<FormatArg> args;
    bool printf;
    std::string expected;
};

std::string Format(const FormatCase& c) {
    // The mode is a global, so it is set for this one call and put back to 0 for the other tests.
    g_printfMode = c.printf ? 1 : 0;
    char buffer[2048];
    std::size_t n = ConFormatToBufferV(buffer, sizeof buffer, c.format, c.args);
    g_printfMode = 0;
    EXPECT_EQ(n, std::string(buffer).size());
    return buffer;
}

TEST(Format, ConversionsFlagsWidthsAndEscapes) {
    // Some results worth knowing: zeros go in front of the sign, so -42 in width 5 gives 00-42; a
    // precision cuts digits, so 1234 with .2 gives 12; %c keeps the low byte, so 0x141 prints A.
    const std::vector<FormatCase> cases = {
        {"%08lx ", {0x1234}, false, "00001234 "},
        {"%-6s|", {"ab"}, false, "ab    |"},
        {"%6s|", {"ab"}, false, "    ab|"},
        {"%05d", {-42}, false, "00-42"},
        {"%x %X", {255, 255}, false, "FF FF"},
        {"%u", {0xFFFFFFFFu}, false, "4294967295"},
        {"%o", {0xFFFFFFFFu}, false, "37777777777"},
        {"%o", {0x80000000u}, false, "20000000000"},
        {"%x", {0x80000000u}, false, "80000000"},
        {"%d", {static_cast<int32_t>(0x80000000u)}, false, "-2147483648"},
        {"%d", {0}, false, "0"},
        {"%q%d", {5}, false, "q5"},
        {"%*d", {5, 42}, false, "   42"},
        {"%.3s", {"abcdef"}, false, "abc"},
        {"%.2d", {1234}, false, "12"},
        {"%c", {0x141}, false, "A"},
        {"%-4d|", {7}, false, "7   |"},
        {"100%&d", {7}, true, "100%7"},
        {"&05x", {0xAB}, true, "000AB"},
        {"%%", {}, false, "%"},
        {"50%", {}, false, "50%"},     // a bare escape at the end
        {"%d %d", {1}, false, "1 0"},  // a missing argument is 0
        {"%s|", {}, false, "|"},
        {"%2000d|", {1}, false, std::string(1022, ' ') + "1|"},  // width clamps at 1023
        {"%ld", {12}, false, "12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Format(c), c.expected) << "format " << c.format;
    }
}

TEST(Format, BufferCapacityCutsTheText) {
    char buffer[6];
    // Six bytes hold five characters and the terminator, and the count returned is what was
    // stored, not the full length of abcd-123.
    EXPECT_EQ(ConFormatToBuffer(buffer, sizeof buffer, "%s-%d", "abcd", 123), 5u);
    EXPECT_STREQ(buffer, "abcd-");
}

uint8_t ReadTarget(uint32_t address) {
    static const char memory[] = "hello";
    // Addresses 0x100 to 0x105 are the five letters and their terminator, which ends the string.
    return address >= 0x100 && address < 0x106 ? static_cast<uint8_t>(memory[address - 0x100]) : 0;
}

TEST(Format, PrintfStringComesFromTargetMemory) {
    ConSetTargetByteReader(ReadTarget);
    EXPECT_EQ(Format({"[&s]", {0x100}, true, ""}), "[hello]");
    ConSetTargetByteReader(nullptr);
}

}  // namespace
