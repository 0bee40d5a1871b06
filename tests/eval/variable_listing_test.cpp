/*
 * Runs the wildcard matcher on a table of patterns, then lists the variables of a synthetic
 * program and compares the captured text exactly. A listing takes a code address, which selects
 * the scopes, and a pattern, which selects the names. The fixture loads the program again before
 * each listing test. The matcher also depends on the global g_symExactNames, so the table sets it
 * for each case.
 */
#include "symbols/value_list.h"

#include <gtest/gtest.h>

#include <string>

#include "symbols/public_symbols.h"
#include "symbols/value_print.h"
#include "synthetic_program.h"

namespace {

using namespace synthetic;

TEST(Wildcards, MatchAsTheListingsDo) {
    struct Case {
        const char* pattern;
        const char* name;
        // 2 for a match through a wildcard, 1 for a match of a plain name, 0 for none: "x*" on
        // "xyz" gives 2, "xyz" on itself 1.
        int result;
        // Goes into g_symExactNames. With 0 a plain "xyz" also matches "XYZ", but a wildcard
        // pattern still minds the case: "a*C" on "abbc" stays 0.
        std::uint16_t exact;
    };
    for (const Case& c : {
             Case{"x*", "xyz", 2, 1},
             Case{"xyz", "xyz", 1, 1},
             Case{"xyz", "XYZ", 0, 1},
             Case{"xyz", "XYZ", 1, 0},
             Case{"?b", "ab", 2, 1},
             Case{"?", "", 0, 1},
             Case{"*", "", 2, 1},
             Case{"a*c", "abbc", 2, 1},
             Case{"a*C", "abbc", 0, 0},
             Case{"a**?c", "abxc", 2, 1},
             Case{"*z", "abc", 0, 1},
             Case{"a?", "abc", 0, 1},
         }) {
        SCOPED_TRACE(std::string(c.pattern) + " " + c.name);
        g_symExactNames = c.exact;
        EXPECT_EQ(ValMatchWildcard(c.pattern, c.name), c.result);
    }
    // The flag is global and the last case need not leave it at 1, so it is set again for what
    // follows.
    g_symExactNames = 1;
    // Many stars cost no more than the pattern's length times the name's.
    EXPECT_EQ(ValMatchWildcard(std::string(1000, '*') + "b", std::string(255, 'a')), 0);
}

class VariableListing : public testing::Test {
protected:
    void SetUp() override { LoadSyntheticProgram(); }
    static std::string List(const char* pattern, int& listed) {
        return Captured([&] { listed = ValListScopeChain(kPc, pattern); });
    }
};

TEST_F(VariableListing, PatternsListLocalsThenStaticsThenPublics) {
    int listed = 0;
    EXPECT_EQ(List("n*", listed),
              "\n(struct node )node1 = @00001040 {value=10,next=*00001048}"
              "\n(struct node )node2 = @00001048 {value=20,next=*00000000}");
    EXPECT_EQ(listed, 2);
    // An exact name lists that variable only: the local hides the public x.
    EXPECT_EQ(List("x", listed), "\n(int )x = -3 (0xFFFFFFFD)");
    EXPECT_EQ(List("i*", listed), "\n(int )inner = 333 (0x14D)\n(int )i = 1 (0x1)");
    EXPECT_EQ(List("s_c?unt", listed), "\n(int )s_count = 5 (0x5)");
    EXPECT_EQ(List("nothing*", listed), "");
    EXPECT_EQ(listed, 0);
    // Functions have no size and are not listed.
    EXPECT_EQ(List("func", listed), "");
}

TEST_F(VariableListing, AnEmptyPatternListsTheLocalsOfEveryBlock) {
    int listed = 0;
    // Variables of the same name in different blocks are all listed, innermost first: the short
    // local = 444 comes before the int local = 111.
    const std::string shown = List("", listed);
    EXPECT_EQ(shown.rfind("\n(int )inner = 333 (0x14D)\n(short )local = 444 (0x1BC)\n(int )local = 111 (0x6F)"
                          "\n(int )r = 77 (0x4D)\n(int )x = -3 (0xFFFFFFFD)",
                          0),
              0u)
        << shown;
}

// At the function's entry only its argument is listed, in its register.
TEST_F(VariableListing, AtTheEntryOnlyTheArgumentsAreListed) {
    // Register 32 is the program counter here; it is moved to the same address that the listing
    // gets.
    g_fake.registers[32] = 0x200;
    int listed = 0;
    const std::string shown = Captured([&] { listed = ValListScopeChain(0x200, ""); });
    EXPECT_EQ(shown.rfind("\n(int )local = 66 (0x42)\n(int )x = 42 (0x2A)", 0), 0u) << shown;
}

}  // namespace
