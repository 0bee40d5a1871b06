/*
 * Types the block commands for move, fill, search and compare as whole lines and checks both the
 * text they print and the bytes they leave behind. A case writes target memory directly with Put
 * or PutCounting, hands a line to Run and reads back with Get; an empty result means the command
 * had nothing to report. Addresses in the lines are hex text for places counted from kRamBase,
 * 3E00000 here, so the constant and the strings have to change together.
 */
#include <gtest/gtest.h>

#include "execution/runctl.h"
#include "support/memory_fixture.h"

namespace {

using BlockTest = MemoryFixture;

constexpr const char* kVerifyError = "\n Ｖｅｒｉｆｙエラー";
constexpr const char* kMapError = "\nバス／アドレス／マップエラー";
constexpr const char* kAddressError = "\n アドレス指定が誤りです";

TEST_F(BlockTest, MoveOverlappingEitherWayCopiesTheSourceUnchanged) {
    PutCounting(kRamBase, 0x100);
    const std::vector<uint8_t> source = Get(kRamBase, 0x100);
    // Both ends are included, so 0x100 bytes move up by 0x80. Copied upwards byte by byte, the
    // first half would overwrite the second before it was read.
    EXPECT_EQ(Run("M 3E00000,3E000FF,3E00080"), "");
    EXPECT_EQ(Get(kRamBase + 0x80, 0x100), source);
    PutCounting(kRamBase + 0x1000, 0x900);  // more than one piece
    const std::vector<uint8_t> again = Get(kRamBase + 0x1000, 0x900);
    EXPECT_EQ(Run("M 3E01080,3E0197F,3E01000"), "");
    // The move covers 0x900 bytes, but the last 0x80 of them come from above the bytes kept in
    // again, so 0x880 are compared.
    EXPECT_EQ(Get(kRamBase + 0x1000, 0x880), std::vector<uint8_t>(again.begin() + 0x80, again.end()));
}

TEST_F(BlockTest, FillRepeatsTheListInItsUnit) {
    EXPECT_EQ(Run("FB 3E02000,3E020FF,'AB'"), "");
    std::vector<uint8_t> ab;
    for (int i = 0; i < 0x80; ++i) ab.insert(ab.end(), {'A', 'B'});
    EXPECT_EQ(Get(kRamBase + 0x2000, 0x100), ab);
    EXPECT_EQ(Get(kRamBase + 0x2100, 1)[0], 0);
    EXPECT_EQ(Run("FW 3E03000,3E03007,1234,5678"), "");
    EXPECT_EQ(Get(kRamBase + 0x3000, 8), (std::vector<uint8_t>{0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x78, 0x56}));
    EXPECT_EQ(Run("F 3E04000,3E04002,1,2"), "");  // the list cut at the end
    EXPECT_EQ(Get(kRamBase + 0x4000, 4), (std::vector<uint8_t>{1, 2, 1, 0}));
}

TEST_F(BlockTest, WritesIntoRomAreVerifyErrors) {
    EXPECT_EQ(Run("FB 2000,20FF,'AB'"), kVerifyError);
    PutCounting(kRamBase, 16);
    EXPECT_EQ(Run("M 3E00000,3E0000F,2000"), kVerifyError);
    EXPECT_EQ(Get(kRomText, 2), (std::vector<uint8_t>{0, 0}));
}

TEST_F(BlockTest, RangesAreCheckedAgainstTheMapAndTheirOrder) {
    // The map ends at 3E7FFFF. The first fill begins inside it and runs out, so bytes written
    // before the whole range was tested would show up after the loop. The long list has seventeen
    // values for sixteen bytes.
    const struct {
        const char* line;
        const char* output;
    } cases[] = {
        {"F 3E7FF00,3E80000,1", kMapError},
        {"M 3E00000,3E000FF,3E7FF80", kMapError},  // the destination runs out of RAM
        {"C 3E00000,3E000FF,3E7FF80", kMapError},
        {"M 3E00000,3E000FF,FFFFFF80", kAddressError},  // would wrap
        {"F 3E00010,3E0000F,1", kAddressError},
        {"F 3E00000,3E0000F", kAddressError},
        {"FL 3E00000,3E0000F,1", kAddressError},
        {"SL 3E00000,3E0000F,1", kAddressError},
        {"F 3E00000,3E0000F,1,2,3,4,5,6,7,8,9,A,B,C,D,E,F,10,11", kAddressError},
        {"FB 3E00000,3E0000F,'ABC", "\n コマンドのフォーマットが不正です"},
        {"M 3E00000,3E0000F", kAddressError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Run(c.line), c.output);
    }
    // Nothing was written outside the map, nor inside it by a refused line.
    EXPECT_EQ(Get(kRamBase + 0x7FF00, 0x100), std::vector<uint8_t>(0x100, 0));
}

TEST_F(BlockTest, SearchFindsWordsAtHalfwordStepsAndAcrossBlocks) {
    Put(kRamBase + 0x1002, {0x78, 0x56, 0x34, 0x12});
    Put(kRamBase + 0x2FFE, {0x78, 0x56, 0x34, 0x12});  // across the first read block's end
    // The bytes are 12345678 with the low one first. 3E01002 is no multiple of four, so a double
    // word is tried at halfwords too; the byte search below hits the odd 3E01003.
    EXPECT_EQ(Run("SD 3E01000,3E04FFF,12345678"), "\n03e01002 \n03e02ffe ");
    EXPECT_EQ(Run("SB 3E01000,3E01004,56,34"), "\n03e01003 ");
    // The list must lie wholly inside the range.
    EXPECT_EQ(Run("SD 3E01000,3E01004,12345678"), "\n サーチ データは見つかりません");
}

TEST_F(BlockTest, CompareReportsEachDifference) {
    Put(kRamBase, {1, 2, 3, 4});
    Put(kRamBase + 0x100, {1, 2, 9, 4});
    // A row gives the source address, both bytes and the destination address; equal bytes print
    // nothing.
    EXPECT_EQ(Run("C 3E00000,3E00003,3E00100"),
              "\n Ｃｏｍｐａｒｅ 開始\n03e00002  03  09  03e00102 \n Ｃｏｍｐａｒｅ 終了");
    EXPECT_EQ(Run("C 3E00000,3E00001,3E00100"), "\n Ｃｏｍｐａｒｅ 開始\n Ｃｏｍｐａｒｅ ＯＫ");
}

TEST_F(BlockTest, RefusedWhileTheTargetRuns) {
    g_targetRunState = kRunFree;
    for (const char* line :
         {"M 3E00000,3E0000F,3E00100", "F 3E00000,3E0000F,1", "S 3E00000,3E0000F,1", "C 3E00000,3E0000F,3E00100",
          "E 3E00000,1", "H 1", "PIW 3FFF000", "PO 3FFF000,1", "RD x.s", "WR x.s,3E00000,3E00010"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Run(line), "\n ターゲット実行中は使用できません");
    }
    g_targetRunState = kRunStopped;
}

}  // namespace
