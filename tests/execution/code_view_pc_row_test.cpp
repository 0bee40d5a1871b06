// The PC row of the code pane: whatever draws the disassembly (U, a step, U
// elsewhere and back) leaves exactly the PC's instruction row marked, and a
// PC changed by hand moves the mark to its line.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/textscreen.h"
#include "execution/code_view.h"
#include "support/session.h"
#include "tests/loader/fixture_files.h"

namespace {

std::string RowText(uint16_t r) {
    std::string text;
    for (uint16_t c = 0; c < 40; ++c) text += static_cast<char>(g_textScreen.Cell(c, r)[0]);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The code rows that carry the PC's attribute, as their texts.
std::vector<std::string> PcRows() {
    std::vector<std::string> rows;
    for (uint16_t r = ConCodeFirstRow(); r < ConCodeEndRow(); ++r)
        if (g_textScreen.Cell(6, r)[1] == kAttrPcRow) rows.push_back(RowText(r));
    return rows;
}

TEST(CodeViewPcRow, EveryDisassemblyDrawMarksThePcRowOnce) {
    Session s;
    s.Type("L " + FixturePath("calls-O0"));
    s.Type("BP level7");
    s.Type("G");
    s.Type("U");
    ASSERT_EQ(g_codeView.mode, kCodeDisassembly);
    const std::vector<std::string> atEntry{"03E000F4 1A5C        ADD     -4,r3"};
    EXPECT_EQ(PcRows(), atEntry);
    s.Type("T");
    const std::vector<std::string> stepped{"03E000F6 EF630001    ST.W    r29,0[r3]"};
    EXPECT_EQ(PcRows(), stepped);
    // The pane shows other code and then the PC again.
    s.Type("U 3E00200");
    EXPECT_EQ(PcRows(), std::vector<std::string>{});
    s.Type("U .");
    EXPECT_EQ(PcRows(), stepped);
    s.Type("T");
    EXPECT_EQ(PcRows(), std::vector<std::string>{"03E000FA 1A50        ADD     -10,r3"});
}

// The source rows that carry the PC's attribute (its line-number cells too).
std::vector<std::string> PcSourceRows() {
    std::vector<std::string> rows;
    for (uint16_t r = ConCodeFirstRow(); r < ConCodeEndRow(); ++r)
        if (g_textScreen.Cell(0, r)[1] == kAttrPcRow) rows.push_back(RowText(r).substr(0, 5));
    return rows;
}

TEST(CodeViewPcRow, ANewPcTypedAtTheRegisterPromptOrAssignedMovesThePane) {
    Session s{"-SD" + std::string(VELDRAN_TEST_DATA) + "/sim/src"};
    s.Type("L " + FixturePath("calls-O0"));
    s.Type("BP level7");
    s.Type("G");
    ASSERT_EQ(PcSourceRows(), std::vector<std::string>{"0032|"});
    // factorial's first line.
    s.Type("R PC");
    s.Type("3E00040");
    EXPECT_EQ(PcSourceRows(), std::vector<std::string>{"0017|"});
    s.Type("PC=3E000F4");
    EXPECT_EQ(PcSourceRows(), std::vector<std::string>{"0032|"});
}

// The source rows marked as break points (their text), by their line numbers.
std::vector<std::string> BreakRows() {
    std::vector<std::string> rows;
    for (uint16_t r = ConCodeFirstRow(); r < ConCodeEndRow(); ++r)
        if (g_textScreen.Cell(6, r)[1] == kAttrBreakRow) rows.push_back(RowText(r).substr(0, 4));
    return rows;
}

// Typed break-point commands move the code pane's marks with the table.
TEST(CodeViewPcRow, BreakMarksFollowTheTypedCommands) {
    Session s{"-SD" + std::string(VELDRAN_TEST_DATA) + "/sim/src"};
    s.Type("L " + FixturePath("calls-O0"));
    s.Type("BP level7");
    s.Type("G");
    s.Type("BC *");
    EXPECT_EQ(BreakRows(), std::vector<std::string>{});
    s.Type("BP .calls.c:35");
    EXPECT_EQ(BreakRows(), std::vector<std::string>{"0035"});
    s.Type("BD 1");
    EXPECT_EQ(BreakRows(), std::vector<std::string>{});
    s.Type("BE 1");
    EXPECT_EQ(BreakRows(), std::vector<std::string>{"0035"});
    s.Type("BP .calls.c:36");
    EXPECT_EQ(BreakRows(), (std::vector<std::string>{"0035", "0036"}));
    s.Type("BP .calls.c:35,0");
    EXPECT_EQ(BreakRows(), std::vector<std::string>{"0036"});
    s.Type("BC *");
    EXPECT_EQ(BreakRows(), std::vector<std::string>{});
}

}  // namespace
