// The register, stack, backtrace and break windows as widgets with the real
// engine on the in-process board: what their rows show, their keys and
// commands, the backtrace's rebuild on activation and the break-point dialog.
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "app/cell_colours.h"
#include "app/console_window.h"
#include "app/request_dispatch.h"
#include "engine/run_state.h"
#include "engine/status_word.h"
#include "execution/register_window.h"
#include "execution/registers.h"
#include "execution/stack_window.h"
#include "gui/dialog_base.h"
#include "gui/gui_text.h"
#include "gui/menus.h"
#include "resources/string_table.h"
#include "support/fixture_stop.h"
#include "tests/windows/list_window_fixture.h"
#include "tests/windows/recording_host.h"
#include "windows/break_window.h"
#include "windows/btrace_window.h"
#include "windows/reg_window.h"
#include "windows/list_windows.h"
#include "windows/stack_window.h"
#include "windows/watch_window.h"

namespace {

struct DebugWindowTest : ListWindowFixture {
    DebugWindowTest() {
        g_statusMessageCode = 0;
        g_backtraceViewBits = 0;
    }
    ~DebugWindowTest() override {
        g_regChangeDialog = nullptr;
        g_backtraceViewBits = 0;
        g_targetRunState = kRunStopped;
    }
    template <typename Window>
    Window* Open(LayoutRect rect = {0, 0, 600, 400}) {
        return Place(new Window("window", host), rect);
    }
    static std::string Line(ListView& view, uint64_t item) {
        std::string text;
        view.LineText(kWholeLine, item, text);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    Session s;
    RecordingHost host{&s};
};

TEST_F(DebugWindowTest, TheRegisterWindowShowsEditsAndTogglesItsLines) {
    StopAt(s, "calls-O0", ".calls.c:36");
    auto* w = Open<TRegWindow>();
    EXPECT_EQ(w->View().itemCount, 33u);
    for (int row = 0; row < std::min(w->Rows(), 33); ++row) EXPECT_EQ(Row(w, row), Line(w->View(), row)) << row;

    // F9: decimal values, painted at once; F9 again: back.
    const std::string hex = Row(w, 3);
    QTest::keyClick(w->Canvas(), Qt::Key_F9);
    EXPECT_NE(Row(w, 3), hex);
    EXPECT_EQ(Row(w, 3), Line(w->View(), 3));
    QTest::keyClick(w->Canvas(), Qt::Key_F9);
    EXPECT_EQ(Row(w, 3), hex);

    // R0 cannot be incremented; Enter on R5 changes it through the dialog.
    EXPECT_TRUE(w->RunCommand(kCmdRegIncrement));
    EXPECT_EQ(host.beeps, 1);
    g_regChangeDialog = [](const char*, uint32_t& value) {
        value = 0x1234;
        return true;
    };
    for (int i = 0; i < 5; ++i) QTest::keyClick(w->Canvas(), Qt::Key_Down);
    QTest::keyClick(w->Canvas(), Qt::Key_Return);
    EXPECT_EQ(g_registers.display[5], 0x1234u);
    EXPECT_NE(Row(w, 5).find("00001234"), std::string::npos) << Row(w, 5);
    EXPECT_EQ(w->Canvas()->RowAttributes(5)[0], kAttributeCursorLine);

    // The system section: 45 lines and the bar; off again under the cursor,
    // the cursor stays on a line of the list.
    ASSERT_TRUE(w->RunCommand(kCmdRegSystem));
    EXPECT_EQ(w->View().itemCount, 45u);
    EXPECT_EQ(w->ScrollBar()->isVisibleTo(w), w->Rows() < 45);
    QTest::keyClick(w->Canvas(), Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(w->Canvas(), Qt::Key_C, Qt::ControlModifier);
    for (int i = 0; i < 45; ++i) QTest::keyClick(w->Canvas(), Qt::Key_Down);
    EXPECT_EQ(w->View().CursorItem(), 44u);
    ASSERT_TRUE(w->RunCommand(kCmdRegSystem));
    EXPECT_EQ(w->View().itemCount, 33u);
    EXPECT_EQ(w->View().CursorItem(), 32u);
    EXPECT_EQ(Row(w, w->View().cursorRow), Line(w->View(), 32));

    // While the target runs the edits are grey and refused.
    g_targetRunState = kRunFree;
    EXPECT_FALSE(w->CommandState(kCmdRegChange)->enabled);
    QTest::keyClick(w->Canvas(), Qt::Key_F9);
    EXPECT_EQ(StatusWordEntry(g_statusMessageCode), kStringCommandUnavailable);
}

TEST_F(DebugWindowTest, TheStackWindowHas128LinesAndTogglesItsColumns) {
    StopAt(s, "calls-O0", ".calls.c:36");
    auto* w = Open<TStackWindow>();
    EXPECT_EQ(w->View().itemCount, 128u);
    EXPECT_EQ(Row(w, 0).substr(0, 10), " SP     : ");
    const std::string plain = Row(w, 1);
    struct Case {
        Qt::Key key;
        uint16_t bit;
    } const cases[] = {{Qt::Key_F6, kStackViewSymbol}, {Qt::Key_F7, kStackViewAddress}};
    for (const Case& c : cases) {
        const uint16_t bits = g_stackViewBits;
        QTest::keyClick(w->Canvas(), c.key);
        EXPECT_EQ(g_stackViewBits, bits ^ c.bit) << c.key;
        EXPECT_EQ(Row(w, 1), Line(w->View(), 1)) << c.key;
        EXPECT_TRUE(w->CommandState(c.key == Qt::Key_F6 ? kCmdStackSymbol : kCmdStackAddress)->checked ==
                    ((g_stackViewBits & c.bit) != 0));
        QTest::keyClick(w->Canvas(), c.key);
        EXPECT_EQ(Row(w, 1), plain) << c.key;
    }
    QTest::keyClick(w->Canvas(), Qt::Key_F7);
    EXPECT_NE(Row(w, 1), plain) << "the address column";
    QTest::keyClick(w->Canvas(), Qt::Key_F7);
    QTest::keyClick(w->Canvas(), Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(w->Canvas(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(w->View().topItem, 128u - w->Rows());
    EXPECT_EQ(w->ScrollBar()->sliderPosition(), 1000);
}

TEST_F(DebugWindowTest, TheBacktraceIsRebuiltOnActivationAndSendsAFrame) {
    auto* w = Open<TBtraceWindow>();
    const uint64_t before = w->View().itemCount;
    auto* other = Open<TStackWindow>();
    StopAt(s, "calls-O0", ".calls.c:18,10");
    EXPECT_EQ(w->View().itemCount, before) << "nothing read it yet";
    area.setActiveSubWindow(w);
    ASSERT_EQ(w->View().itemCount, 11u);
    EXPECT_EQ(Row(w, 1), " factorial(n=2)");
    QTest::keyClick(w->Canvas(), Qt::Key_F7);
    EXPECT_EQ(Row(w, 1).substr(0, 10), " 03E00074 ");

    // Enter, Tab and F6 send the cursor's frame to the code window; focus comes back here.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_F6}) {
        host = RecordingHost{};
        QTest::keyClick(w->Canvas(), key);
        EXPECT_EQ(host.codeActivations, 1) << key;
        EXPECT_EQ(host.commands, std::vector<uint16_t>{kEventBacktraceRow}) << key;
        EXPECT_EQ(host.returnTo, kKindBacktrace + 1) << key;
    }
    // A double click on the second row sends that one.
    const int y = w->Canvas()->CellHeight() + 2;
    QTest::mouseDClick(w->Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(5, y));
    EXPECT_EQ(w->View().CursorItem(), 1u);
    EXPECT_EQ(std::string(g_engineShared.keyFeed.data()).substr(21, 8), "03E00074");

    g_targetRunState = kRunFree;
    host = RecordingHost{};
    QTest::keyClick(w->Canvas(), Qt::Key_Return);
    EXPECT_TRUE(host.commands.empty());
    EXPECT_EQ(StatusWordEntry(g_statusMessageCode), kStringCommandUnavailable);
    EXPECT_FALSE(w->CommandState(kCmdBacktraceInspect)->enabled);
    (void)other;
}

// Answers the break-point dialog once it is up: each text in turn typed as
// the address and OK pressed; true when the dialog went away.
struct DialogAnswers {
    std::vector<std::string> addresses;
    std::vector<bool> openAfter;
    void Arm() {
        QTimer::singleShot(0, [this] { Next(); });
    }
    void Next() {
        auto* dialog = dynamic_cast<DialogBase*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        if (next == addresses.size()) {
            dialog->EndDialog(kIdCancel);
            return;
        }
        EXPECT_EQ(dialog->ItemText(101), "1") << "the pass count starts as 1";
        dialog->SetItemText(100, addresses[next++]);
        QTest::keyClick(dialog, Qt::Key_Return);
        openAfter.push_back(QApplication::activeModalWidget() == dialog);
        if (openAfter.back()) QTimer::singleShot(0, [this] { Next(); });
    }
    std::size_t next = 0;
};

TEST_F(DebugWindowTest, TheBreakWindowSetsTogglesSavesAndLoadsThroughTheEngine) {
    s.Type("L " + FixturePath("demo-O0"));
    auto* w = Open<TBreakWindow>({0, 0, 600, 120});
    EXPECT_EQ(Row(w, 0).substr(0, 10), " NO E/D Ad");
    EXPECT_EQ(Row(w, 1), "");
    QTest::keyClick(w->Canvas(), Qt::Key_Delete);
    EXPECT_EQ(host.beeps, 1) << "nothing to delete";
    EXPECT_FALSE(w->CommandState(kCmdBreakToggle)->enabled);

    // A bad address keeps the dialog open; then each new one shows at the
    // end of the list under the cursor.
    DialogAnswers answers{{"nosuchname", "ring_put"}, {}};
    answers.Arm();
    QTest::keyClick(w->Canvas(), Qt::Key_Insert);
    EXPECT_EQ(answers.openAfter, (std::vector<bool>{true, false}));
    EXPECT_EQ(host.arguments.back(), 0x2001u);
    w->RefreshFromRequest(host.arguments.back());  // request 7 comes with the event's word
    for (const char* address : {"main", ".demo.c:58", "ring_get"}) {
        DialogAnswers one{{address}, {}};
        one.Arm();
        ASSERT_TRUE(w->RunCommand(kCmdBreakSet));
        w->RefreshFromRequest(host.arguments.back());
    }
    BreakModel& m = w->Model();
    ASSERT_EQ(m.BreakCount(), 4);
    EXPECT_EQ(m.CursorItem(), 4u) << "the cursor on the new last line";
    EXPECT_EQ(Row(w, w->View().cursorRow), Line(w->View(), 4));
    EXPECT_EQ(w->Canvas()->RowAttributes(w->View().cursorRow)[0], kAttributeCursorLine);
    EXPECT_EQ(BreakLineReadBack(Line(m, 1)).number, 1);
    EXPECT_NE(Line(m, 1).find("DEMO.C:"), std::string::npos) << Line(m, 1);

    // F9 disables the cursor's break point; the menu item follows.
    QMenu menu;
    QAction* toggle = menu.addAction("toggle");
    GuiSetActionCommand(toggle, kCmdBreakToggle);
    w->InitMenuPopup(&menu);
    EXPECT_EQ(toggle->text(), GuiFromCp932(StringTableEntry(kStringBreakDisable)));
    QTest::keyClick(w->Canvas(), Qt::Key_F9);
    w->RefreshFromRequest(g_engineRequest.param1);
    EXPECT_EQ(Row(w, w->View().cursorRow).substr(5, 1), "D");
    w->InitMenuPopup(&menu);
    EXPECT_EQ(toggle->text(), GuiFromCp932(StringTableEntry(kStringBreakEnable)));

    // F4 saves, F3 deletes all, F6 loads the set back with its disabled point.
    QTest::keyClick(w->Canvas(), Qt::Key_F4);
    QTest::keyClick(w->Canvas(), Qt::Key_F3);
    w->RefreshFromRequest(g_engineRequest.param1);
    EXPECT_EQ(m.BreakCount(), 0);
    EXPECT_EQ(Row(w, 1), "");
    QTest::keyClick(w->Canvas(), Qt::Key_F6);
    w->RefreshFromRequest(1);  // the load's request 7 shows the end
    ASSERT_EQ(m.BreakCount(), 4);
    EXPECT_EQ(Row(w, w->View().cursorRow).substr(5, 1), "D");
    EXPECT_EQ(BreakLineReadBack(Line(m, 3)).enabled, true);
}

TEST_F(DebugWindowTest, TheRequestRowsRefreshTheListWindowsAndBringTheWatchWindowForward) {
    s.Type("L " + FixturePath("demo-O0"));
    auto* reg = Open<TRegWindow>();
    auto* watch = Place(new TWatchWindow(kKindWatch, "watch", host), {0, 0, 400, 200});
    GuiInstallListWindows();
    GuiInstallWatchWindows();
    g_firstPaintDone = 1;
    area.setActiveSubWindow(reg);
    g_activeKind = kKindRegister;
    // Request 6 after the registers changed: the window shows the new value.
    g_registers.display[5] = 0x00ABCDEF;
    g_engineRequest.code = kRequestRefreshWindows;
    GuiDispatchRequest(nullptr);
    EXPECT_NE(Row(reg, 5).find("00ABCDEF"), std::string::npos) << Row(reg, 5);
    // Request 10: the watch window to the front, the register window to come back to.
    g_returnToKind = 0;
    g_engineRequest.code = kRequestShowWatch;
    GuiDispatchRequest(nullptr);
    EXPECT_EQ(area.activeSubWindow(), watch);
    EXPECT_EQ(g_returnToKind, kKindRegister + 1);
    g_activeKind = kKindWatch;
    g_engineRequest.code = kRequestShowWatch;
    GuiDispatchRequest(nullptr);
    EXPECT_EQ(g_returnToKind, 0) << "nothing to come back to from the watch window itself";
    for (uint16_t code : {kRequestRefreshWindows, kRequestRefreshBreaks, kRequestShowWatch})
        GuiInstallRequestRow(code, nullptr);
}

}  // namespace
