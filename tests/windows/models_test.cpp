// The list windows' models with the real engine on the in-process board:
// the memory window's layout and dialogs, the break window's operations,
// the watch window's add loop, the register window's edits and sections,
// and an inspect window's range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/messages.h"
#include "engine/number_words.h"
#include "engine/request.h"
#include "engine/status_word.h"
#include "engine/textscreen.h"
#include "execution/register_window.h"
#include "execution/registers.h"
#include "execution/target_config.h"
#include "resources/string_table.h"
#include "support/fixture_stop.h"
#include "support/session.h"
#include "tests/loader/fixture_files.h"
#include "symbols/value_command.h"
#include "tests/windows/recording_host.h"
#include "windows/core/break_model.h"
#include "windows/core/ins_window_model.h"
#include "windows/core/memory_model.h"
#include "windows/core/register_model.h"
#include "windows/core/watch_model.h"

namespace {

constexpr uint32_t kRam = 0x03E00000;

// The status bar's entry, taken.
uint16_t StatusEntry() { return StatusWordEntry(std::exchange(g_statusMessageCode, 0)); }

std::string Shown(ListView& view, uint16_t row) { return view.PaintRow(row).text; }

class MemoryModelTest : public testing::Test {
protected:
    void SetUp() override {
        std::vector<uint8_t> bytes(256);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
        s.Board().GetBus().Load(kRam, bytes);
        g_statusMessageCode = 0;
    }
    Session s;
};

TEST_F(MemoryModelTest, StartsAtTheFirstAreaSixteenBytesALine) {
    MemoryModel m;
    m.Resize(10, 40);
    EXPECT_EQ(m.Layout().start, 0u);
    EXPECT_EQ(m.itemCount, 0x20000u / 16);
    EXPECT_EQ(m.columnCount, 16);
}

TEST_F(MemoryModelTest, TheCursorCellShiftsTheColumnsByAThird) {
    MemoryModel m;
    m.Resize(10, 40);
    ASSERT_TRUE(m.GoToAddress(kRam, 16));
    // (40 - 11 - 1) / 3 cells fit; a step is a third of them.
    EXPECT_EQ(m.VisibleCells(), 9);
    EXPECT_EQ(Shown(m, 0).substr(0, 14), "03e00000   00 ");
    for (int i = 0; i < 9; ++i) m.ArrowRight();
    EXPECT_EQ(m.columnIndex, 9);
    EXPECT_EQ(m.columnShift, 3);
    // The address part stays; the cells from the third on follow it.
    EXPECT_EQ(Shown(m, 0).substr(0, 14), "03e00000   03 ");
    // Past the middle cell (8) the line has one blank more.
    EXPECT_EQ(m.CellColumn(), (9 - 3) * 3 + 11 + 1);
    EXPECT_EQ(m.CellAddress(), kRam + 9);
    for (int i = 0; i < 7; ++i) m.ArrowRight();  // past the last cell: the next line's first
    EXPECT_EQ(m.CellAddress(), kRam + 16);
    EXPECT_EQ(m.columnShift, 0);
    // Float lines carry their value behind a fixed part.
    ASSERT_TRUE(m.Command(kCmdMemShortFloat));
    EXPECT_EQ(m.CellColumn(), 11 + 16);
    ASSERT_TRUE(m.Command(kCmdMemLongFloat));
    EXPECT_EQ(m.CellColumn(), 11 + 28);
}

TEST_F(MemoryModelTest, AnAddressNearItsAreasEndStaysOnScreen) {
    MemoryModel m;
    m.Resize(10, 80);
    ASSERT_TRUE(m.GoToAddress(0x03E7FFF8, 0));
    EXPECT_EQ(m.CellAddress(), 0x03E7FFF8u);
    EXPECT_EQ(m.cursorRow, 9);
    EXPECT_EQ(m.VisibleRows(), 10);  // the list filled up to its last line
    EXPECT_EQ(Shown(m, 9).substr(0, 8), "03e7fff8");
}

TEST_F(MemoryModelTest, ColumnsBeyondTheUnitsLimitAreRefused) {
    MemoryModel m;
    m.Resize(10, 80);
    struct Case {
        uint16_t unit;
        uint32_t most;
    };
    for (const Case& c : {Case{kCmdMemByte, 32}, Case{kCmdMemWord, 32}, Case{kCmdMemDouble, 32},
                          Case{kCmdMemAscii, 128}, Case{kCmdMemShortFloat, 1}, Case{kCmdMemLongFloat, 1}}) {
        ASSERT_TRUE(m.Command(c.unit));
        g_statusMessageCode = 0;
        EXPECT_FALSE(m.GoToAddress(kRam, c.most + 1)) << c.unit;
        EXPECT_EQ(StatusEntry(), 2) << c.unit;
        EXPECT_TRUE(m.GoToAddress(kRam, c.most)) << c.unit;
        EXPECT_EQ(m.columnCount, c.most);
    }
}

TEST_F(MemoryModelTest, AUnitChangeKeepsTheTopAddress) {
    MemoryModel m;
    m.Resize(10, 80);
    ASSERT_TRUE(m.GoToAddress(kRam + 0x100, 16));
    ASSERT_TRUE(m.Command(kCmdMemWord));
    EXPECT_EQ(m.topItem * m.Layout().items * m.Layout().unitSize + m.Layout().start, kRam + 0x100);
    EXPECT_EQ(Shown(m, 0).substr(0, 8), "03e00100");
    ASSERT_TRUE(m.Command(kCmdMemDecimal));
    EXPECT_TRUE(m.Checked(kCmdMemDecimal));
    EXPECT_EQ(Shown(m, 0).substr(0, 8), "03e00100");
    // Decimal and hexadecimal belong to B, W and D only; ASCII has no data change.
    ASSERT_TRUE(m.Command(kCmdMemAscii));
    EXPECT_FALSE(m.Enabled(kCmdMemHex));
    EXPECT_FALSE(m.Enabled(kCmdMemChange));
    std::string address, data;
    EXPECT_FALSE(m.BeginChangeData(address, data));
}

TEST_F(MemoryModelTest, OutsideTheMapTheWindowIsEmptyOrUnchanged) {
    MemoryModel m;
    m.Resize(10, 80);
    ASSERT_TRUE(m.GoToAddress(0x03FFC000, 0));
    const uint64_t count = m.itemCount;
    EXPECT_FALSE(m.GoToAddress(0x05000000, 0));
    EXPECT_EQ(StatusEntry(), 109);
    EXPECT_EQ(m.itemCount, count);
    // The internal RAM leaves the map: a unit change finds no area for the top.
    const TargetConfig kept = g_targetConfig;
    g_targetConfig.map[4] = g_targetConfig.map[5] = 0;
    ASSERT_TRUE(m.Command(kCmdMemWord));
    EXPECT_EQ(m.itemCount, 0u);
    EXPECT_EQ(StatusEntry(), 109);
    EXPECT_EQ(m.VisibleRows(), 0);
    g_targetConfig = kept;
}

TEST_F(MemoryModelTest, TheDataDialogWritesAndOffersTheNextCell) {
    MemoryModel m;
    m.Resize(10, 80);
    m.active = true;
    ASSERT_TRUE(m.AddressDialogOk("3E00010", ""));
    std::string address, data;
    ASSERT_TRUE(m.BeginChangeData(address, data));
    EXPECT_EQ(address, "03E00010");
    EXPECT_EQ(data, "10");
    std::string nextAddress, nextData;
    ASSERT_TRUE(m.DataDialogOk(address, "12", nextAddress, nextData));
    EXPECT_EQ(s.Board().GetBus().Peek(kRam + 0x10), 0x12);
    EXPECT_EQ(nextAddress, "03E00011");
    EXPECT_EQ(nextData, "11");
    // Two bytes written in byte units: the cursor advances by two cells.
    ASSERT_TRUE(m.DataDialogOk(nextAddress, "AA,BB", nextAddress, nextData));
    EXPECT_EQ(nextAddress, "03E00013");
    // A bad address keeps the dialog open.
    EXPECT_FALSE(m.DataDialogOk("nosuchname", "1", nextAddress, nextData));
    // The painted cursor cell is the cell the dialog names.
    const RowPaint paint = m.PaintRow(m.cursorRow);
    EXPECT_EQ(paint.text.substr(paint.cellColumn, paint.cellWidth), "13");
}

TEST(BreakModelTest, OperationsGoThroughTheEngineAndTheLinesReadBack) {
    Session s;
    s.Type("L " + FixturePath("demo-O0"));
    RecordingHost host(&s);
    BreakModel b(host);
    b.Resize(10, 80);
    EXPECT_EQ(b.BreakCount(), 0);
    EXPECT_EQ(b.VisibleRows(), 1);
    EXPECT_EQ(Shown(b, 0).substr(0, 10), " NO E/D Ad");
    EXPECT_FALSE(b.Command(kCmdBreakToggle));
    EXPECT_FALSE(b.Command(kCmdBreakDeleteAll));
    EXPECT_EQ(host.beeps, 2);
    // A bad address keeps the dialog open; a good one is set and the view
    // goes to the end of the list.
    ASSERT_TRUE(b.BeginSetBreakPoint());
    EXPECT_FALSE(b.DialogOk("nosuchname", "1", ""));
    ASSERT_TRUE(b.DialogOk("main", "1", ""));
    ASSERT_TRUE(b.DialogOk(".demo.c:58", "3", "DB 100"));
    b.EndSetBreakPoint();
    EXPECT_EQ(host.commands.back(), kEventBreakOperation);
    EXPECT_EQ(host.arguments.back(), 0x2001u);
    // Request 7 comes with the event's word still in its first argument,
    // whose bit 0 shows the end (the code pane's redraw posts after it).
    b.RefreshFromRequest(host.arguments.back());
    EXPECT_EQ(b.BreakCount(), 2);
    EXPECT_EQ(b.CursorItem(), 2u);
    EXPECT_EQ(BreakLineReadBack(Shown(b, 2)).number, 2);
    EXPECT_TRUE(BreakLineReadBack(Shown(b, 2)).enabled);
    EXPECT_EQ(b.ToggleLabel(), StringTableEntry(kStringBreakDisable));
    // Toggle the second: the engine disables it; the label follows.
    ASSERT_TRUE(b.Command(kCmdBreakToggle));
    EXPECT_EQ(host.arguments.back(), 2u);  // a toggle of row 2
    b.RefreshFromRequest(0);
    EXPECT_FALSE(BreakLineReadBack(Shown(b, 2)).enabled);
    EXPECT_EQ(b.ToggleLabel(), StringTableEntry(kStringBreakEnable));
    // Saved with one disabled, all deleted, loaded again: as they were.
    ASSERT_TRUE(b.Command(kCmdBreakSave));
    ASSERT_TRUE(b.Command(kCmdBreakDeleteAll));
    b.RefreshFromRequest(0);
    EXPECT_EQ(b.BreakCount(), 0);
    ASSERT_TRUE(b.Command(kCmdBreakLoad));
    b.RefreshFromRequest(1);  // the load's request 7 shows the end
    ASSERT_EQ(b.BreakCount(), 2);
    EXPECT_FALSE(BreakLineReadBack(Shown(b, b.cursorRow)).enabled);
    // Delete the cursor's (the last) break point.
    ASSERT_TRUE(b.Command(kCmdBreakDelete));
    b.RefreshFromRequest(0);
    EXPECT_EQ(b.BreakCount(), 1);
    EXPECT_TRUE(BreakLineReadBack(Shown(b, 1)).enabled);
}

TEST(BreakModelTest, TheEngineRefusesARowOutsideTheTable) {
    Session s;
    s.Type("L " + FixturePath("demo-O0"));
    s.Type("BP main");
    g_engineRequest.param1 = 5;  // a toggle of row 5 of one break point
    s.Event(kEventBreakOperation);
    const std::vector<std::string> shown = s.Type("BP");
    EXPECT_NE(Session::Text(shown).find(" 1  E"), std::string::npos) << Session::Text(shown);
}

TEST(WatchModelTest, TheAddLoopAsksAgainWhileTheEngineRefuses) {
    Session s;
    s.Type("L " + FixturePath("demo-O0"));
    s.Type("BP .demo.c:115");
    s.Type("G");
    s.Wait(200);
    RecordingHost host(&s);
    WatchModel w(host);
    w.Resize(10, 80);
    EXPECT_EQ(w.itemCount, 0u);
    EXPECT_FALSE(w.DeleteWatch());
    EXPECT_EQ(host.beeps, 1);
    std::vector<std::string> answers = {"total", ""};
    std::size_t asked = 0;
    const auto ask = [&] { return answers[asked++]; };
    ASSERT_TRUE(w.AddWatch(ask));
    EXPECT_EQ(asked, 1u);
    w.Refresh(true);
    ASSERT_EQ(w.itemCount, 1u);
    EXPECT_FALSE(WatchIsMemberLine(Shown(w, 0)));
    EXPECT_NE(Shown(w, 0).find("total"), std::string::npos);
    // An expression the engine cannot watch brings the dialog back; an empty answer ends it.
    answers = {"1+", ""};
    asked = 0;
    EXPECT_FALSE(w.AddWatch(ask));
    EXPECT_EQ(asked, 2u);
    // Del on the first line of the entry deletes it.
    EXPECT_TRUE(w.DeleteWatch());
    EXPECT_EQ(w.itemCount, 0u);
}

TEST(RegisterModelTest, EditsAndTheSystemSection) {
    Session s;
    RecordingHost host;
    RegisterModel r(host);
    r.Resize(50, 80);
    EXPECT_EQ(r.itemCount, 33u);
    // R0 cannot be changed: the increment beeps.
    EXPECT_FALSE(r.Command(kCmdRegIncrement));
    EXPECT_EQ(host.beeps, 1);
    for (int i = 0; i < 5; ++i) r.ArrowDown();
    const uint32_t r5 = g_registers.display[5];
    ASSERT_TRUE(r.Command(kCmdRegIncrement));
    EXPECT_EQ(g_registers.display[5], r5 + 1);
    ASSERT_TRUE(r.Command(kCmdRegDecrement));
    EXPECT_EQ(g_registers.display[5], r5);
    // The change dialog, which the window side installs.
    g_regChangeDialog = [](const char* title, uint32_t& value) {
        EXPECT_STREQ(title, "R5(tp)");
        value = 0x1234;
        return true;
    };
    EXPECT_TRUE(r.Key(ListAction::ActivateLine));
    EXPECT_EQ(g_registers.display[5], 0x1234u);
    g_regChangeDialog = nullptr;
    EXPECT_FALSE(r.Command(kCmdRegChange));
    // The system section: 45 lines; turned off under the cursor, the cursor
    // comes back to the last line.
    ASSERT_TRUE(r.Command(kCmdRegSystem));
    EXPECT_EQ(r.itemCount, 45u);
    EXPECT_NE(Shown(r, 39).find("PSW"), std::string::npos);
    for (int i = 0; i < 35; ++i) r.ArrowDown();
    EXPECT_EQ(r.CursorItem(), 40u);
    ASSERT_TRUE(r.Command(kCmdRegSystem));
    EXPECT_EQ(r.itemCount, 33u);
    EXPECT_EQ(r.CursorItem(), 32u);
}

TEST(InspectModelTest, ASingleNumberScrollsToItsElementAndKeepsTheEarlierOnes) {
    Session s;
    g_inspectShared = InspectShared{};
    g_valExpansion = ValueExpansion{};
    g_valExpansion.kind = ValueExpansion::kArray;
    g_valExpansion.count = 100;
    g_valExpansion.elementSize = 4;
    InspectModel m("header", "table");
    m.Resize(10, 80);
    EXPECT_EQ(m.itemCount, 101u);
    EXPECT_EQ(m.Title(), StringTableEntry(kStringInspectTitle));  // a made-up value has no place
    uint16_t wanted = 0;
    ASSERT_TRUE(m.SetRange("5", wanted));
    EXPECT_EQ(wanted, 10);
    EXPECT_EQ(m.topItem, 5u);
    EXPECT_EQ(m.cursorRow, 1);
    EXPECT_EQ(m.CursorItem() + m.baseItem - 1, 5u);  // the element under the cursor
    m.VScroll(ScrollCode::Top, 0);
    EXPECT_EQ(m.topItem + 1 + m.baseItem - 1, 0u);  // element 0 is reachable
    // A first and a last: that range only.
    ASSERT_TRUE(m.SetRange("3,7", wanted));
    EXPECT_EQ(m.itemCount, 6u);
    EXPECT_EQ(m.baseItem, 3u);
    EXPECT_EQ(wanted, 6);
    std::string range;
    ASSERT_TRUE(m.RangeText(range));
    EXPECT_EQ(range, "3,7");
    // A new window on the same expression takes the range's lines and first element.
    const InspectModel again("", "table");
    EXPECT_EQ(again.itemCount, 6u);
    EXPECT_EQ(again.baseItem, 3u);
    EXPECT_FALSE(m.SetRange("7,3", wanted));
    EXPECT_EQ(StatusEntry(), 2);
    // The header row cannot be inspected.
    m.VScroll(ScrollCode::Top, 0);
    m.cursorRow = 0;
    std::string expression, header;
    EXPECT_FALSE(m.NestedTexts(expression, header));
    EXPECT_EQ(StatusEntry(), kStringCannotInspect);
    g_inspectShared = InspectShared{};
    g_valExpansion = ValueExpansion{};
}

}  // namespace

