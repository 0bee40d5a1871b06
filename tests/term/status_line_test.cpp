/*
 * Checks how a status word becomes a text with a highlight, how long that text stays, and how it
 * shares a row with the PC. The engine's side is played through globals: the tests set the status
 * word, the message buffer and the PC cell, then let the status line pick them up. The fixture
 * resets the word around each of its tests, while the message buffer is filled only by the tests
 * that read it. Decoded texts are CP932 and are converted to UTF-8 for comparison.
 */
#include "term/status_line.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/messages.h"
#include "execution/registers.h"
#include "platform/cp932.h"

namespace {

const char* BoardText() { return "\n  \x8B\xAD\x90\xA7\x83u\x83\x8C\x81[\x83N"; }  // 強制ブレーク

// The last byte is left at zero, so a text too long for the buffer is cut but still terminated.
void SetMessageBuffer(const char* text) {
    g_messageBuffer.fill(0);
    std::strncpy(g_messageBuffer.data(), text, g_messageBuffer.size() - 1);
}

class StatusLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_statusMessageCode = 0;
        g_registers = RegisterImage{};
        EngSetBoardErrorText(BoardText);
    }
    void TearDown() override {
        EngSetBoardErrorText(nullptr);
        g_statusMessageCode = 0;
    }
};

TEST_F(StatusLineTest, WordsDecodeAsTheStatusBarShowsThem) {
    // The literal is split after \x83 because a following b would be read as another hex digit.
    SetMessageBuffer(
        "   \x83^\x81[\x83Q\x83"
        "b\x83g\x8E\xC0\x8Ds\x92\x86   ");  // "   ターゲット実行中   "
    struct Case {
        uint16_t word;
        const char* text;
        uint16_t shownWord;
        int highlight;
    };
    // Bit 0x4000 takes the text from the message buffer and 0x1000 from the board hook; otherwise
    // the low bits pick a string. 0x2000 keeps the text of 111 but raises its highlight from 1 to
    // 2.
    const Case cases[] = {
        {0x8000 | 22, "検索文字列が見つかりませんでした", 0x8000 | 22, 1},  // string 722
        {0x8000 | 28, "現在使用できないコマンドです", 0x8000 | 28, 1},
        {0x4000, "   ターゲット実行中   ", 0x2000, 2},       // blanks kept, shown as highlighted
        {0x4000 | 33, "   ターゲット実行中   ", 0x2000, 2},  // bit 14 wins over the low bits
        {0x1000, "強制ブレーク", 0x1000, 1},                 // leading line end and blanks skipped
        {111, "ﾌﾞﾚｰｸ No.= ", 111, 1},
        {0x2000 | 111, "ﾌﾞﾚｰｸ No.= ", 0x2000 | 111, 2},
        {115, "ＶＥＬＤＲＡＮの内部エラー", 115, 1},      // "\n..." loses its line end
        {114, " オーバーラップ領域サイズ　 ＝", 114, 1},  // a tab is no blank: it becomes one
        {0x0FFF, "", 0x0FFF, 1},                          // no such string
    };
    for (const Case& c : cases) {
        const DecodedStatus status = DecodeStatusWord(c.word);
        EXPECT_EQ(Cp932ToUtf8(status.text), c.text) << std::hex << c.word;
        EXPECT_EQ(status.shownWord, c.shownWord) << std::hex << c.word;
        EXPECT_EQ(status.highlight, c.highlight) << std::hex << c.word;
    }
}

TEST_F(StatusLineTest, ControlBytesNeverReachTheLine) {
    SetMessageBuffer(
        "a\tb\x1b[2J\nc\x7f"
        "\x83g");
    EXPECT_EQ(Cp932ToUtf8(DecodeStatusWord(0x4000).text), "a b [2J c ト");
}

TEST_F(StatusLineTest, AMessageIsTakenOnceAndDroppedAfterFiftyTicks) {
    StatusLine line;
    EXPECT_FALSE(line.TakePosted());
    EXPECT_EQ(line.Highlight(), 0);
    g_statusMessageCode = 111;
    ASSERT_TRUE(line.TakePosted());
    EXPECT_EQ(g_statusMessageCode, 0);  // the engine sees the word taken
    EXPECT_FALSE(line.TakePosted());
    EXPECT_EQ(Cp932ToUtf8(line.Text()), "ﾌﾞﾚｰｸ No.= ");
    EXPECT_EQ(line.Highlight(), 1);
    EXPECT_FALSE(line.CountDown(30));
    // A new word replaces the text and starts the count again.
    g_statusMessageCode = 0x8000 | 28;
    ASSERT_TRUE(line.TakePosted());
    // With the 30 ticks before, 49 more make 79, so this holds only if the new word restarted the
    // count.
    EXPECT_FALSE(line.CountDown(kStatusShowTicks - 1));
    EXPECT_EQ(Cp932ToUtf8(line.Text()), "現在使用できないコマンドです");
    EXPECT_TRUE(line.CountDown(1));
    EXPECT_EQ(line.Text(), "");
    EXPECT_EQ(line.Highlight(), 0);
    // With no text left, further ticks report no second drop.
    EXPECT_FALSE(line.CountDown(100));
}

TEST_F(StatusLineTest, ThePcIsShownWhenItChanges) {
    StatusLine line;
    // The first call reports even a PC of zero, as none has been shown yet.
    EXPECT_EQ(line.TakePc(), "00000000");
    EXPECT_EQ(line.TakePc(), std::nullopt);
    g_registers.display[kRegPcCell] = 0x3E00108;
    EXPECT_EQ(line.TakePc(), "03E00108");
    EXPECT_EQ(line.TakePc(), std::nullopt);
    EXPECT_EQ(PcGadgetText(0xFFFFFFFFu), "FFFFFFFF");
}

TEST(StatusRow, TheMessageIsCutAtACharacterAndThePcKeepsTheRightEdge) {
    const std::string kanji = "\x8B\xAD\x90\xA7";  // 強制: two cells each
    struct Case {
        std::string message, pc;
        uint16_t columns;
        std::string row;
    };
    // At 16 columns 15 cells are written: a blank, 5 for the message, a blank and 8 for the PC. At
    // 14 the message has 3 cells, so only one two-cell character fits and a blank fills the third.
    const Case cases[] = {
        {"abc", "03E00108", 16, " abc   03E00108"},  // the last cell stays unwritten
        {"abcdefgh", "03E00108", 16, " abcde 03E00108"},
        {kanji, "03E00108", 14, " \x8B\xAD  03E00108"},  // 制 would take the gap
        {"abc", "03E00108", 10, " abc     "},            // no room for the PC
        {"\xC3\xDE", "", 5, " \xC3\xDE "},               // half-width kana: one cell
        {"abc", "1", 1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(StatusRowText(c.message, c.pc, c.columns), c.row) << c.columns;
}

}  // namespace
