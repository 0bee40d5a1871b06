/*
 * Checks the text of memory dumps, spacing included, from typed D commands and from direct calls
 * of the routines that scan the arguments, format one line and convert floating-point numbers. The
 * command keeps its layout in g_dumpLayout from one line to the next: the address goes on and the
 * radix stays, so the order of the Run calls inside a case matters. The window and watch cases
 * pass a DumpLayout of their own instead.
 */
#include "engine/command_cursor.h"
#include "engine/error_words.h"
#include "execution/memory_dump.h"

#include <gtest/gtest.h>

#include "execution/memory_float.h"
#include "symbols/public_symbols.h"
#include "symbols/symbol_database.h"
#include "support/memory_fixture.h"

namespace {

using DumpTest = MemoryFixture;

TEST_F(DumpTest, BytesWithTheGapAndTheCharacterColumnThenTheNextLine) {
    PutCounting(kRamBase, 16);
    // The bytes sit at the edges of the character column: 7E prints and 7F does not, A1 and DF are
    // single-byte Shift-JIS katakana codes, 82 A0 is a pair, and the last 82 has no second byte on
    // its line. The expected text is UTF-8.
    Put(kRamBase + 16, {'A', 'B', 'c', ' ', 0x7E, 0x7F, 0xA1, 0xDF, 0x80, 0x82, 0xA0, 'x', 'y', 'z', '0', 0x82});
    EXPECT_EQ(Run("D 3E00000"), "\n03e00000  00 01 02 03 04 05 06 07  08 09 0a 0b 0c 0d 0e 0f  ................");
    // The next D continues; a double-byte pair shows whole, a lead byte at the
    // line's end stays '.'.
    const std::string next = Run("D");
    // The first 60 characters are 11 for the newline, address and gap, 25 for eight bytes and the
    // middle gap, and 24 for the other eight.
    EXPECT_EQ(next.substr(0, 60), "\n03e00010  41 42 63 20 7e 7f a1 df  80 82 a0 78 79 7a 30 82 ");
    EXPECT_EQ(next.substr(60), " ABc ~.\xef\xbd\xa1\xef\xbe\x9f.\xe3\x81\x82xyz0.");
}

TEST_F(DumpTest, UnitsAndRadices) {
    Put(kRamBase, {0xFF, 0xFF, 0x01, 0x00, 0x00, 0x80, 0x34, 0x12, 0, 0, 0, 0, 0, 0, 0, 0});
    // Decimal words are signed: 8000 shows as -32768 and 1234 as 4660. The wider columns leave
    // four words to a line.
    EXPECT_EQ(Run("DW 3E00000,3E0000F,/D"),
              "\n03e00000      -1      1  -32768   4660  ......4."
              "\n03e00008       0      0       0      0  ........");
    EXPECT_EQ(Run("DD 3E00000,3E00007,2,/H"), "\n03e00000  0001ffff  12348000  ......4.");
    EXPECT_EQ(Run("DB 3E00000,3E00003,4,/O"), "\n03e00000  377 377  001 000  ....");
    // The radix stays for the next dump.
    EXPECT_EQ(Run("D 3E00000,3E00001,2"), "\n03e00000  377  377  ..");
}

TEST_F(DumpTest, CharactersOnlyAndFloatingPoint) {
    std::vector<uint8_t> text(64, 'a');
    Put(kRamBase, text);
    // Without an end address one line of 32 characters is shown, though 64 bytes hold an 'a'.
    EXPECT_EQ(Run("DA 3E00000"), "\n03e00000  " + std::string(32, 'a'));
    // 1.0 as a double: the low word first.
    Put(kRamBase + 0x100, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0x00, 0x00, 0xC0, 0xBF});
    EXPECT_EQ(Run("DL 3E00100"), "\n03e00100  00 00 00 00 00 00 f0 3f      1.000000000000000e+000");
    EXPECT_EQ(Run("DS 3E00108"), "\n03e00108  00 00 c0 bf     -1.500000e+00");
}

TEST_F(DumpTest, RefusalsAndTheMap) {
    // An end below the start, a count of 0 or 33, an unknown radix letter and trailing text are
    // all refused. In the map rows, 3E7FFF8 has eight bytes left, two double words, before the
    // question marks; the line at 3E7FFF0 ends exactly with the map and stays whole.
    const struct {
        const char* line;
        std::string output;
    } cases[] = {
        {"D 1000,FFF", "\n アドレス指定が誤りです"},
        {"D 3E00000,,33", "\n アドレス指定が誤りです"},
        {"D 3E00000,,0", "\n アドレス指定が誤りです"},
        {"D 3E00000,/X", "\n アドレス指定が誤りです"},
        {"D 3E00000 junk", "\n アドレス指定が誤りです"},
        // Unmapped: "????" where a line runs out of the map, then message 108 once and the dump stops.
        {"DD 3E7FFF8,3E8001F", "\n03e7fff8  00000000 00000000  ????\nバス／アドレス／マップエラー"},
        {"D 3E7FFF0,3E8001F",
         "\n03e7fff0  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  ................"
         "\nバス／アドレス／マップエラー"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Run(c.line), c.output);
    }
}

