// The expression under the code cursor, from the line's text and the column.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "execution/cursor_word.h"

namespace {

TEST(CursorWord, ExpressionsUnderTheCursor) {
    struct Case {
        const char* line;
        char at;  // the cursor stands on the first occurrence of this character...
        int nth;  // ...or on its nth occurrence
        int mode;
        const char* expected;  // null: nothing
    };
    const Case cases[] = {
        {"x = a->b[3];", '3', 1, 0, "a->b[3]"},
        {"x = a->b[3];", 'b', 1, 0, "a->b"},
        {"y = a[0x1F] + 1;", 'F', 1, 0, "a[0x1F]"},
        {"f(x, y);", '(', 1, 0, "(x, y)"},
        {"f(x, y);", ')', 1, 0, "(x, y)"},
        {"v[i] = 0;", '[', 1, 1, "i"},
        {"v[i] = 0;", '[', 1, 0, "v[i]"},
        {"s.m[2].k = 1;", 'k', 1, 0, "s.m[2].k"},
        {"s.m[2].n[3].k = 1;", 'k', 1, 0, nullptr},
        {"t = u[i].k;", 'k', 1, 0, nullptr},
        {"a = b;", '=', 1, 0, nullptr},
        {"f(x;", '(', 1, 0, nullptr},
    };
    for (const Case& c : cases) {
        const std::string line = c.line;
        std::size_t column = line.find(c.at);
        for (int i = 1; i < c.nth; ++i) column = line.find(c.at, column + 1);
        char out[64] = {};
        const bool found = CvExpressionAt(line.data(), line.size(), column, c.mode, out, sizeof out);
        if (c.expected == nullptr) {
            EXPECT_FALSE(found) << c.line << " at " << c.at << ": " << out;
        } else {
            EXPECT_TRUE(found) << c.line << " at " << c.at;
            EXPECT_STREQ(out, c.expected) << c.line << " at " << c.at;
        }
    }
    // Bounded by the caller's buffer; a cursor past the end finds nothing.
    char small[4] = {};
    EXPECT_FALSE(CvExpressionAt("long_name", 9, 2, 0, small, sizeof small));
    EXPECT_FALSE(CvExpressionAt("abc", 3, 3, 0, small, sizeof small));
}

}  // namespace
