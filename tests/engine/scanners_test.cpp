/*
 * Exercises the engine's text scanners, which read from the global command cursor and move it past
 * what they accept. The fixture resets the shared error flag and sets radix 16 before each test,
 * because a set flag stops later scans and the radix changes what digits mean. Scan places text
 * under the cursor and Rest shows what a scanner left unread. Some helpers take their text or
 * addresses as arguments instead and do not need the cursor.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "engine/command_cursor.h"
#include "engine/error_words.h"
#include "engine/number_words.h"
#include "engine/scanners.h"

namespace {

class ScannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_engineError = 0;
        g_numberRadix = 16;
    }
    void TearDown() override {
        g_engineError = 0;
        g_numberRadix = 16;
    }
    // Points the command cursor at a copy of text.
    void Scan(const char* text) {
        // At most 255 characters are copied and strncpy fills the remainder with zeros, so the
        // text stays terminated and nothing of an earlier, longer one survives.
        std::strncpy(buffer_, text, sizeof buffer_ - 1);
        g_commandCursor = buffer_;
    }
    std::string Rest() const { return g_commandCursor; }
    char buffer_[256] = {};
};

TEST_F(ScannerTest, DecimalAndValueRadix) {
    Scan("10");
    EXPECT_EQ(ConScanDecimal(), 10u);
    Scan("$10");
    // A leading $ makes this one number hexadecimal without changing the global radix.
    EXPECT_EQ(ConScanDecimal(), 16u);
    EXPECT_EQ(g_numberRadix, 16);
    Scan("10");
    EXPECT_EQ(ConScanValue(), 16u);
    Scan("  1F,20");
    EXPECT_EQ(ConScanValue(), 0x1Fu);
    EXPECT_EQ(Rest(), ",20");
    // Starts at the comma left by the previous scan and steps over it before reading.
    EXPECT_EQ(ConScanNextValue(), 0x20u);
}

TEST_F(ScannerTest, ScannersReadNothingOnceTheErrorFlagIsSet) {
    Scan("zz");
    EXPECT_EQ(ConScanValue(), 0u);
    EXPECT_NE(g_engineError, 0);
    Scan("12");
    EXPECT_EQ(ConScanValue(), 0u);
    // The cursor has not moved, so a caller must clear the flag before it can go on.
    EXPECT_EQ(Rest(), "12");
}

TEST_F(ScannerTest, ArgumentEnds) {
    struct Case {
        const char* text;
        const char* rest;
        bool unclosed;
    };
    // Commas inside quotes, brackets or a leading <...> do not end an argument. /N ends it in
    // either case, but not when another letter follows, as in x/NX.
    const std::vector<Case> cases = {
        {"'a,b',c", ",c", false},    {"(x,y) z", " z", false},    {"a[1,2];b", ";b", false},
        {"x,/N", ",/N", false},      {"x/N", "/N", false},        {"x/n,1", "/n,1", false},
        {"x/NX", "", false},         {"'it\\'s',1", ",1", false}, {"<char,int>p,1", ",1", false},
        {"<a b>,1", " b>,1", false}, {"'abc", "", true},          {"(a,b", "", true},
        {"a\tb", "\tb", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char text[64];
        std::strcpy(text, c.text);
        bool unclosed = false;
        EXPECT_STREQ(ConFindArgumentEnd(text, unclosed), c.rest);
        EXPECT_EQ(unclosed, c.unclosed);
    }
}

TEST_F(ScannerTest, UnclosedQuoteSetsTheErrorFlag) {
    Scan("'abc");
    ConEvalArgument();
    EXPECT_NE(g_engineError, 0);
}

TEST_F(ScannerTest, FloatLiteralsIgnoreTheHostLocale) {
    // Copied into a string because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string kept = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a decimal comma, when installed
    double value = 0;
    Scan(" +1.5e-3,x");
    ConScanFloat(value);
    EXPECT_DOUBLE_EQ(value, 0.0015);
    EXPECT_EQ(Rest(), ",x");
    std::setlocale(LC_NUMERIC, kept.c_str());
    // A marker value: the failed scan below must leave it unchanged.
    value = 7;
    Scan("1.5x");
    ConScanFloat(value);
    EXPECT_NE(g_engineError, 0);
    EXPECT_EQ(value, 7);
}

TEST_F(ScannerTest, KeywordsUnitLettersAndBlanks) {
    Scan("rove x");
    // Returns 0 on a match, as strcmp does, and ignores case. On a mismatch the cursor stays put,
    // and leading blanks are not skipped, so X fails against " x".
    EXPECT_EQ(ConMatchKeyword("ROVE"), 0);
    EXPECT_EQ(Rest(), " x");
    EXPECT_EQ(ConMatchKeyword("X"), 1);
    ConSkipBlanks();
    EXPECT_EQ(Rest(), "x");
    const char* text = "abc";
    EXPECT_EQ(ConMatchPrefix("AB", text), text + 2);
    EXPECT_EQ(ConMatchPrefix("AC", text), nullptr);
    Scan("w 100");
    ConScanSizeLetter();
    EXPECT_EQ(g_unitLetter, 'W');
    Scan("q");
    ConScanSizeLetter();
    EXPECT_EQ(g_unitLetter, 'B');
    EXPECT_EQ(Rest(), "q");
    Scan("\x01 \x82\xA0");
    ConSkipBlanks();
    // A signed comparison with the blank would treat 0x82 as negative and skip it, losing the lead
    // byte of a two-byte character.
    EXPECT_EQ(static_cast<unsigned char>(*g_commandCursor), 0x82);
    Scan(".");
    EXPECT_EQ(ConAtEntryEnd(), 1);
    EXPECT_EQ(ConIsEntryEnd(), 1);
    Scan("1");
    EXPECT_EQ(ConIsEntryEnd(), 0);
}

TEST_F(ScannerTest, SegmentOffsetArithmetic) {
    EXPECT_EQ(ConCompareSegOffset(0x00010000, 0x00000010), 0);  // 1:0 == 0:10
    EXPECT_EQ(ConCompareSegOffset(0x00010001, 0x00000010), 1);
    EXPECT_EQ(ConCompareSegOffset(0x0000000F, 0x00000010), -1);
    // The offset comes first: 0xFFFF * 16 + 0x10 = 0x100000, which is 0 in 20 bits.
    EXPECT_EQ(ConLinearFromSegOffset(0x10, 0xFFFF), 0x00000u);  // wraps at 20 bits
    EXPECT_EQ(EngFlatAddress(0x12345678), 0x12345678u);
}

}  // namespace
