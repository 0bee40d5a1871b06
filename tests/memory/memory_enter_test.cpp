/*
 * Covers the commands that enter values into memory, show a number in several radices and access
 * ports. RunTyping supplies the keys for interactive entry, with \r as the return key, and gives
 * back the prompts with the echoed input; Run is enough where the line carries its data. Entry
 * keeps its place in g_enterAddress, so a later line without an address depends on the one before
 * it.
 */
#include <gtest/gtest.h>

#include "support/memory_fixture.h"

namespace {

using EnterTest = MemoryFixture;

TEST_F(EnterTest, InteractiveEntryStepsAndEndsAtTheDot) {
    EXPECT_EQ(RunTyping("E 3E00000", "12\r12\r.\r"),
              "\naddress  asc oct  dec hex data"
              "\n03e00000 '.' 000    0 00  12"
              "\n03e00001 '.' 000    0 00  12"
              "\n03e00002 '.' 000    0 00  .");
    EXPECT_EQ(Get(kRamBase, 3), (std::vector<uint8_t>{0x12, 0x12, 0}));
    // The dot writes nothing and leaves the address on the byte being shown.
    EXPECT_EQ(g_enterAddress, kRamBase + 2);
}

TEST_F(EnterTest, InteractiveMovesBackJumpsAndSkips) {
    Put(kRamBase, {0x41, 0x42, 0xFE, 0xFF});
    // The keys in turn: return alone goes on to the next word, - steps back one, / jumps to an
    // address, and a list writes its words and moves past them, here four bytes to 3E00014.
    EXPECT_EQ(RunTyping("EW 3E00000", "\r-\r/3E00010\r1,2\r.\r"),
              "\naddress   asc   oct    dec  hex   data"
              "\n03e00000 'AB' 041101  16961 4241  "
              "\n03e00002 '..' 177776     -2 fffe  -"
              "\n03e00000 'AB' 041101  16961 4241  /3E00010"
              "\n03e00010 '..' 000000      0 0000  1,2"
              "\n03e00014 '..' 000000      0 0000  .");
    EXPECT_EQ(Get(kRamBase + 0x10, 4), (std::vector<uint8_t>{1, 0, 2, 0}));
}

TEST_F(EnterTest, ListsInEveryUnit) {
    EXPECT_EQ(Run("ED 3E00000,12345678,9"), "");
    EXPECT_EQ(Get(kRamBase, 8), (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12, 9, 0, 0, 0}));
    EXPECT_EQ(Run("ES 3E00010,1.5"), "");
    EXPECT_EQ(Get(kRamBase + 0x10, 4), (std::vector<uint8_t>{0, 0, 0xC0, 0x3F}));
    EXPECT_EQ(Run("EL 3E00020,-2"), "");
    EXPECT_EQ(Get(kRamBase + 0x20, 8), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0xC0}));
    // Two characters move the entry address to 3E00032, where the line without an address writes
    // its 7.
    EXPECT_EQ(Run("EB 3E00030,'hi'"), "");
    EXPECT_EQ(Get(kRamBase + 0x30, 2), (std::vector<uint8_t>{'h', 'i'}));
    // Without an address E goes on where the last one stopped.
    EXPECT_EQ(Run("EB ,7"), "");
    EXPECT_EQ(Get(kRamBase + 0x32, 1)[0], 7);
}

TEST_F(EnterTest, BadListsUnmappedAddressesAndRom) {
    EXPECT_EQ(Run("E 3E00000,1,zz?"), "\n データ指定が誤りです");
    // The list is checked to its end before anything is written, so the valid 1 is not stored
    // either.
    EXPECT_EQ(Get(kRamBase, 1)[0], 0);
    EXPECT_EQ(Run("E 3E80000,1"), "\nバス／アドレス／マップエラー");
    EXPECT_EQ(Run("ED 2000,12345678"), "\n Ｖｅｒｉｆｙエラー");
}

TEST_F(EnterTest, NumbersInEveryRadix) {
    EXPECT_EQ(Run("H 41"),
              "\n          oct           dec       hex      asc      float"
              "\n      00000000101           65  00000041  '...A'  9.108440e-44");
    // The difference wraps to 32 bits, whose pattern as a float is a NaN. For the double, 3 is the
    // high word and 4 the low one.
    EXPECT_EQ(Run("H 3,4"),
              "\n          oct           dec       hex      asc      float"
              "\n + :  00000000007            7  00000007  '....'  9.809089e-45"
              "\n - :  37777777777           -1  ffffffff  '....'          -nan"
              "\ndouble: 6.365987374872080e-314");
    EXPECT_EQ(Run("H 1,2,3"), "\n データ指定が誤りです");
}

TEST_F(EnterTest, PortsReadAndWriteInTheirUnitAndAlignment) {
    EXPECT_EQ(Run("PIW 3FFF001"), "\n アドレス指定が誤りです");
    EXPECT_EQ(Run("POW 3FFF010,A5C3"), "");
    EXPECT_EQ(Run("PIW 3FFF010"), "\naddress  : data     : bit data\n03fff010   a5c3       1010 0101 1100 0011");
    // The word A5C3 written above reads back as C3 and then A5, low byte first.
    EXPECT_EQ(Run("PIB 3FFF010,3FFF011"),
              "\naddress  : data     : bit data\n03fff010    c3        1100 0011\n03fff011    a5        1010 0101");
    EXPECT_EQ(Run("PI 3FFF010,/C,/S junk"), "\n アドレス指定が誤りです");
    // Repeated reads end at a key (seen by the key poll once time has passed).
    link_.SetBaud(9600);
    // The key is set before the command starts, because the repeated reading waits for one to end.
    g_engineKeyInput.ascii = 'x';
    const std::string repeated = Run("PID 3FFF010,/C");
    // A row is 62 characters: the return, 8 for the address, 3 spaces, 8 for the value, 3 spaces
    // and 39 for the bits. Output must end with one whole row, however many reads came before.
    EXPECT_EQ(repeated.rfind("\r03fff010   0000a5c3   0000 0000 0000 0000 1010 0101 1100 0011"), repeated.size() - 62);
}

}  // namespace
