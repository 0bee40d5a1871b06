/*
 * Feeds configuration text to the reader and checks the map pairs and start values it leaves in
 * g_targetConfig, together with the message boxes it shows. The reinit argument decides what a
 * failure does: with 1 a bad line is reported and reading goes on, with 0 the program ends, which
 * is why those cases are death tests. The configuration and the error word are globals, so a test
 * that reads several texts depends on what the previous read left.
 */
#include "execution/target_config.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/engine_fixture.h"
#include "engine/console_words.h"
#include "engine/error_words.h"
#include "engine/number_words.h"

namespace {

using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;

// mapWords counts addresses, not pairs, so 4 words give 2 pairs. With 0 words the result is empty,
// although map[0] and map[1] may then hold the full range.
Pairs MapPairs() {
    Pairs pairs;
    for (int i = 0; i + 1 < g_targetConfig.mapWords; i += 2)
        pairs.emplace_back(g_targetConfig.map[i], g_targetConfig.map[i + 1]);
    return pairs;
}

class ConfigTest : public EngineFixture {
protected:
    // Reinit defaults to 1 because a bad line read with 0 would end the test program too.
    int Read(const std::string& bytes, int reinit = 1) { return CfgReadLines(bytes, reinit); }
};

TEST_F(ConfigTest, ShippedFileGivesTheSimulatedBoard) {
    std::ifstream in(VELDRAN_SHIPPED_CFG, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // A file that could not be opened also gives an empty string, so this stops the test before
    // the reader sees it.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(Read(bytes, 0), 0);
    EXPECT_EQ(MapPairs(),
              (Pairs{{0, 0x1FFFF}, {0x3E00000, 0x3E7FFFF}, {0x3FFC000, 0x3FFEFFF}, {0x3FFF000, 0x3FFFFFF}}));
    EXPECT_TRUE(g_targetConfig.initPcGiven);
    EXPECT_EQ(g_targetConfig.initPc, 0x3E00000u);
    EXPECT_EQ(g_targetConfig.initSp, 0x3E77FF0u);
    EXPECT_EQ(g_targetConfig.basePio, 0x3FFF000u);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(ConfigTest, EveryLineEndEndsALine) {
    // CR LF, a lone CR, a lone LF, and a last line without any.
    for (const char* bytes : {"MAP 0,FF\r\nMAP 100,1FF\r\nINIT_PC 10", "MAP 0,FF\rMAP 100,1FF\rINIT_PC 10\r",
                              "MAP 0,FF\nMAP 100,1FF\nINIT_PC 10\n", "MAP 0,FF\r\n\r\nMAP 100,1FF\n\rINIT_PC 10"}) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(Read(bytes), 0);
        // Two pairs after each round, not four after the second, show that a read starts with an
        // emptied map. The blank lines in the fourth text count neither as pairs nor as errors.
        EXPECT_EQ(MapPairs(), (Pairs{{0, 0xFF}, {0x100, 0x1FF}}));
        EXPECT_EQ(g_targetConfig.initPc, 0x10u);
    }
}

TEST_F(ConfigTest, LineFormsThatAreRead) {
    const std::string bytes =
        "; a comment\r\n"
        "  \tmap 100000,1FFFFF\r\n"               // lower case, blanks before
        "\x81\x40INIT_PC 200 ;start address\r\n"  // a full-width blank before
        "INIT_SP\t3E77FF0;stack\r\n"
        "\x1A"
        "MAP 5,4\r\n";  // after Ctrl-Z nothing is read
    EXPECT_EQ(Read(bytes), 0);
    // A reversed pair such as 5,4 would be kept in the map, so a single pair here proves that the
    // line after Ctrl-Z was not read.
    EXPECT_EQ(MapPairs(), (Pairs{{0x100000, 0x1FFFFF}}));
    EXPECT_EQ(g_targetConfig.initPc, 0x200u);
    EXPECT_EQ(g_targetConfig.initSp, 0x3E77FF0u);
    EXPECT_FALSE(g_targetConfig.basePioGiven);
}

TEST_F(ConfigTest, ValuesAreHexadecimalWhateverTheRadix) {
    g_numberRadix = 10;
    EXPECT_EQ(Read("MAP 10,20\r\nINIT_PC 100\r\n"), 0);
    EXPECT_EQ(MapPairs(), (Pairs{{0x10, 0x20}}));
    EXPECT_EQ(g_targetConfig.initPc, 0x100u);
    // The reader must leave the user's radix as it found it, even though its own numbers are
    // hexadecimal.
    EXPECT_EQ(g_numberRadix, 10);
}

TEST_F(ConfigTest, LongNumbersThatFitAreRead) {
    // The value sets the limit, not the digit count: sixteen digits pass when the upper eight are
    // zero. Sums are worked out in hexadecimal as well, 3E00000 + 10 giving 3E00010.
    EXPECT_EQ(Read("MAP 0000000000,0x00000000FFFFFFFF\r\nINIT_PC 00003E00000+10\r\nINIT_SP $3E77FF0\r\n"), 0);
    EXPECT_EQ(MapPairs(), (Pairs{{0, 0xFFFFFFFF}}));
    EXPECT_EQ(g_targetConfig.initPc, 0x3E00010u);
    EXPECT_EQ(g_targetConfig.initSp, 0x3E77FF0u);
}

TEST_F(ConfigTest, OnlyCommentsLeaveEverythingMapped) {
    EXPECT_EQ(Read(";nothing\r\n"), 0);
    // No words but a full range in the first pair: the count tells that no MAP line was given,
    // while the pair still lets the MAP command list the whole address space.
    EXPECT_EQ(g_targetConfig.mapWords, 0);
    EXPECT_EQ(g_targetConfig.map[0], 0u);
    EXPECT_EQ(g_targetConfig.map[1], 0xFFFFFFFFu);
    EXPECT_FALSE(g_targetConfig.initPcGiven);
}

TEST_F(ConfigTest, BadLinesUnderInitAreShownAndSkipped) {
    struct Case {
        const char* line;
        Pairs map;  // what the line leaves in the map
    };
    // A value too long to be a number, padded with zeros in front: cut, it
    // would read as 0.
    static const std::string padded = "INIT_PC " + std::string(260, '0') + "3E00000";
    // Each row makes the read return 1, including the reversed pair that stays in the map.
    // 123456789 has nine hexadecimal digits and needs 33 bits, one too many.
    const Case cases[] = {
        {"MAP 200,100", {{0x200, 0x100}}},  // high below low: kept, mapping nothing
        {"INIT_PC 123456789", {}},
        {"MAP 0,100000000", {}},  // more than 32 bits
        {"MAP 0x1FFFFFFFF,0", {}},
        {"INIT_SP 3E00000+1000000000", {}},
        {padded.c_str(), {}},
        {"MAP 100,", {}},
        {"MAP 200", {}},  // no ','
        {"MAP 1,2,3", {}},
        {"INIT_PC 12G4", {}},
        {"INIT_PC", {}},
        {"FLASH_MEM 0", {}},
        {"STACK 100", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Boxes pile up from row to row, so they are cleared to let the count below be exactly
        // one.
        boxes_.clear();
        g_engineError = 0;
        EXPECT_EQ(Read(std::string(c.line) + "\r\nINIT_SP 44\r\n"), 1);
        EXPECT_EQ(MapPairs(), c.map);
        EXPECT_EQ(g_targetConfig.initSp, 0x44u);  // reading went on
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0],
                  "環境ファイル(DEZA850ZIV1E.CFG)のフォーマットが異常です\nDEZA850ZIV1E.CFG:" + std::string(c.line));
        EXPECT_NE(g_engineError, 0);
    }
}

TEST_F(ConfigTest, TwentyPairsAtMost) {
    std::string bytes;
    // The decimal texts are read as hexadecimal: i = 19 writes "1900,1910", which becomes 0x1900
    // and 0x1910. The 21st line finds 40 words in use and is refused.
    for (int i = 0; i < 21; ++i)
        bytes += "MAP " + std::to_string(i * 100) + "," + std::to_string(i * 100 + 10) + "\r\n";
    EXPECT_EQ(Read(bytes), 1);
    EXPECT_EQ(g_targetConfig.mapWords, 40);
    EXPECT_EQ(MapPairs().back(), (std::pair<uint32_t, uint32_t>{0x1900, 0x1910}));
}

TEST_F(ConfigTest, ABadLineTextIsCutToFitTheMessage) {
    const std::string line = "MAP " + std::string(5000, '1');
    EXPECT_EQ(Read(line), 1);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_LT(boxes_[0].size(), 1024u);
}

TEST_F(ConfigTest, EnglishTexts) {
    g_languageWord = 0;
    CfgShowStartupMessage(kCfgNotFound);
    // Set back before the assertions, because a failing ASSERT leaves the test at once and would
    // keep the English texts on.
    g_languageWord = 1;
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Not found Configuration file(DEZA850ZIV1E.CFG)");
}

TEST_F(ConfigTest, MapListsThePairs) {
    Read(";empty\r\n");
    CfgCmdMAP();
    EXPECT_EQ(Output(), "\nMAP: [ 0] 00000000 - FFFFFFFF\n");
    Read("MAP 0,1FFFF\r\nMAP 3E00000,3E7FFFF\r\n");
    CfgCmdMAP();
    // Holds the second listing alone, since Output() hands over the text printed since its last
    // call.
    EXPECT_EQ(Output(), "\nMAP: [ 0] 00000000 - 0001FFFF\n     [ 1] 03E00000 - 03E7FFFF\n");
}

using ConfigDeathTest = ConfigTest;

TEST_F(ConfigDeathTest, AtEngineStartABadLineEndsTheProgram) {
    // EXPECT_EXIT runs the read in a child process, so the exit does not take the other tests with
    // it.
    EXPECT_EXIT(Read("MAP 5\r\n", 0), testing::ExitedWithCode(EXIT_FAILURE), "");
}

TEST_F(ConfigDeathTest, AtEngineStartAMissingFileEndsTheProgram) {
    EXPECT_EXIT(CfgReadFile(0), testing::ExitedWithCode(EXIT_FAILURE), "");
}

TEST_F(ConfigTest, UnderInitAMissingFileKeepsTheValues) {
    Read("MAP 0,FF\r\n");
    // The result is 0 although a box appears: under init a missing file is reported but is no
    // failure, and the pair read before stays.
    EXPECT_EQ(CfgReadFile(1), 0);
    EXPECT_EQ(MapPairs(), (Pairs{{0, 0xFF}}));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "環境ファイル(DEZA850ZIV1E.CFG)が見つかりません");
}

}  // namespace
