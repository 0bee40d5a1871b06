/*
 * Feeds raw terminal bytes to a KeyDecoder and compares the keys that come out, each made of a
 * character, an engine key code and shift bits. Feed returns the keys that are complete and keeps
 * an unfinished tail inside the decoder, so the next Feed can join it. Pending tells whether such
 * a tail is held, and Timeout settles it when no more bytes come, which is how a lone escape
 * becomes the Esc key.
 */
#include "term/fullscreen/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/request.h"

namespace {

struct Case {
    std::string bytes;
    DecodedKey key;
};

TEST(KeyDecoderTest, TerminalSequencesBecomeEngineKeys) {
    // In a sequence with a second parameter, that parameter is one more than the sum of the
    // modifier bits: 2 is Shift, 3 is Alt, 5 is Ctrl, and 8 (1 + 7) is all three. The numbers
    // before "~" have a gap that the key codes do not: 15 gives 102, while 17 gives 103.
    const std::vector<Case> cases = {
        {"\x1b[A", {0, kKeyUp, 0}},
        {"\x1b[B", {0, kKeyDown, 0}},
        {"\x1b[C", {0, kKeyRight, 0}},
        {"\x1b[D", {0, kKeyLeft, 0}},
        {"\x1bOA", {0, kKeyUp, 0}},
        {"\x1b[1;5A", {0, kKeyUp, kShiftCtrl}},
        {"\x1b[1;2D", {0, kKeyLeft, kShiftShift}},
        {"\x1b[1;3C", {0, kKeyRight, kShiftAlt}},
        {"\x1b[1;8B", {0, kKeyDown, kShiftShift | kShiftAlt | kShiftCtrl}},
        {"\x1b[H", {0, kKeyHome, 0}},
        {"\x1b[F", {0, kKeyEnd, 0}},
        {"\x1b[1~", {0, kKeyHome, 0}},
        {"\x1b[4~", {0, kKeyEnd, 0}},
        {"\x1b[2~", {0, kKeyInsert, 0}},
        {"\x1b[3~", {0, kKeyDelete, 0}},
        {"\x1b[3;5~", {0, kKeyDelete, kShiftCtrl}},
        {"\x1b[5~", {0, kKeyPageUp, 0}},
        {"\x1b[6~", {0, kKeyPageDown, 0}},
        {"\x1bOP", {0, 98, 0}},
        {"\x1bOS", {0, 101, 0}},
        {"\x1b[1;2P", {0, 98, kShiftShift}},
        {"\x1b[15~", {0, 102, 0}},
        {"\x1b[17~", {0, 103, 0}},
        {"\x1b[18~", {0, 104, 0}},
        {"\x1b[19~", {0, 105, 0}},
        {"\x1b[20~", {0, 106, 0}},
        {"\x1b[21~", {0, 107, 0}},
        {"\x1b[21;5~", {0, 107, kShiftCtrl}},
        {"\x1b[15;2~", {0, 102, kShiftShift}},
        {"a", {'a', 0, 0}},
        {"\r", {'\r', 0, 0}},
        {"\t", {'\t', 0, 0}},
        {"\x7f", {8, 0, 0}},
        {"\x03", {3, 0, kShiftCtrl}},
        {"\x11", {0x11, 0, kShiftCtrl}},
        {"\x13", {0x13, 0, kShiftCtrl}},
        {"\x1a", {0x1a, 0, kShiftCtrl}},
        {"\x1bx", {'x', 0, kShiftAlt}},
        {"\x1b[1;5A", {0, kKeyUp, kShiftCtrl}},
    };
    for (const Case& c : cases) {
        // Drops the leading escape so that a failure message does not send a live sequence to the
        // terminal; a one-byte case leaves an empty trace.
        SCOPED_TRACE(c.bytes.substr(1));
        KeyDecoder decoder;
        EXPECT_EQ(decoder.Feed(c.bytes), std::vector<DecodedKey>{c.key});
        EXPECT_FALSE(decoder.Pending());
    }
}

TEST(KeyDecoderTest, ALoneEscapeIsTheEscKeyAfterTheWait) {
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.Feed("\x1b").empty());
    EXPECT_TRUE(decoder.Pending());
    EXPECT_EQ(decoder.Timeout(), (std::vector<DecodedKey>{{27, 0, 0}}));
    EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoderTest, ASequenceSplitAcrossReadsIsJoined) {
    KeyDecoder decoder;
    // The two letters come out at once and only the unfinished sequence is held; the "5A" that
    // follows must not be taken as typed text.
    EXPECT_TRUE(decoder.Feed("ab\x1b[1;").size() == 2);
    EXPECT_EQ(decoder.Feed("5A"), (std::vector<DecodedKey>{{0, kKeyUp, kShiftCtrl}}));
}

TEST(KeyDecoderTest, TypedUtf8BecomesCodePage932Bytes) {
    KeyDecoder decoder;
    // "あ" is 0x82 0xA0 in code page 932; characters are sign-extended bytes.
    const std::vector<DecodedKey> keys = decoder.Feed("\xe3\x81\x82");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].ascii, 0xFF82);
    EXPECT_EQ(keys[1].ascii, 0xFFA0);
    EXPECT_TRUE(decoder.Feed("\xe3\x81").empty());  // half a character waits
    EXPECT_EQ(decoder.Feed("\x84").size(), 2u);
}

}  // namespace

namespace {

TEST(KeyDecoderTest, PastesOfEscapesAndLongParametersAreDecodedFlat) {
    // 100 000 escapes: as many Esc keys, the last one after the wait.
    KeyDecoder decoder;
    // Each escape that is followed by another is settled as an Esc key, so only the last one is
    // still open when the input ends.
    const std::vector<DecodedKey> keys = decoder.Feed(std::string(100000, '\x1b'));
    EXPECT_EQ(keys.size(), 99999u);
    EXPECT_EQ(decoder.Timeout().size(), 1u);
    // A parameter of many digits neither overflows nor names a key.
    EXPECT_TRUE(decoder.Feed("\x1b[" + std::string(40, '9') + "~").empty());
    // The final letter still names the arrow key, so one key comes out even though the modifier
    // number is far too large for an integer.
    EXPECT_EQ(decoder.Feed("\x1b[1;" + std::string(40, '9') + "A").size(), 1u);
    EXPECT_FALSE(decoder.Pending());
}

}  // namespace
