// The engine services as the window side calls them: from the test's own
// stack, with the engine not active, each inside its error-recovery bracket.
#include <gtest/gtest.h>

#include "engine/command_cursor.h"
#include "engine/error_words.h"
#include "engine/line_buffer.h"
#include "engine/number_words.h"
#include "engine/gui_request.h"
#include "engine/options.h"
#include "engine/messages.h"
#include "engine/request.h"
#include "engine/textscreen.h"
#include "engine/window_services.h"
#include "engine/caret_position.h"
#include "execution/breakpoints.h"
#include "execution/code_view.h"
#include "engine/pane_layout.h"
#include "execution/registers.h"
#include "execution/runctl.h"
#include "execution/window_services.h"
#include "support/memory_fixture.h"
#include "symbols/public_symbols.h"
#include "symbols/source_modules.h"
#include "symbols/symbol_database.h"
#include "execution/target_memory.h"

namespace {

// Adds to the memory fixture what the window-side calls work on: an empty symbol database and
// break table, the installed GUI operations, and cleared request, error and status words. These
// are globals, so each test begins by resetting them.
class WindowServicesTest : public MemoryFixture {
protected:
    void SetUp() override {
        MemoryFixture::SetUp();
        SymInitDatabase(4);
        BrkClearTable();
        ExeInstallGuiOperations();
        g_engineRequest = EngineRequest{};
        g_engineKeyInput.errorWord = 0;
        g_statusMessageCode = 0;
    }
    void TearDown() override {
        // An error word still waiting is cleared before the base class tears down, so it is not
        // handed on.
        g_engineKeyInput.errorWord = 0;
        MemoryFixture::TearDown();
    }
    // A text screen laid out for the code pane, the code view's state kept.
    CodeViewState WithCodePane() {
        ConAllocScreen();
        ConLayoutPanes(kWindowKindCommand);
        // The copy is taken after the layout, so a test that assigns it back at its end returns to
        // the view as laid out.
        return g_codeView;
    }
    // The status bar's message number, or -1 when none is posted.
    static int StatusMessage() {
        // The code is the message number plus one, which leaves 0 for none: 109 gives 108. Codes
        // from 0x2000 up are not errors and count as none. Reading also clears the code, so a
        // second call without a new message gives -1.
        const uint16_t code = std::exchange(g_statusMessageCode, 0);
        return code == 0 || code >= 0x2000 ? -1 : code - 1;
    }
};

TEST_F(WindowServicesTest, EvaluatesAnAddressAndACount) {
    // The radix differs from what the evaluation needs, so a missing restore would show. The
    // address is read as hex, 1000 being 0x1000, while the count 20 is decimal.
    g_numberRadix = 10;
    EXPECT_EQ(EngRunGuiRequest("1000,20", kGuiEvaluate), 0);
    EXPECT_EQ(g_engineRequest.param1, 0x1000u);
    EXPECT_EQ(g_engineRequest.param2, 20u);
    EXPECT_EQ(g_numberRadix, 10);  // put back
    // A failed request returns 1 and moves its error to the status bar; both error words are 0
    // again afterwards, ready for the next request.
    EXPECT_EQ(EngRunGuiRequest("nosuchsymbol", kGuiEvaluate), 1);
    EXPECT_EQ(StatusMessage(), kMsgAddressError);
    EXPECT_EQ(g_engineKeyInput.errorWord, 0);
    EXPECT_EQ(g_engineError, 0);
}

TEST_F(WindowServicesTest, ChangesMemoryInTheWindowsUnit) {
    DumpLayout layout;
    layout.unit = 'W';
    g_guiRequestLayout = &layout;
    g_engineRequest.param1 = kRamBase + 0x40;
    g_engineRequest.param2 = 16;
    EXPECT_EQ(EngRunGuiRequest("1234,ABCD", kGuiChangeMemory), 0);
    // Two words were written, and param4 counts their bytes.
    EXPECT_EQ(g_engineRequest.param4, 4u);
    EXPECT_EQ(Get(kRamBase + 0x40, 4), (std::vector<uint8_t>{0x34, 0x12, 0xCD, 0xAB}));
    EXPECT_EQ(StatusMessage(), -1);
    // Into ROM: the verify error goes to the status bar.
    g_engineRequest.param1 = kRomText;
    EXPECT_EQ(EngRunGuiRequest("1", kGuiChangeMemory), 1);
    EXPECT_EQ(StatusMessage(), 8);
    // The pointer refers to a local variable and must not outlive this test.
    g_guiRequestLayout = nullptr;
    EXPECT_EQ(Output(), "");  // nothing reached the console
}

TEST_F(WindowServicesTest, BreakPointsFromTheBreakWindowAndTheSavedList) {
    EngRunGuiRequest("3E00100", kGuiBreakSet);
    ASSERT_EQ(g_breaks.count, 1);
    EXPECT_EQ(g_breaks.record[0].address, 0x3E00100u);
    EXPECT_EQ(EngRunGuiRequest("", kGuiBreakSave), 0);
    const std::string saved = EngBreakListText(nullptr);
    EXPECT_NE(saved.find("3E00100,1\r\n"), std::string::npos) << saved;
    // Passing a text replaces the saved list and gives it back; passing nullptr just reads it.
    EXPECT_EQ(EngBreakListText("E 3E00200,1\r\n"), "E 3E00200,1\r\n");
    EXPECT_EQ(EngRunGuiRequest("", kGuiBreakList), 0);
    // The break at 3E00100 is still in the table, so running the list adds its entry and does not
    // start from an empty table.
    EXPECT_EQ(g_breaks.count, 2);
}

TEST_F(WindowServicesTest, CommandErrorsAWaitingErrorAndARequestOfItsOwn) {
    EXPECT_EQ(EngRunGuiRequest("", kGuiRealTimeMonitor), 1);
    EXPECT_EQ(StatusMessage(), kMsgCommandError);
    EXPECT_EQ(EngRunGuiRequest("", kGuiTraceGraph), 1);
    EXPECT_EQ(StatusMessage(), kMsgCommandError);
    // An error already waiting: nothing runs, the error is shown.
    g_engineKeyInput.errorWord = 108 + 1;
    EXPECT_EQ(EngRunGuiRequest("1000", kGuiEvaluate), 1);
    EXPECT_EQ(StatusMessage(), 108);
    // An operation that needs the window system is answered with a notice,
    // and the request word the window side had is kept.
    EngSetGuiOperation(kGuiRefresh, [] { EngPostRequest(kRequestChooseModule); });
    g_engineRequest.code = kRequestShowPcWhere;
    EXPECT_EQ(EngRunGuiRequest("", kGuiRefresh), 0);
    // The raw word is compared because StatusMessage would report a notice, being above 0x2000, as
    // -1.
    EXPECT_EQ(g_statusMessageCode, 0x8000 + 29);
    EXPECT_EQ(g_engineRequest.code, kRequestShowPcWhere);
    // A refresh (a load asks for one) is no error: it is left to the window side.
    EngSetGuiOperation(kGuiRefresh, [] { EngRefreshWindows(); });
    // The notice from the request before is wiped, or the check for no message would see it.
    g_statusMessageCode = 0;
    EXPECT_EQ(EngRunGuiRequest("", kGuiRefresh), 0);
    EXPECT_EQ(g_statusMessageCode, 0);
    EXPECT_EQ(g_guiRequestRefresh, 1);
    EXPECT_EQ(g_engineRequest.code, kRequestShowPcWhere);
    // The refresh flag and the handler are global, so both are put back by hand.
    g_guiRequestRefresh = 0;
    EngSetGuiOperation(kGuiRefresh, nullptr);
}

TEST_F(WindowServicesTest, LoadRestoresTheWholeCommandBuffer) {
    // The whole buffer is filled, with no terminator, so a restore that stopped at the end of the
    // text would be noticed.
    for (std::size_t i = 0; i < g_commandBuffer.size(); ++i) g_commandBuffer[i] = static_cast<char>('a' + i % 26);
    const LineBuffer kept = g_commandBuffer;
    // Being static, the string can be used in the lambda without a capture.
    static std::string seen;
    g_guiLoadCommand = [] {
        seen = g_commandCursor;
        // The handler spoils the entire buffer and then leaves through EngAbort, so the restore
        // has to work on the error path as well. The cursor it saw pointed past the command
        // letter, at the file name.
        g_commandBuffer.fill('x');
        EngAbort(35);
    };
    EXPECT_EQ(EngRunGuiRequest("L demo.elf", kGuiLoad), 1);
    EXPECT_EQ(seen, "demo.elf");
    EXPECT_EQ(g_commandBuffer, kept);
    EXPECT_EQ(StatusMessage(), 35);
    g_guiLoadCommand = nullptr;
}

TEST_F(WindowServicesTest, MapRanges) {
    // The result points at a pair of first and last address, both included, or is nullptr when no
    // pair covers the address.
    const uint32_t* pair = EngFindMapRange(0x3E00010);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair[0], 0x3E00000u);
    EXPECT_EQ(pair[1], 0x3E7FFFFu);
    EXPECT_EQ(EngFindMapRange(0x1000000), nullptr);
    g_targetConfig = TargetConfig{};
    g_targetConfig.map[1] = 0;  // an empty map that no pair covers yet
    // This lookup changes the table: the pair becomes 0 to FFFFFFFF and is returned in place.
    // Later lookups then find any address, and TgtIsMapped agrees.
    const uint32_t* table = EngFindMapRange(0xFFFFFFFF);
    EXPECT_EQ(table, g_targetConfig.map.data());
    EXPECT_EQ(table[0], 0u);
    EXPECT_EQ(table[1], 0xFFFFFFFFu);
    EXPECT_NE(EngFindMapRange(0x12345678), nullptr);
    EXPECT_EQ(TgtIsMapped(0x12345678), 1);
}