namespace {

TEST(InspectModelTest, RowsOfAnArrayWatchViewChangeAndTheRadix) {
    Session s;
    StopAt(s, "demo-O0", ".demo.c:115");
    s.Type("N 16");
    g_inspectShared = InspectShared{};
    s.Type("INS samples.buf");
    InspectModel m(g_inspectTexts.value.data(), g_inspectTexts.expression.data());
    m.Resize(10, 80);
    EXPECT_EQ(m.Mode(), kInspectArray);
    EXPECT_EQ(m.itemCount, 9u);
    EXPECT_EQ(m.Title(), std::string(StringTableEntry(kStringInspectTitle)) + "(@03e00630)");
    EXPECT_NE(Shown(m, 0).find("samples.buf = "), std::string::npos) << Shown(m, 0);
    EXPECT_EQ(Shown(m, 1).substr(0, 8), "  [0] = ");
    // The second element: its own expression; it is a scalar and takes a value.
    m.ArrowDown();
    std::string expression, row;
    ASSERT_TRUE(m.NestedTexts(expression, row));
    EXPECT_EQ(expression, "samples.buf[1]");
    ASSERT_TRUE(m.CanChange());
    ASSERT_TRUE(m.ChangeElement("0x1F"));
    m.Repaint();
    EXPECT_NE(Shown(m, 2).find("31 (0x1F)"), std::string::npos) << Shown(m, 2);
    EXPECT_FALSE(m.ChangeElement("+"));
    EXPECT_EQ(StatusEntry(), 2);
    // Watch and view hand the engine the expression and the row.
    RecordingHost host;
    m.Watch(host);
    EXPECT_STREQ(g_engineShared.workText.data(), "samples.buf[1]");
    m.View(host);
    EXPECT_EQ(host.commands, (std::vector<uint16_t>{kEventWatch, kEventEchoWorkText}));
    EXPECT_EQ(std::string(g_engineShared.workText.data()), Shown(m, 2).substr(1));
    // The radix of every inspect window, the engine's own unchanged.
    InspectChain chain;
    chain.Append(&m);
    chain.ToggleRadix();
    EXPECT_EQ(g_inspectShared.radix, 10);
    EXPECT_EQ(g_numberRadix, 16);
    g_inspectShared = InspectShared{};
}

}  // namespace

