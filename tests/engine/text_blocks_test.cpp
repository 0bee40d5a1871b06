/*
 * Checks the string, block and byte-order helpers on small local buffers. Several steps reuse the
 * buffer the previous one left, so their order matters.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/text_blocks.h"

namespace {

TEST(TextBlocks, CopyAppendCompare) {
    char buffer[32] = "ab";
    // The count returned includes the terminating zero: two characters and the zero make 3.
    EXPECT_EQ(ConStrAppend(buffer, "cd"), 3u);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(ConCopyString(buffer, "xyz"), 4u);
    EXPECT_EQ(ConStrLength(buffer), 3u);
    EXPECT_EQ(ConStrCompare("abc", "abc"), 0);
    EXPECT_LT(ConStrCompare("abc", "abd"), 0);
    EXPECT_LT(ConStrCompare("\x82", "a"), 0);  // signed bytes: 0x82 is negative
    EXPECT_EQ(ConStrCompareNoCase("AbC", "aBc"), 0);
    EXPECT_EQ(ConStrCompareNoCase("b", "A"), 'b' - 'A');  // the bytes as they stand
}

TEST(TextBlocks, OverlappingMovesAndPrefixes) {
    char block[] = "0123456789";
    ConMoveBlock(block, block + 2, 5);  // destination above the source
    EXPECT_STREQ(block, "0101234789");
    // Source first, then destination. The count is in bytes despite the 16 in the name: five
    // bytes, 01234, move down over the start.
    ConMoveBlock16(block + 2, block, 5);
    EXPECT_STREQ(block, "0123434789");
    ConFillBlock(block, 3, 'z');
    EXPECT_STREQ(block, "zzz3434789");
    char text[32] = "hello";
    ConDeletePrefix(text, 2);
    EXPECT_STREQ(text, "llo");
    ConInsertPrefix(text, "he");
    EXPECT_STREQ(text, "hello");
    // Deleting more than the five characters present empties the text.
    ConDeletePrefix(text, 9);
    EXPECT_STREQ(text, "");
}

TEST(TextBlocks, LittleEndian) {
    uint8_t bytes[4];
    ConStoreLe32(bytes, 0x12345678);
    EXPECT_EQ(bytes[0], 0x78);
    EXPECT_EQ(bytes[3], 0x12);
    EXPECT_EQ(ConReadLe32(bytes), 0x12345678u);
    ConStoreLe16(bytes, 0xBEEF);
    EXPECT_EQ(ConReadLe16(bytes), 0xBEEF);
}

}  // namespace