TEST_F(WindowServicesTest, ReinitialisingTheTargetAfterAHang) {
    g_targetRunState = kRunFree;
    // A value the reset must not leave standing; the program counter shown afterwards is 3E00000.
    g_registers.display[kRegPcCell] = 0x3E00444;
    EngReinitTarget();
    EXPECT_EQ(g_targetRunState, kRunStopped);
    EXPECT_EQ(g_registers.display[kRegPcCell], 0x3E00000u);
    EXPECT_EQ(g_engineError, 0);
}

TEST_F(WindowServicesTest, BlockCursorCoversADoubleByteCharacter) {
    ConAllocScreen();
    // A column takes two bytes, the character and then its attribute, so cell[2] and cell[3]
    // belong to column 11.
    uint8_t* cell = g_textScreen.Cell(10, 5);
    cell[0] = 0x82;  // the lead byte of a pair
    cell[1] = 7;
    cell[2] = 0xA0;
    cell[3] = 7;
    g_textScreen.Cell(20, 5)[1] = 0x0E;
    ConDrawBlockCursor(10, 5);
    // The cursor swaps the two halves of the attribute: 07 becomes 70, and 0E becomes E0 further
    // down.
    EXPECT_EQ(ConGetCellAttr(10, 5), 0x70);
    EXPECT_EQ(ConGetCellAttr(11, 5), 0x70);
    ConDrawBlockCursor(20, 5);  // moving erases the old one
    EXPECT_EQ(ConGetCellAttr(10, 5), 7);
    EXPECT_EQ(ConGetCellAttr(11, 5), 7);
    EXPECT_EQ(ConGetCellAttr(20, 5), 0xE0);
    // The character at column 20 is no lead byte, so its neighbour stays as it was.
    EXPECT_EQ(ConGetCellAttr(21, 5), 0);
    ConEraseBlockCursor();
    EXPECT_EQ(ConGetCellAttr(20, 5), 0x0E);
    ConShowCaret(3, 4);
    EXPECT_EQ(g_caretPosition.column, 3);
    ConHideCaret();
    // A row of -1 stands for a hidden caret.
    EXPECT_EQ(g_caretPosition.row, -1);
}

