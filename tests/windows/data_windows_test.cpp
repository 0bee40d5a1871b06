// The watch, memory and inspect windows on the real engine at a stop of the
// demo program: keys and dialogs as a user gives them, rows as painted.
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include "app/console_window.h"
#include "app/request_dispatch.h"
#include "app/tool_host.h"
#include "engine/key_wait.h"
#include "engine/number_words.h"
#include "engine/request.h"
#include "recording_host.h"
#include "shell/dialog_driver.h"
#include "shell/shell_fixture.h"
#include "support/fixture_stop.h"
#include "symbols/value_command.h"
#include "symbols/watch_list.h"
#include "windows/break_window.h"
#include "windows/btrace_window.h"
#include "windows/ins_window.h"
#include "windows/memory_window.h"
#include "windows/reg_window.h"
#include "windows/stack_window.h"
#include "windows/watch_window.h"

namespace {

constexpr uint32_t kRam = 0x03E00000;

// Puts text into a combo box's edit field without choosing a list entry. A control that is missing
// or of another type gives a null cast; the assertion then leaves this function only, which is
// also why it returns void.
void Type(DialogBase& dialog, int id, const std::string& text) {
    auto* combo = dynamic_cast<QComboBox*>(dialog.Control(id));
    ASSERT_NE(combo, nullptr) << id;
    combo->setEditText(QString::fromStdString(text));
}

struct DataWindowsTest : ShellFixture {
    DataWindowsTest() { StopAt(s, "demo-O0", ".demo.c:115"); }
    // The inspect windows were given `host`, so they are deleted here, before the members go.
    // g_returnToKind is global and would carry over into the next test.
    ~DataWindowsTest() override {
        for (TInsWindow* w : GuiInspectWindows()) delete w;
        g_returnToKind = 0;
    }
    // Fills the kind's row of g_layout before the window is made and laid out, so that size,
    // colours and font are the same in each test. The window is then entered in g_windowsByKind,
    // made active and painted, in that order, so callers can read its rows at once.
    template <class Window>
    Window* Open(uint16_t kind, LayoutRect rect = {0, 0, 600, 240}) {
        WindowLayout& r = g_layout[kind];
        r.rect = rect;
        r.backColour = 0x000000;
        r.textColour = 0xFFFFFF;
        r.fontHeight = 16;
        auto* w = new Window(kind, "window", host);
        area.addSubWindow(w);
        w->ApplyLayout(0);
        g_windowsByKind[kind] = w;
        area.setActiveSubWindow(w);
        w->Refresh();
        return w;
    }
    // Cuts the blanks that pad a row to the window's width. For a row of blanks alone
    // find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is "".
    static std::string Row(TSubWindow* w, int row) {
        std::string text = w->Canvas()->RowText(row);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    // Inspects an expression as a window's Tab does, and opens the window
    // the engine's request asks for.
    TInsWindow* Inspect(const std::string& expression, int32_t x = 10, int32_t y = 10) {
        // The expression is fed as keys before the event that reads them; the engine leaves its
        // texts in g_inspectTexts, from which the window is opened. The result can be null, so
        // callers check it.
        ConFeedKeys(expression.c_str(), 0);
        s.Event(kEventInspect);
        return GuiOpenInspectWindow(&area, host, x, y, g_inspectTexts.value.data(), g_inspectTexts.expression.data());
    }
    // Declared before `host`, which keeps a pointer to it: members are made in this order and
    // destroyed in reverse.
    Session s;
    RecordingHost host{&s};
};

TEST_F(DataWindowsTest, InsAddsAWatchAndAsksAgainWhileTheEngineRefuses) {
    auto* w = Open<TWatchWindow>(kKindWatch);
    EXPECT_EQ(Row(w, 0), "");
    int asked = 0;
    // Armed before the key is sent, because the key click comes back only after the dialogs have
    // closed.
    WhenOpen([&asked](DialogBase& dialog) {
        ++asked;
        Type(dialog, 101, "nosuchname");
        // The engine refuses "nosuchname" and the window asks again while OK is still being
        // handled, so the answer to the second dialog must be ready before OK is pressed in the
        // first.
        WhenOpen([&asked](DialogBase& again) {
            ++asked;
            Type(again, 101, "total");
            Press(again, kIdOk);
        });
        Press(dialog, kIdOk);
    });
    QTest::keyClick(w->Canvas(), Qt::Key_Insert);
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(g_watches.count, 1);
    EXPECT_NE(Row(w, 0).find("total"), std::string::npos) << Row(w, 0);
    // Cancel ends the command with nothing added.
    WhenOpen([](DialogBase& dialog) { Press(dialog, kIdCancel); });
    QTest::keyClick(w->Canvas(), Qt::Key_Insert);
    EXPECT_EQ(g_watches.count, 1);
    // Tab inspects the row at the cursor's point; Del deletes the watch.
    QTest::keyClick(w->Canvas(), Qt::Key_Tab);
    EXPECT_EQ(host.commands.back(), kEventInspect);
    // The row shows name and value; what goes to the engine is the expression alone.
    EXPECT_STREQ(g_inspectTexts.expression.data(), "total");
    QTest::keyClick(w->Canvas(), Qt::Key_Delete);
    EXPECT_EQ(g_watches.count, 0);
    EXPECT_EQ(Row(w, 0), "");
    const int beeps = host.beeps;
    QTest::keyClick(w->Canvas(), Qt::Key_F3);
    EXPECT_EQ(host.beeps, beeps + 1) << "delete all on an empty list beeps";
}

TEST_F(DataWindowsTest, TheLocalWindowTogglesItsOffsetColumnAndInspectsARow) {
    auto* w = Open<TLocalWindow>(kKindLocal);
    // Kept as painted, to prove that a second F9 gives back exactly the same row.
    const std::string first = Row(w, 0);
    ASSERT_FALSE(first.empty());
    QTest::keyClick(w->Canvas(), Qt::Key_F9);
    EXPECT_NE(Row(w, 0), first) << "the offset column";
    QTest::keyClick(w->Canvas(), Qt::Key_F9);
    EXPECT_EQ(Row(w, 0), first);
    QTest::keyClick(w->Canvas(), Qt::Key_Tab);
    EXPECT_EQ(host.commands.back(), kEventInspect);
    // Searched for within the row because the row also holds the value, while the expression is
    // the name only.
    EXPECT_NE(first.find(g_inspectTexts.expression.data()), std::string::npos)
        << first << " / " << g_inspectTexts.expression.data();
}

TEST_F(DataWindowsTest, TheMemoryWindowGoesToAnAddressAndWritesCellAfterCell) {
    auto* w = Open<TMemoryWindow>(kKindMemory);
    WhenOpen([](DialogBase& dialog) {
        Type(dialog, 100, "3E00000");
        Press(dialog, kIdOk);
    });
    QTest::keyClick(w->Canvas(), Qt::Key_A);
    EXPECT_EQ(Row(w, 0).substr(0, 8), "03e00000");
    EXPECT_EQ(w->Model().CellAddress(), kRam);
    std::string offered;
    // One dialog serves several cells: OK writes 12 at 03E00000 and leaves the dialog open with
    // the next address, 03E00001, one byte on. That address is read before Cancel, while the
    // dialog still exists.
    WhenOpen([&offered](DialogBase& dialog) {
        EXPECT_EQ(dialog.ItemText(100), "03E00000");
        Type(dialog, 102, "12");
        Press(dialog, kIdOk);
        offered = dialog.ItemText(100);
        Press(dialog, kIdCancel);
    });
    QTest::keyClick(w->Canvas(), Qt::Key_E);
    EXPECT_EQ(offered, "03E00001");
    EXPECT_EQ(Row(w, 0).substr(0, 13), "03e00000   12");
    s.Type("N 16");
    // Asks the engine's own D command as well, so the byte is known to be in the target's memory
    // and not just in the window's row.
    const std::string dumped = Session::Text(s.Type("D 3E00000,3E00000"));
    EXPECT_NE(dumped.find(" 12 "), std::string::npos) << dumped;
    // W shows words, with the same top address.
    QTest::keyClick(w->Canvas(), Qt::Key_W);
    EXPECT_EQ(w->Model().Unit(), kUnitW);
    // Changing the unit must leave the top address where the A dialog put it.
    EXPECT_EQ(Row(w, 0).substr(0, 8), "03e00000");
}

TEST_F(DataWindowsTest, TheToolLibrarysRequestTakesTheMemoryWindowToItsAddress) {
    auto* w = Open<TMemoryWindow>(kKindMemory);
    GuiInstallMemoryWindow();
    // As the frame does once the windows are made; the row must stay the memory window's.
    GuiLoadToolLibrary();
    g_activeKind = kKindMemory;
    // The request is made by hand in the form the engine would leave it: the window's kind, the
    // address 0x03E00000 + 0x40 and 16. The dispatcher must act on it and set the code back to
    // none.
    g_engineRequest = EngineRequest{};
    g_engineRequest.code = kRequestToolActivate;
    g_engineRequest.param1 = kKindMemory;
    g_engineRequest.param2 = kRam + 0x40;
    g_engineRequest.param3 = 16;
    GuiDispatchRequest(nullptr);
    EXPECT_EQ(g_engineRequest.code, kRequestNone);
    EXPECT_EQ(Row(w, 0).substr(0, 8), "03e00040");
    // Undoes the load above, so the tests that follow start without it.
    GuiUnloadToolLibrary();
}

TEST_F(DataWindowsTest, ActivatingAnOlderInspectWindowClosesTheNewerOnes) {
    auto* watch = Open<TWatchWindow>(kKindWatch);
    std::vector<TInsWindow*> chain;
    // Each expression goes one level deeper than the last: array, struct, member, character. The
    // windows thus form a chain in which each was opened after its parent.
    for (const char* e : {"sensors", "sensors[1]", "sensors[1].name", "sensors[1].name[0]"}) {
        chain.push_back(Inspect(e));
        ASSERT_NE(chain.back(), nullptr) << e;
    }
    ASSERT_EQ(GuiInspectWindows().size(), 4u);
    EXPECT_EQ(chain[0]->Model().Mode(), kInspectArray);
    EXPECT_EQ(chain[1]->Model().Mode(), kInspectStruct);
    area.setActiveSubWindow(chain[1]);
    // Qt carries out a deleteLater only when the event is delivered, and no event loop runs here
    // to do so. After this call chain[2] and chain[3] point to deleted windows and must not be
    // used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(GuiInspectWindows(), (std::vector<TInsWindow*>{chain[0], chain[1]}));
    // F5 shows every inspect window in the other radix; the engine's stays.
    const uint16_t radix = g_numberRadix;
    const std::string header = Row(chain[0], 0);
    // Pressed in chain[1] but checked in chain[0], to show that the switch reaches all the inspect
    // windows; the second F5 must give back the same header.
    QTest::keyClick(chain[1]->Canvas(), Qt::Key_F5);
    EXPECT_EQ(g_numberRadix, radix);
    EXPECT_NE(Row(chain[0], 0), header);
    QTest::keyClick(chain[1]->Canvas(), Qt::Key_F5);
    EXPECT_EQ(Row(chain[0], 0), header);
    // Esc goes back to the window each was opened from: the older inspect
    // window, which closes the newer one, then the watch window, another kind
    // of window, which closes them all.
    QTest::keyClick(chain[1]->Canvas(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(GuiInspectWindows(), (std::vector<TInsWindow*>{chain[0]}));
    QTest::keyClick(chain[0]->Canvas(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(area.activeSubWindow(), watch);
    EXPECT_TRUE(GuiInspectWindows().empty());
}

TEST_F(DataWindowsTest, AnInspectWindowShowsAStructAndChangesAMember) {
    TInsWindow* w = Inspect("sensors[1]");
    ASSERT_NE(w, nullptr);
    EXPECT_NE(Row(w, 0).find("sensors[1]"), std::string::npos) << Row(w, 0);
    EXPECT_NE(Row(w, 1).find("id"), std::string::npos) << Row(w, 1);
    EXPECT_NE(Row(w, 2).find("press"), std::string::npos) << Row(w, 2);
    // F10 on the offset member: the value is assigned and the row shows it.
    QTest::keyClick(w->Canvas(), Qt::Key_Down);
    // The cursor starts on the first member, in row 1 under the heading; two steps down take it to
    // row 3, the member `offset`.
    QTest::keyClick(w->Canvas(), Qt::Key_Down);
    WhenOpen([](DialogBase& dialog) {
        Type(dialog, 100, "77");
        Press(dialog, kIdOk);
    });
    QTest::keyClick(w->Canvas(), Qt::Key_F10);
    EXPECT_NE(Row(w, 3).find("77"), std::string::npos) << Row(w, 3);
    // Read back through the engine, so the assignment is shown to have reached the program's
    // variable.
    EXPECT_NE(Session::Text(s.Type("? sensors[1].offset")).find("77"), std::string::npos);
    // A 22nd window only beeps.
    while (GuiInspectWindows().size() < kInspectChainMax) ASSERT_NE(Inspect("sensors"), nullptr);
    const int beeps = host.beeps;
    // The chain is full, so the key that would open one more window must leave the count as it is
    // and beep once.
    QTest::keyClick(GuiInspectWindows().back()->Canvas(), Qt::Key_F6);
    EXPECT_EQ(GuiInspectWindows().size(), kInspectChainMax);
    EXPECT_EQ(host.beeps, beeps + 1) << "no 22nd window";
}

// A user with the mouse reaches every command a window answers through its
// own menu.
TEST_F(DataWindowsTest, EachWindowsMenuOffersTheCommandsTheWindowAnswers) {
    std::vector<TVDWindow*> windows = {Open<TWatchWindow>(kKindWatch), Open<TLocalWindow>(kKindLocal),
                                       Open<TMemoryWindow>(kKindMemory), Inspect("sensors")};
    // These four are added without a layout, since only their menus and commands are looked at.
    // The casts give the list one element type; with four different pointer types it would not
    // compile.
    for (TVDWindow* w : {static_cast<TVDWindow*>(new TRegWindow("window", host)),
                         static_cast<TVDWindow*>(new TStackWindow("window", host)),
                         static_cast<TVDWindow*>(new TBtraceWindow("window", host)),
                         static_cast<TVDWindow*>(new TBreakWindow("window", host))}) {
        area.addSubWindow(w);
        windows.push_back(w);
    }
    for (TVDWindow* w : windows) {
        // Inspect can give null, and the next line dereferences the window.
        ASSERT_NE(w, nullptr);
        // Compared with an empty list and not just counted, so a failure prints the commands the
        // menu lacks.
        EXPECT_EQ(CommandsOutsideOwnMenu(*w), std::vector<uint16_t>{}) << "kind " << w->Kind();
    }
}

}  // namespace
