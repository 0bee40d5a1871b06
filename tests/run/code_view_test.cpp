// The code pane after stops and while it is scrolled: disassembly with label
// and source rows, source with line numbers, the PC row, paging, and
// addresses the map does not hold.
#include "run_fixture.h"

#include <unistd.h>

#include "codec/codec.h"
#include "engine/pending.h"
#include "engine/textscreen.h"
#include "execution/code_view.h"
#include "execution/stop_view.h"
#include "symbols/public_symbols.h"
#include "symbols/source_files.h"
#include "symbols/source_modules.h"

namespace {

constexpr uint32_t kMain = kRam + 0x100;

class CodeViewTest : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        g_codeView = {};
        g_codeCursorMode = 0;
        SrcResetCache();
        std::string source;
        for (int i = 1; i <= 40; ++i)
            source += "/* line " + std::to_string(i) + " */\r\n";
        WriteFile("demo.c", source);
        SrcSetModuleDirectory((std::filesystem::current_path().string() + "/").c_str());
        for (uint32_t a = kRam; a < kRam + 0x400; a += 2)
            Poke16(a, {kNop});
        ASSERT_EQ(SymAddPublic("_main", kMain, 0), 0);
        ASSERT_EQ(SymBeginModule("demo.c", ""), 0);
        ASSERT_EQ(SymAddLine(10, kMain), 0);
        ASSERT_EQ(SymAddLine(11, kMain + 4), 0);
        ASSERT_EQ(SymAddLine(12, kMain + 8), 0);
        SymEndModule();
        SymSortIndex();
    }
    void TearDown() override
    {
        SrcResetCache();
        SrcSetModuleDirectory("");
        RunFixture::TearDown();
    }
    static std::string Row(uint16_t r)
    {
        std::string text;
        for (uint16_t c = 0; c < 40; ++c)
            text += static_cast<char>(g_textScreen.Cell(c, r)[0]);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    static uint8_t Attr(uint16_t r, uint16_t c = 6) { return g_textScreen.Cell(c, r)[1]; }
    // The code rows that carry the PC's attribute.
    static std::vector<uint16_t> PcRows()
    {
        std::vector<uint16_t> rows;
        for (uint16_t r = ConCodeFirstRow(); r < ConCodeEndRow(); ++r)
            if (Attr(r) == kAttrPcRow)
                rows.push_back(r);
        return rows;
    }
    void StopAt(uint32_t pc)
    {
        Pc() = pc;
        Engine(RunShowCodeAtPc);
    }
};

TEST_F(CodeViewTest, ALabelledLineStartShowsLabelSourceAndInstructionRows)
{
    g_codeView.request = 0;
    StopAt(kMain);
    const uint16_t first = ConCodeFirstRow();
    EXPECT_EQ(Row(first), "_main:");
    EXPECT_NE(Row(first + 1).find("/* line 10 */"), std::string::npos) << Row(first + 1);
    EXPECT_EQ(Row(first + 2), "03E00100 0000        NOP");
    EXPECT_EQ(PcRows(), std::vector<uint16_t>{static_cast<uint16_t>(first + 2)});
    EXPECT_STREQ(g_engineKeyInput.titleRequest, "_main");
}

TEST_F(CodeViewTest, SourceModeMarksThePcLineAndAStepOnlyMovesTheMark)
{
    StopAt(kMain);
    ASSERT_EQ(g_codeView.mode, kCodeSource);
    const uint16_t first = ConCodeFirstRow();
    // Line 10 stands a third of the pane down.
    const uint16_t pcRow = static_cast<uint16_t>(first + 10 - g_codeView.rowPosition[first]);
    EXPECT_EQ(Row(pcRow), "0010|/* line 10 */");
    EXPECT_EQ(Attr(pcRow, 0), kAttrPcRow);
    EXPECT_EQ(PcRows(), std::vector<uint16_t>{pcRow});
    const uint32_t top = g_codeView.rowPosition[first];
    StopAt(kMain + 4);
    EXPECT_EQ(g_codeView.rowPosition[first], top);
    EXPECT_EQ(PcRows(), std::vector<uint16_t>{static_cast<uint16_t>(pcRow + 1)});
    EXPECT_EQ(Attr(pcRow, 0), kAttrLineNumber);
}