TEST_F(WindowServicesTest, HelpPostsTheTopicOfTheFirstMatchingName) {
    // The first word after HELP is looked up, so the 1000 behind dw does not matter. No name, or
    // one that matches nothing, posts topic 0 and not an error.
    for (const auto& [line, expected] : {std::pair{"HELP bp", 0xA1 - 0x80}, std::pair{"HELP", 0},
                                         std::pair{"HELP zzz", 0}, std::pair{"HELP dw 1000", 0xA3 - 0x80}}) {
        SCOPED_TRACE(line);
        // Requests served for the line before are dropped, so the single one expected belongs to
        // this line.
        host_.ClearServed();
        Run(line);
        ASSERT_EQ(host_.Served().size(), 1u);
        EXPECT_EQ(host_.Served()[0].words.code, kRequestHelp);
        EXPECT_EQ(host_.Served()[0].words.param1, static_cast<uint32_t>(expected));
    }
}

}  // namespace

namespace {

TEST_F(WindowServicesTest, PcRangesAndModuleNames) {
    ASSERT_EQ(SymBeginModule("src/main.c", "/home/dev/fw"), 0);
    ASSERT_EQ(SymAddLine(3, 0x3E00100), 0);
    ASSERT_EQ(SymAddLine(4, 0x3E00180), 0);
    SymEndModule();
    ASSERT_EQ(SymAddPublic("_main", 0x3E00100, 0), 0);
    ASSERT_EQ(SymAddPublic("_helper", 0x3E00200, 0), 0);
    // Sorting comes after the module and the publics are complete, since the range lookups below
    // depend on the order of addresses.
    SymSortIndex();
    PcRange range;
    g_registers.display[kRegPcCell] = 0x3E00120;
    ASSERT_EQ(EngFindPcRange(0, range), 1);
    EXPECT_EQ(range.start, 0x3E00100u);
    // The range runs from _main to the next public, 3E00200 less 3E00100, and the name is left in
    // g_messageBuffer.
    EXPECT_EQ(range.size, 0x100u);
    EXPECT_STREQ(g_messageBuffer.data(), "_main");
    ASSERT_EQ(EngFindPcRange(1, range), 1);
    EXPECT_EQ(range.start, 0x3E00100u);
    g_registers.display[kRegPcCell] = 0x3E00300;
    ASSERT_EQ(EngFindPcRange(0, range), 1);
    // With no public after it, _helper gets a fixed 1024 bytes, which end just below 3E00600; that
    // address is tried next and fails.
    EXPECT_EQ(range.size, 1024u);  // the last public
    // With 1 as the first argument nothing is found here, although a public lies below: the last
    // source line was added at 3E00180.
    EXPECT_EQ(EngFindPcRange(1, range), 0);
    g_registers.display[kRegPcCell] = 0x3E00600;
    EXPECT_EQ(EngFindPcRange(0, range), 0);
    // This address lies before the first public, so no range can contain it.
    g_registers.display[kRegPcCell] = 0x3E00000;
    EXPECT_EQ(EngFindPcRange(0, range), 0);

    const std::string full = EngGetModuleFileName(0);
    EXPECT_NE(full.find("MAIN.C"), std::string::npos) << full;
    g_engineOptions.shortModuleNames = 1;
    // The short form drops the directory. Names come back in capitals either way, and an index
    // without a module gives an empty string.
    EXPECT_EQ(EngGetModuleFileName(0), "MAIN.C");
    g_engineOptions.shortModuleNames = 0;
    EXPECT_EQ(EngGetModuleFileName(5), "");
}

}  // namespace

