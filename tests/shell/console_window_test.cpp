// The console windows on the real engine: keys and characters as the engine
// reads them, the text screen painted into the cells, the pane sizes a
// resize gives the engine, the code windows' copies, clicks and the paste.
#include <QClipboard>
#include <QComboBox>
#include <QTest>
#include <QTimer>

#include "app/core/command_enablers.h"
#include "app/mdi_app.h"
#include "app/setup_launch.h"
#include "app/vd_list_box.h"
#include "gui/help_window.h"

#include "engine/gui_request.h"
#include "engine/messages.h"
#include "engine/pane_layout.h"
#include "engine/request.h"
#include "engine/status_word.h"
#include "engine/textscreen.h"
#include "execution/code_view.h"
#include "shell/console_fixture.h"
#include "shell/dialog_driver.h"
#include "symbols/watch_list.h"

namespace {

using ConsoleWindow = ConsoleFixture;

// Once the list dialog about to open is on show: its items into `offered`,
// `choose` picks one, and Enter takes it.
void AnswerListDialog(QStringList& offered, std::function<void(VDListBox*, const QStringList&)> choose) {
    QTimer::singleShot(0, [&offered, choose] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* list = dialog->findChild<VDListBox*>();
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i) offered << list->item(i)->text();
        choose(list, offered);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
}

// What a key press leaves in the input words, read before the engine takes
// it: a request left pending keeps the tick from resuming the engine.
TEST_F(ConsoleWindow, KeysReachTheInputWordsByTheTable) {
    struct Case {
        uint16_t virtualKey, shift;
        std::string text;
        uint16_t keyCode, ascii;
    } const cases[] = {
        {VK_HOME, 0, "", kKeyHome, 0}, {VK_CLEAR, 0, "", kKeyHome, 0},        {VK_END, 0, "", kKeyEnd, 0},
        {VK_HELP, 0, "", kKeyEnd, 0},  {VK_PRIOR, 0, "", kKeyPageUp, 0},      {VK_NEXT, 0, "", kKeyPageDown, 0},
        {VK_UP, 0, "", kKeyUp, 0},     {VK_LEFT, 0, "", kKeyLeft, 0},         {VK_RIGHT, 0, "", kKeyRight, 0},
        {VK_DOWN, 0, "", kKeyDown, 0}, {VK_INSERT, 0, "", kKeyInsert, 0},     {VK_DELETE, 0, "", kKeyDelete, 0},
        {VK_F1, 0, "", kKeyF1, 0},     {VK_F10, kShiftShift, "", kKeyF10, 0}, {VK_ESCAPE, 0, "", 0, 27},
        {'A', kShiftCtrl, "", 0, 1},   {'Q', kShiftCtrl, "\x11", 0, 0x11},    {'A', 0, "a", 0, 'a'},
        {VK_RETURN, 0, "\r", 0, '\r'},
    };
    for (const Case& c : cases) {
        g_engineRequest.code = 99;
        g_engineKeyInput.keyCode = g_engineKeyInput.ascii = 0;
        command->PressKey(c.virtualKey, c.shift, c.text);
        EXPECT_EQ(g_engineKeyInput.keyCode, c.keyCode) << std::hex << c.virtualKey;
        EXPECT_EQ(g_engineKeyInput.ascii, c.ascii) << std::hex << c.virtualKey;
        EXPECT_EQ(g_engineKeyInput.shift, c.shift) << std::hex << c.virtualKey;
    }
    g_engineRequest.code = 0;
    g_engineKeyInput.keyCode = g_engineKeyInput.ascii = 0;
    // Ctrl+Alt keys switch windows and never reach the engine.
    command->PressKey('W', kShiftCtrl | kShiftAlt, "");
    EXPECT_EQ(g_engineKeyInput.ascii, 0);
}

TEST_F(ConsoleWindow, ACommandTypedShowsItsAnswerAndAKanjiArrivesAsItsTwoBytes) {
    Type(command, "? 12");
    EXPECT_NE(AllRows(command).find(">? 12\n"), std::string::npos) << AllRows(command);
    EXPECT_EQ(AllRows(command).find("\n "), std::string::npos) << "no error: " << AllRows(command);
    const std::string kanji = GuiToCp932(QString::fromUtf8("漢"));
    ASSERT_EQ(kanji.size(), 2u);
    command->PressKey(0, 0, kanji);
    EXPECT_NE(AllRows(command).find("\n>" + kanji + "\n"), std::string::npos) << AllRows(command);
}

TEST_F(ConsoleWindow, KeysTypedBeforeTheEngineTookTheLastWaitInOrder) {
    // "N" stands in the input words, not yet taken: what follows must wait
    // behind it rather than replace it.
    g_engineKeyInput.ascii = 'N';
    for (const char c : std::string(" 1")) command->PressKey(0, 0, std::string(1, c));
    command->PressKey(VK_RETURN, 0, "\r");
    EXPECT_EQ(g_engineKeyInput.ascii, 'N');
    RunToPrompt(command);
    EXPECT_NE(AllRows(command).find(">N 1"), std::string::npos) << AllRows(command);
}

TEST_F(ConsoleWindow, AResizePastTheLimitsIsCutAndThePanesFollow) {
    command->resize(4000, 3000);
    QApplication::processEvents();
    EXPECT_GT(command->Rows(), kConsoleMaxRows);
    EXPECT_EQ(g_paneSizes.commandRows, kConsoleMaxRows);
    EXPECT_EQ(g_engineKeyInput.commandColumns, kConsoleMaxColumns);
    EXPECT_EQ(g_textScreen.viewports[kViewportCommand].lastRow - g_textScreen.viewports[kViewportCommand].firstRow,
              kConsoleMaxRows);
    command->resize(400, 200);
    QApplication::processEvents();
    EXPECT_EQ(g_paneSizes.commandRows, command->Rows());
    Type(command, "N 1");
    EXPECT_NE(AllRows(command).find(">N 1"), std::string::npos) << AllRows(command);
}

TEST_F(ConsoleWindow, TheLoadedProgramShowsWithThePcRowAndACodeWindowNotCurrentKeepsItsCopy) {
    LoadDemo();
    Type(command, "BP main");
    Type(command, "G");
    const std::string shown = AllRows(code);
    EXPECT_NE(shown.find("{"), std::string::npos) << shown << AllRows(command);
    int pcRow = -1;
    for (int r = 0; r < code->Rows() && pcRow < 0; ++r)
        if (code->Canvas()->RowAttributes(r)[10] == 96) pcRow = r;
    ASSERT_GE(pcRow, 0) << shown;
    // The PC row's colours are the window's inverted.
    const QImage& image = code->Canvas()->Image();
    const int cw = code->Canvas()->CellWidth(), ch = code->Canvas()->CellHeight();
    EXPECT_EQ(image.pixel(20 * cw + 1, pcRow * ch + 1), qRgb(0, 0, 0));

    // The second code window becomes current: the first keeps what it showed.
    Focus(code1);
    EXPECT_EQ(g_currentCodeWindow, code1);
    Type(code1, "U 3E00000");
    code->Redraw();
    EXPECT_EQ(AllRows(code), shown);
    EXPECT_NE(AllRows(code1), shown);
}

TEST_F(ConsoleWindow, ALoadFromTheWindowSideStartsBothCodeWindowsAfresh) {
    LoadDemo();
    Type(command, "BP main");
    Type(command, "G");
    // The first code window paged down keeps that view while the second is current.
    code->ScrollAction(kEventPageDown, 0);
    RunToPrompt(code);
    const std::string paged = Row(code, 0);
    ASSERT_GT(code->ScrollBar()->value(), 0);
    Focus(code1);
    Type(code1, "U 3E00000");
    const std::string shownInSecond = Row(code1, 0);
    ASSERT_NE(shownInSecond, paged);

    TMDIApp::LoadProgram("demo-O0.elf", false);
    EXPECT_EQ(code->ScrollBar()->value(), 0) << "the window not current starts at the top";
    EXPECT_EQ(g_engineKeyInput.keyCode, kEventProgramLoaded) << "the engine is told, on the next tick";
    RunToPrompt(code1);
    EXPECT_EQ(g_engineKeyInput.keyCode, 0);

    // The first code window shows the pane as the load left it, not its old view.
    const std::string afterLoad = Row(code1, 0);
    code->MakeCurrent();
    EXPECT_NE(Row(code, 0), paged);
    EXPECT_EQ(Row(code, 0), afterLoad);
}

TEST_F(ConsoleWindow, ALoadFromTheWindowSideAsksOnlyForTheRefreshAndTheEventMovesTheCodeBarToThePane) {
    LoadDemo();
    Type(command, "BP main");
    Type(command, "G");
    // The load operation enters the load command's body, which posts no
    // request 21: the runner is left with the list windows' refresh alone,
    // and no notice that a request could not be served.
    g_statusMessageCode = 0;
    g_guiRequestRefresh = 0;
    EXPECT_EQ(EngRunGuiRequest("L demo-O0.elf", kGuiLoad), 0);
    EXPECT_EQ(g_guiRequestRefresh, 1);
    EXPECT_EQ(g_statusMessageCode, 0);
    g_guiRequestRefresh = 0;

    // The load's event posts the code pane's position as well as the command pane's.
    code->ScrollAction(kEventPageDown, 0);
    RunToPrompt(code);
    const int paged = ConCodeScrollPos();
    code->ScrollBar()->setValue(paged == 0 ? 1000 : 0);
    GuiRunCommand(kEventProgramLoaded);
    RunToPrompt(code);
    EXPECT_EQ(g_engineKeyInput.keyCode, 0);
    EXPECT_EQ(code->ScrollBar()->value(), paged);
}

TEST_F(ConsoleWindow, ALoadTypedDropsBothLocksAndThePairedWindowsViewAndTheTitlesFollow) {
    LoadDemo();
    Type(command, "BP main");
    Type(command, "G");
    // The second code window keeps a view of its own while the first is current.
    Focus(code1);
    Type(code1, "U 3E00000");
    const std::string kept = Row(code1, 0);
    Focus(code);
    ASSERT_EQ(g_currentCodeWindow, code);
    code->ToggleLock(LockCommand::kFlip);
    ASSERT_NE(code1->windowTitle().indexOf("[Flip Mode]"), -1);

    Type(command, "L demo-O0.elf");
    EXPECT_EQ(code->Lock().word, kLockNone);
    EXPECT_EQ(code1->Lock().word, kLockNone);
    for (TCODEWindow* w : {code, code1})
        EXPECT_EQ(w->windowTitle().indexOf("[Flip Mode]"), -1) << w->windowTitle().toStdString();
    // The second window no longer has its view to go back to: it shows the pane as the load left it.
    const std::string afterLoad = Row(code, 0);
    code1->MakeCurrent();
    EXPECT_NE(Row(code1, 0), kept);
    EXPECT_EQ(Row(code1, 0), afterLoad);
}

TEST_F(ConsoleWindow, AClickOnALineNumberTogglesItsBreakPointAndShiftWithAClickTraces) {
    LoadDemo();
    Type(command, "BP main");
    Type(command, "G");
    Focus(code);
    code->ClearSelectionMode();
    const int cw = code->Canvas()->CellWidth(), ch = code->Canvas()->CellHeight();
    const int row = 4;
    QTest::mouseClick(code->Canvas(), Qt::LeftButton, {}, QPoint(2 * cw + 1, row * ch + ch / 2));
    RunToPrompt(code);
    EXPECT_EQ(code->Canvas()->RowAttributes(row)[5], 15) << "a break row: " << Row(code, row);
    QTest::mouseClick(code->Canvas(), Qt::LeftButton, {}, QPoint(2 * cw + 1, row * ch + ch / 2));
    RunToPrompt(code);
    EXPECT_NE(code->Canvas()->RowAttributes(row)[5], 15) << "toggled off: " << Row(code, row);
    // Shift and a click traces one line: the PC row leaves main's first line.
    ASSERT_EQ(code->Canvas()->RowAttributes(0)[10], 96);
    QTest::mouseClick(code->Canvas(), Qt::LeftButton, Qt::ShiftModifier, QPoint(20 * cw, row * ch + ch / 2));
    RunToPrompt(code);
    EXPECT_NE(code->Canvas()->RowAttributes(0)[10], 96) << AllRows(code);
}

TEST_F(ConsoleWindow, WatchWithNothingUnderTheCursorAsksForTheExpressionAndWatchesIt) {
    LoadDemo();
    Type(command, "BP main");
    Type(command, "G");
    Focus(code);
    ASSERT_EQ(g_watches.count, 0);
    // The cursor stands on main's "{": nothing to watch there.
    bool asked = false;
    WhenOpen([&asked](DialogBase& dialog) {
        asked = true;
        auto* combo = dynamic_cast<QComboBox*>(dialog.Control(101));
        ASSERT_NE(combo, nullptr);
        combo->setEditText("sensors");
        Press(dialog, kIdOk);
    });
    ASSERT_TRUE(code->RunCommand(kCmdWatchWord));
    RunToPrompt(code);
    EXPECT_TRUE(asked);
    EXPECT_EQ(g_watches.count, 1);
    EXPECT_EQ(g_statusMessageCode, 0);
}

TEST_F(ConsoleWindow, TheScrollBarMovesTheCodePaneAndFollowsIt) {
    LoadDemo();
    Type(command, "BP main");
    Type(command, "G");
    const auto top = [this] { return std::stoi(Row(code, 0).substr(0, 4)); };
    const int first = top();
    struct Step {
        uint16_t event;
        int position;
        int line;  // 0: anything but the one before
    } const steps[] = {
        {kEventLineDown, 0, first + 1},
        {kEventLineUp, 0, first},
        {kEventPageDown, 0, first + code->Rows()},
        {kEventTop, 0, 1},
        {kEventThumbPosition, 500, 0},
    };
    for (const Step& s : steps) {
        const int before = top();
        code->ScrollAction(s.event, s.position);
        RunToPrompt(code);
        if (s.line)
            EXPECT_EQ(top(), s.line) << std::hex << s.event;
        else
            EXPECT_NE(top(), before) << std::hex << s.event;
    }
    EXPECT_GT(code->ScrollBar()->value(), 300) << "the bar follows the pane";
    EXPECT_LT(code->ScrollBar()->value(), 700);
}

TEST_F(ConsoleWindow, FindInACodeWindowAsksForTheTextAndShowsTheLineThatHasIt) {
    LoadDemo();
    Type(command, "BP main");
    Type(command, "G");
    Focus(code);
    int asked = 0;
    const auto kept = g_askSearchText;
    g_askSearchText = [&asked](TVDWindow&) -> std::optional<std::string> {
        ++asked;
        return std::string("result =");
    };
    ASSERT_TRUE(code->CommandState(482)->enabled);
    EXPECT_EQ(AllRows(code).find("result ="), std::string::npos) << "not on the first page";
    code->RunCommand(482);
    RunToPrompt(code);
    g_askSearchText = kept;
    EXPECT_EQ(asked, 1);
    EXPECT_NE(AllRows(code).find("result ="), std::string::npos) << AllRows(code);
}

TEST_F(ConsoleWindow, TheModuleCommandOffersTheModulesAndShowsTheOneChosen) {
    LoadDemo();
    Type(command, "BP main");
    Type(command, "G");
    Focus(code);
    ASSERT_TRUE(code->CommandState(447)->enabled);
    QStringList offered;
    AnswerListDialog(offered, [](VDListBox* list, const QStringList& items) {
        list->setCurrentRow(static_cast<int>(items.indexOf("SYSCALL.H")));
    });
    code->RunCommand(447);
    RunToPrompt(code);
    EXPECT_EQ(offered, (QStringList{"DEMO.C", "SYSCALL.H"}));
    EXPECT_EQ(code->windowTitle(), "SYSCALL.H");
    EXPECT_EQ(AllRows(code).find("sys_puts(greeting)"), std::string::npos) << AllRows(code);
}

TEST_F(ConsoleWindow, HelpTypedOpensTheHelpWindowOnTheCommandsPage) {
    g_programDirectory = std::string(VELDRAN_BIN_DIR) + "/";
    Type(command, "HELP BP");
    EXPECT_TRUE(GuiHelpPageShown().endsWith("/cmd-bp.html")) << GuiHelpPageShown().toStdString();
}

TEST_F(ConsoleWindow, TheHistoryListOffersEachLineOnceAndTheOneChosenComesBackToTheCommandLine) {
    Type(command, "? 1");
    Type(command, "? 2");
    QStringList offered;
    AnswerListDialog(offered, [](VDListBox* list, const QStringList&) {
        EXPECT_EQ(list->currentRow(), list->count() - 1) << "the last entry selected";
        list->setCurrentRow(0);
    });
    command->RunCommand(484);
    RunToPrompt(command);
    EXPECT_EQ(offered, (QStringList{"  2: ? 2", "  1: ? 1"}));
    EXPECT_NE(AllRows(command).find("\n>? 2\n"), std::string::npos) << AllRows(command);
}

TEST_F(ConsoleWindow, PasteRunsEachLineAndAKeyBetweenThemCancelsTheRest) {
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(command->CommandState(409)->enabled) << "nothing to paste: greyed";
    QGuiApplication::clipboard()->setText("? 111\n? 222\n");
    EXPECT_TRUE(command->CommandState(409)->enabled);
    EXPECT_EQ(GuiPasteBlock("A\nB\r\nC"), "A\r\nB\r\nC");
    command->RunCommand(409);
    RunToPrompt(command);
    const std::string rows = AllRows(command);
    EXPECT_NE(rows.find(">? 111"), std::string::npos) << rows;
    EXPECT_NE(rows.find(">? 222"), std::string::npos) << rows;

    QGuiApplication::clipboard()->setText("? 333\n? 444\n");
    command->Paste();
    command->Tick();
    command->PressKey(VK_F1 + 2, 0, "");
    EXPECT_EQ(g_engineShared.keyFeedPointer, nullptr);
    RunToPrompt(command);
    // The engine reads fed keys one a tick: the rest never arrives.
    EXPECT_EQ(AllRows(command).find("333"), std::string::npos) << AllRows(command);
    EXPECT_EQ(AllRows(command).find("444"), std::string::npos) << AllRows(command);
}

}  // namespace