TEST_F(DumpTest, DumpStopsAtTheTopOfTheAddressSpace) {
    g_targetConfig.mapWords = 0;  // everything mapped
    // These 32 bytes fill one line. The address after it would wrap to 0, so a second newline
    // would mean that the dump had started again from the bottom.
    const std::string out = Run("DA FFFFFFE0,FFFFFFFF");
    EXPECT_EQ(out.find("\nffffffe0  "), 0u);
    EXPECT_EQ(out.find('\n', 1), std::string::npos);
}

TEST_F(DumpTest, WindowLineWithAMarkAndAFailedReadShowsQuestionMarks) {
    PutCounting(kRamBase, 32);
    DumpLayout layout;
    layout.start = kRamBase;
    layout.unit = 'W';
    // With items at 0 the unit's own count applies, eight words or 16 bytes, which puts row 1 at
    // 3E00010. The last argument is the mark, shown as +3 behind the address.
    layout.items = 0;
    layout.recompute = 1;
    char buffer[200];
    MemWindowLine(buffer, sizeof buffer, 1, layout, 3);
    EXPECT_STREQ(buffer, "03e00010+3 1110 1312 1514 1716  1918 1b1a 1d1c 1f1e ");
    layout.unit = 'T';
    layout.recompute = 1;
    MemWindowLine(buffer, sizeof buffer, 0, layout, 0);
    EXPECT_STREQ(buffer, "03e00000   00 01 02 03 04 05 06 07 08 09 ");
    layout.unit = 'W';
    layout.items = 0;
    layout.recompute = 1;
    // Eight mapped bytes are left here, so four words appear and the question marks stand for the
    // rest of the row.
    layout.start = kRamSize + kRamBase - 8;
    MemWindowLine(buffer, sizeof buffer, 0, layout, 0);
    EXPECT_STREQ(buffer, "03e7fff8   0000 0000 0000 0000  ????");
}

TEST(MemoryFloat, FormatsAndWidensTheExponent) {
    char text[kFloatTextSize];
    // The number of digits also decides the exponent: with 15 it is widened to three places,
    // e+005, while with 6 it keeps two, e+00.
    MemFormatDouble(1e5, text, 15);
    EXPECT_STREQ(text, "1.000000000000000e+005");
    MemFormatDouble(-2.5e-300, text, 15);
    EXPECT_STREQ(text, "-2.500000000000000e-300");
    MemFormatDouble(3.0, text, 6);
    EXPECT_STREQ(text, "3.000000e+00");
    double d = 0;
    EXPECT_TRUE(MemParseDouble(d, "-1.25e2"));
    EXPECT_EQ(d, -125.0);
    // The whole text has to be a number; a valid beginning such as 1.2 is not enough.
    EXPECT_FALSE(MemParseDouble(d, "1.2x"));
}

}  // namespace

namespace {

TEST_F(DumpTest, WatchSettingsAndTheSymbolBehindTheCharacters) {
    SymInitDatabase(4);
    ASSERT_EQ(SymAddPublic("_table", kRamBase + 0x20, 0), 0);
    // The index is sorted after the last symbol is added and before an address is looked up.
    SymSortIndex();
    Put(kRamBase + 0x20, {'o', 'k'});
    DumpLayout watch;
    char text[] = "W 3E00020,,2,/D";
    // The scanner reads from g_commandCursor, set here just behind the W. The empty field is the
    // end address and the 2 is the count per line.
    g_commandCursor = text + 1;
    g_dumpLayout.radix = kDumpOctal;
    MemParseDumpArgs(1, watch);
    EXPECT_EQ(g_engineError, 0);
    EXPECT_EQ(watch.start, kRamBase + 0x20);
    EXPECT_EQ(watch.items, 2u);
    EXPECT_EQ(watch.radix, kDumpDecimal);
    EXPECT_EQ(g_dumpLayout.radix, kDumpOctal);  // the command's own copy is untouched
    EXPECT_EQ(Output(), "");
    Engine([&] { MemDumpLine(watch.start, watch, kDumpLineWatch); });
    // The name comes marked for highlighting (0xFF ... 0xFE).
    EXPECT_EQ(std::exchange(g_capturedOutput, {}), "03e00020   111   107  ok \xFF_table\xFE");
    // A watch needs its address.
    char none[] = "W ,,2";
    g_commandCursor = none + 1;
    Engine([&] { MemParseDumpArgs(1, watch); });
    EXPECT_EQ(Output(), "\n アドレス指定が誤りです");
}

TEST_F(DumpTest, TheTOfDtStartsTheAddress) {
    SymInitDatabase(4);
    ASSERT_EQ(SymAddPublic("TOP", kRamBase + 0x30, 0), 0);
    SymSortIndex();
    PutCounting(kRamBase + 0x30, 16);
    // T is a unit for the window line but not for the command, where it is read as the start of
    // the address. DTOP therefore finds the symbol TOP, and DT with a separate address is refused.
    EXPECT_EQ(Run("DTOP").substr(0, 11), "\n03e00030  ");
    EXPECT_EQ(Run("DT 3E00000"), "\n アドレス指定が誤りです");
}

}  // namespace