namespace {

TEST_F(WindowServicesTest, GoToALineOrAnAddress) {
    const CodeViewState kept = WithCodePane();
    // The mode decides how the text is read: as a line number in source, where 12a is a data
    // error, and as an address in disassembly, where 3E80000 is one past the map.
    g_codeView.mode = kCodeSource;
    EXPECT_EQ(EngRunGuiRequest("12a", kGuiGoTo), 1);
    EXPECT_EQ(StatusMessage(), kMsgDataError);
    g_codeView.mode = kCodeDisassembly;
    EXPECT_EQ(EngRunGuiRequest("3E80000", kGuiGoTo), 1);
    EXPECT_EQ(StatusMessage(), 108);
    EXPECT_EQ(EngRunGuiRequest("3E00010", kGuiGoTo), 0);
    // The target address becomes the position of the pane's first code row.
    EXPECT_EQ(g_codeView.rowPosition[ConCodeFirstRow()], 0x3E00010u);
    EXPECT_EQ(EngRunGuiRequest("3E00000", kGuiRedrawCode), 0);
    EXPECT_EQ(Output(), "");
    g_codeView = kept;
}

}  // namespace

namespace {

TEST_F(WindowServicesTest, EachCodeWindowKeepsItsViewState) {
    const CodeViewState kept = WithCodePane();
    g_codeView.mode = kCodeSource;
    std::snprintf(g_codeView.file, sizeof g_codeView.file, "%s", "/home/dev/fw/demo.c");
    g_codeView.rowPosition[ConCodeFirstRow()] = 40;
    g_codeView.cursorRow = 7;
    // The step unit is kept outside g_codeView but is saved with the window's state, so it needs
    // its own reset at the end of the test.
    g_stepUnit = 2;
    CodeWindowState first;
    // A second argument of 0 stores the current view in the state, and 1 puts the state back into
    // the view.
    ConCodeViewState(first, 0);
    EXPECT_TRUE(first.valid);
    EXPECT_STREQ(first.file, "/home/dev/fw/demo.c");
    // The mode, first row, cursor and step unit all change here, so the restore has something to
    // undo in each of them.
    g_codeView.mode = kCodeDisassembly;
    g_codeView.rowPosition[ConCodeFirstRow()] = 0x3E00000;
    g_codeView.cursorRow = 2;
    g_stepUnit = 0;
    ConCodeViewState(first, 1);
    EXPECT_EQ(g_codeView.mode, kCodeSource);
    EXPECT_EQ(g_codeView.rowPosition[ConCodeFirstRow()], 40u);
    EXPECT_EQ(g_codeView.cursorRow, 7);
    EXPECT_EQ(g_stepUnit, 2);
    g_stepUnit = 0;
    g_codeView = kept;
}

}  // namespace

