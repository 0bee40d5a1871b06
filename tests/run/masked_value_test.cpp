/*
 * Checks how numbers with don't-care digits are parsed and printed, held as a value and a mask in
 * which a 0 bit marks a don't-care. Scan copies text into the fixture's buffer and points the
 * global command cursor at it; the parser reads from there, and the tests compare value, mask and
 * the text left at the cursor. Format goes the other way and needs no cursor.
 */
#include "execution/masked_value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/command_cursor.h"
#include "engine/error_words.h"
#include "engine/number_words.h"

namespace {

class MaskedValueTest : public testing::Test {
protected:
    void SetUp() override {
        g_engineError = 0;
        g_numberRadix = 16;
    }
    void TearDown() override { g_engineError = 0; }
    void Scan(const char* text) {
        // At most 63 characters are copied, so the last byte keeps its zero, and strncpy's padding
        // clears what a longer earlier text left.
        std::strncpy(buffer_, text, sizeof buffer_ - 1);
        g_commandCursor = buffer_;
    }
    static std::string Format(uint32_t value, uint32_t mask, std::size_t n) {
        char out[40];
        MemFormatMaskedValue(out, value, mask, n);
        return out;
    }
    char buffer_[64] = {};
};

TEST_F(MaskedValueTest, ParsesBinaryAndHexadecimalDontCares) {
    struct Case {
        const char* text;
        uint32_t value;
        uint32_t mask;
        const char* rest;
    };
    // In "@1X0X" the digits give 1000b = 8, and the two X clear mask bits 2 and 0, so the mask
    // ends in 1010b = A.
    const Case cases[] = {
        {"@1X0X", 0x8, 0xFFFFFFFA, ""}, {"@1x0x,5", 0x8, 0xFFFFFFFA, ",5"}, {"1X3F", 0x103F, 0xFFFFF0FF, ""},
        {"X", 0x0, 0xFFFFFFF0, ""},     {"12 34", 0x12, 0xFFFFFFFF, " 34"}, {"  @11", 0x3, 0xFFFFFFFF, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Scan(c.text);
        uint32_t mask = 0;
        EXPECT_EQ(MemParseMaskedValue(mask), c.value);
        EXPECT_EQ(mask, c.mask);
        EXPECT_EQ(g_engineError, 0);
        EXPECT_STREQ(g_commandCursor, c.rest);
    }
}

TEST_F(MaskedValueTest, SixteenBitFormIsBinaryOnly) {
    uint16_t mask = 0;
    Scan("@1X0X");
    EXPECT_EQ(MemParseMaskedValue16(mask), 0x8);
    EXPECT_EQ(mask, 0xFFFA);
    Scan("1F");
    EXPECT_EQ(MemParseMaskedValue16(mask), 0x1F);
    EXPECT_EQ(mask, 0xFFFF);
}

TEST_F(MaskedValueTest, FormatsNibblesOrBits) {
    EXPECT_EQ(Format(0x12AB, 0xFFFF, 4), "12AB");
    EXPECT_EQ(Format(0x12AB, 0xF0FF, 4), "1XAB");
    EXPECT_EQ(Format(0x12AB, 0x0000, 2), "XX");
    // A half-masked nibble needs the binary form.
    EXPECT_EQ(Format(0x8, 0x0A, 2), "@XXXX1X0X");
    EXPECT_EQ(Format(0x5, 0xE, 1), "@010X");
}

}  // namespace