TEST_F(CodeViewTest, UnreadableSourceFallsBackToTheDisassemblyAtThePc)
{
    std::filesystem::remove("demo.c");
    StopAt(kMain + 4);
    EXPECT_EQ(g_codeView.mode, kCodeDisassembly);
    EXPECT_EQ(g_codeView.request, 2) << "the choice of source stays for later stops";
    ASSERT_EQ(PcRows().size(), 1u);
    EXPECT_EQ(Row(PcRows()[0]), "03E00104 0000        NOP");
}

TEST_F(CodeViewTest, PagesUpAndDownReturnToTheSameTop)
{
    g_codeView.request = 0;
    StopAt(kMain + 0x40);
    g_codeCursorMode = 1;
    const uint16_t first = ConCodeFirstRow();
    const uint32_t top = g_codeView.rowPosition[first];
    const uint8_t stage = g_codeView.rowStage[first - 1];
    Engine([] { ConPageUp(false); });
    const uint32_t above = g_codeView.rowPosition[first];
    EXPECT_LT(above, top);
    Engine([] { ConPageDown(false); });
    EXPECT_EQ(g_codeView.rowPosition[first], top);
    EXPECT_EQ(g_codeView.rowStage[first - 1], stage);
    // Up through the labelled line: its source row, its label, then the instruction before.
    g_listAddress = kMain + 4;
    Engine([] { ConShowDisasm(kStageSource); });
    EXPECT_EQ(Row(first), "03E00104 0000        NOP");
    g_codeView.cursorRow = first;
    std::vector<std::string> tops;
    for (int i = 0; i < 6; ++i) {
        Engine([] { ConLineUp(); });
        tops.push_back(Row(first));
    }
    g_codeCursorMode = 0;
    EXPECT_EQ(tops, (std::vector<std::string>{"DEMO.C:0011:/* line 11 */", "03E00102 0000        NOP",
                                              "03E00100 0000        NOP", "DEMO.C:0010:/* line 10 */", "_main:",
                                              "03E000FE 0000        NOP"}));
}

TEST_F(CodeViewTest, UnmappedMemoryAndTheIoAreaNeitherCrashNorScrollAway)
{
    g_codeView.request = 0;
    // Outside the configuration file's map: every row is "???".
    StopAt(0x01000000);
    const uint16_t first = ConCodeFirstRow();
    EXPECT_EQ(Row(first).substr(21), "???");
    g_codeCursorMode = 1;
    Engine([] { ConPageDown(false); });
    Engine([] { ConPageUp(false); });
    EXPECT_EQ(g_codeView.rowPosition[first], 0x01000000u) << "unmapped addresses stop scrolling";
    // The I/O area reads as it is; the free-running counter there does not hang the pane.
    StopAt(0x03FFF100);
    EXPECT_EQ(Row(first).substr(0, 8), "03FFF100");
    Engine([] { ConPageDown(false); });
    g_codeCursorMode = 0;
}

TEST_F(CodeViewTest, JumpHistoryReturnsToEarlierStops)
{
    g_codeView.request = 0;
    StopAt(kMain + 0x40);
    StopAt(kMain + 0x200);
    const uint16_t first = ConCodeFirstRow();
    const uint32_t newest = g_codeView.rowPosition[first];
    int moved = 0;
    Engine([&] { moved = ConJumpHistory(false); });
    EXPECT_EQ(moved, 1);
    EXPECT_LT(g_codeView.rowPosition[first], newest);
    Engine([&] { moved = ConJumpHistory(false); });
    EXPECT_EQ(moved, 0) << "no older stop";
    Engine([&] { moved = ConJumpHistory(true); });
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(g_codeView.rowPosition[first], newest);
}

}  // namespace
