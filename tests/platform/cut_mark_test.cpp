/*
 * Checks that a lone 0xFE byte decodes to U+2026, E2 80 A6 in UTF-8.
 */
#include <gtest/gtest.h>

#include "platform/cp932.h"

TEST(CutMark, ANameCutShortShowsAnEllipsisInUtf8) {
    EXPECT_EQ(Cp932ToUtf8("_a_long_nam\xFE "), "_a_long_nam\xE2\x80\xA6 ");
    EXPECT_EQ(Cp932ToUtf8("\x93\xfa\xFE"), "\xE6\x97\xA5\xE2\x80\xA6");  // after a double-byte character
}