namespace {

// The break window loads a saved set of fifteen through the request runner
// (its listing, longer than the command area, goes on without a key), and a
// sixteenth is refused by the engine's full table.
TEST(BreakModelTest, AFullSetLoadsAndASixteenthIsRefused) {
    Session s;
    s.Type("L " + FixturePath("calls-O0"));
    for (int line : {17, 18, 20, 25, 27, 32, 33, 36, 41, 43, 50, 52, 59, 61, 68})
        s.Type("BP .calls.c:" + std::to_string(line));
    s.Type("BS");
    RecordingHost host(&s);
    BreakModel b(host);
    b.Resize(10, 80);
    ASSERT_EQ(b.BreakCount(), 15);
    ASSERT_TRUE(b.Command(kCmdBreakDeleteAll));
    b.RefreshFromRequest(0);
    ASSERT_EQ(b.BreakCount(), 0);
    // A command area of four rows: the listing would prompt every three lines.
    const uint16_t first = g_textScreen.firstRow, last = g_textScreen.lastRow;
    g_textScreen.lastRow = static_cast<uint16_t>(g_textScreen.firstRow + 4);
    ASSERT_TRUE(b.Command(kCmdBreakLoad));
    g_textScreen.firstRow = first;
    g_textScreen.lastRow = last;
    b.RefreshFromRequest(g_engineRequest.param1);
    EXPECT_EQ(b.BreakCount(), 15);
    // Ins still opens the dialog; the engine refuses the sixteenth.
    EXPECT_TRUE(b.Enabled(kCmdBreakSet));
    ASSERT_TRUE(b.BeginSetBreakPoint());
    EXPECT_FALSE(b.DialogOk(".calls.c:70", "1", ""));
}

}  // namespace