namespace {

TEST_F(WindowServicesTest, ScrollRequestsOnlyWhileTheEngineRuns) {
    host_.ClearServed();
    ConScrollDown(3);  // the window side's own stack: nothing is posted
    EXPECT_TRUE(host_.Served().empty());
    // Inside Engine the same calls do post requests. In each, param1 is the direction, 0 for up
    // and 1 for down, and param2 the number of rows.
    Engine([] {
        ConScrollUp(2);
        ConScrollDown(3);
    });
    ASSERT_EQ(host_.Served().size(), 2u);
    EXPECT_EQ(host_.Served()[0].words.code, kRequestScrollPos);
    EXPECT_EQ(host_.Served()[0].words.param1, 0u);
    EXPECT_EQ(host_.Served()[0].words.param2, 2u);
    EXPECT_EQ(host_.Served()[1].words.param1, 1u);
    EXPECT_EQ(host_.Served()[1].words.param2, 3u);
}

}  // namespace

namespace {

// An operation left by an exception other than the engine's own jump still
// gives the engine back its words, its save point included.
TEST_F(WindowServicesTest, AnExceptionInAnOperationRestoresTheEngineWords) {
    // A type local to this test, so EXPECT_THROW cannot be met by an exception from elsewhere.
    struct Thrown {};
    EngSetGuiOperation(kGuiHelp, [] {
        // The handler changes the radix before it throws; the value 16 set below must be back
        // afterwards.
        g_numberRadix = 10;
        throw Thrown{};
    });
    char* const cursor = g_commandCursor;
    g_numberRadix = 16;
    g_engineError = 0;
    EXPECT_THROW(EngRunGuiRequest("x", kGuiHelp), Thrown);
    EXPECT_EQ(g_numberRadix, 16);
    EXPECT_EQ(g_commandCursor, cursor);
    EXPECT_EQ(g_guiRequestMark, 0);
    // The save point was popped: a normal request runs and reports as before.
    EXPECT_EQ(EngRunGuiRequest("1000,20", kGuiEvaluate), 0);
    // The throwing handler is removed, or a later help request would run it.
    EngSetGuiOperation(kGuiHelp, nullptr);
}

}  // namespace
