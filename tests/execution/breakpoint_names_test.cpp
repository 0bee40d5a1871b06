// Break points of a program with symbols: the listing names the symbol at
// each address and, while stepping by source line, the file and line; BS
// writes names and source positions that BL reads back to the same addresses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "execution/breakpoints.h"
#include "support/session.h"
#include "tests/loader/fixture_files.h"

namespace {

// The listing's rows after its heading.
std::vector<std::string> Listing(Session& s) {
    std::vector<std::string> out = s.Type("BP");
    return {out.begin() + 2, out.end()};
}

class BreakPointNames : public ::testing::Test {
protected:
    Session s{"-SD" + std::string(VELDRAN_TEST_DATA) + "/sim/src"};
    void SetUp() override {
        s.Type("L " + FixturePath("calls-O0"));
        s.Errors();                // the load's progress
        s.Type("BP .calls.c:36");  // a line start that no symbol names
        s.Type("BP level7,3,?a");  // a function's first line
        s.Type("BP __ep");         // a symbol without a source line
        s.Type("BP 3e00134");      // inside line 36: neither
        ASSERT_EQ(s.Errors(), std::vector<std::string>{});
    }
};

TEST_F(BreakPointNames, TheListingNamesSymbolsAndSourceLines) {
    EXPECT_EQ(Listing(s), (std::vector<std::string>{
                              " 1  E  CALLS.C:36        1                 : ",
                              " 2  E  CALLS.C:32        3 _level7         : ?a",
                              " 3  E  03E00000          1 __ep            : ",
                              " 4  E  03E00134          1                 : ",
                          }));
    // Stepping by instruction the listing gives every address as a number.
    s.Type("U");
    EXPECT_EQ(Listing(s).at(0), " 1  E  03E00132          1                 : ");
    char line[300];
    BrkWindowLine(line, sizeof line, 2);
    EXPECT_STREQ(line, "  2  E  03E000F4 _level7             3 :?a");
    BrkWindowLine(line, sizeof line, 1);
    EXPECT_STREQ(line, "  1  E  03E00132 CALLS.C:36          1 :");
}

TEST_F(BreakPointNames, SavedTextReadsBackToTheSameAddresses) {
    s.Type("BD 2");
    s.Type("BS");
    EXPECT_EQ(BrkSavedText(), "E .CALLS.C:36,1\r\nD _level7,3,?a\r\nE __ep,1\r\nE 0x3E00134,1\r\n");
    s.Type("BC *");
    s.Type("BL");
    ASSERT_EQ(g_breaks.count, 4);
    const uint32_t expected[] = {0x3E00132, 0x3E000F4, 0x3E00000, 0x3E00134};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g_breaks.record[i].address, expected[i]) << i;
    EXPECT_EQ(g_breaks.record[1].state, kBreakDisabled);
    EXPECT_EQ(s.Errors(), std::vector<std::string>{});
}

}  // namespace
