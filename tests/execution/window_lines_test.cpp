// The engine's side of the list windows: the register and stack windows'
// lines, the inspect title's location text, and the deferred events the
// windows post (inspect, watch, break operations, a backtrace row).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "codec/codec.h"
#include "engine/request.h"
#include "engine/run_state.h"
#include "execution/code_view.h"
#include "execution/register_window.h"
#include "execution/registers.h"
#include "execution/stack_window.h"
#include "execution/window_events.h"
#include "resources/message_ids.h"
#include "resources/string_table.h"
#include "platform/cp932.h"
#include "support/fixture_stop.h"
#include "support/session.h"
#include "symbols/value_command.h"
#include "symbols/value_location.h"
#include "symbols/value_print.h"
#include "symbols/watch_list.h"

namespace {

std::string RegisterLine(int n) {
    char line[256];
    RegWindowLine(line, sizeof line, n);
    return line;
}

std::string StackLine(int n) {
    char line[256];
    StkWindowLine(line, sizeof line, n);
    return line;
}

// Puts a text where an event handler will look for it, so it must run before the event is sent.
// The "%s" keeps percent signs in the text from being read as formats, and a text too long for the
// buffer is cut.
void Feed(std::array<char, kFeedBufferSize>& buffer, const std::string& text) {
    std::snprintf(buffer.data(), buffer.size(), "%s", text.c_str());
}

class WindowLinesTest : public testing::Test {
protected:
    // The display flags are globals and would change the lines of the next test.
    void TearDown() override {
        g_regDisplayFlags = 0;
        g_stackViewBits = 0;
    }
};

TEST_F(WindowLinesTest, RegisterLinesAndTheirSections) {
    Session s;
    s.Type("R5=1234");
    s.Type("PSW=20");
    EXPECT_EQ(RegWindowLineCount(), 33);
    EXPECT_EQ(RegisterLine(5), " R5(tp)          00001234  ");
    g_regDisplayFlags = kRegShowDecimal;
    EXPECT_EQ(RegisterLine(5), " R5(tp)          00001234  (       4660)");
    g_regDisplayFlags = kRegShowSystem;
    EXPECT_EQ(RegWindowLineCount(), 45);
    EXPECT_EQ(RegisterLine(33), "");  // the section's heading
    EXPECT_EQ(RegisterLine(39), " PSW(5)          00000020   NP:0 EP:0 ID:1 SAT:0 C:0 O:0 S:0 Z:0");
    g_regDisplayFlags = kRegShowSystem | kRegShowGroup200 | kRegShowGroup400;
    EXPECT_EQ(RegWindowLineCount(), 47);
    // The count is 47, so the last line is 46 and this one is past the end.
    EXPECT_EQ(RegisterLine(47), "");
    // R0, a heading and a register that cannot change refuse every edit.
    EXPECT_EQ(RegWindowEditLine(kRegIncrement, 0), 0);
    EXPECT_EQ(RegWindowEditLine(kRegIncrement, 33), 0);
    EXPECT_EQ(RegWindowEditLine(0, 38), 0);  // ECR
    // An edit returns 1 when it was carried out and 0 when the line refuses it. Column 17 is where
    // the eight hexadecimal digits begin.
    EXPECT_EQ(RegWindowEditLine(kRegIncrement, 5), 1);
    EXPECT_EQ(RegisterLine(5).substr(17, 8), "00001235");
}

TEST_F(WindowLinesTest, StackLinesWhileStoppedRunningAndUnmapped) {
    Session s;
    s.Type("SP=3E00100");
    const std::vector<uint8_t> word = {0x78, 0x56, 0x34, 0x12};
    s.Board().GetBus().Load(0x03E00104, word);
    // The test does not set the word at SP itself, so just the label is compared.
    EXPECT_EQ(StackLine(0).substr(0, 10), " SP     : ");
    EXPECT_EQ(StackLine(1), " SP+  4 : 12345678");
    g_stackViewBits = kStackViewAddress;
    EXPECT_EQ(StackLine(1), " SP+  4[03E00104] : 12345678");
    s.Type("SP=5000000");
    g_stackViewBits = 0;
    EXPECT_EQ(StackLine(127), " SP+1FC : ????????");
    const uint16_t kept = g_targetRunState;
    g_targetRunState = kRunFree;
    // SP still points outside the map here, yet the line shows F digits and not question marks:
    // the running state is considered before the map.
    EXPECT_EQ(StackLine(2), " SP+  8 : FFFFFFFF");
    g_targetRunState = kept;
    EXPECT_EQ(StackLine(128), "");
}

TEST_F(WindowLinesTest, TheValuesLocationAndTheInspectEvent) {
    Session s;
    StopAt(s, "demo-O0", ".demo.c:115");
    s.Type("? total");
    // The location belongs to the value printed last, so each `?` has to come directly before the
    // call that formats it.
    char location[32];
    ConFormatValueLocation(location, sizeof location);
    EXPECT_STREQ(location, "(@03e00660)");
    s.Type("? total+1");  // a computed value has no place
    ConFormatValueLocation(location, sizeof location);
    EXPECT_STREQ(location, "");
    // 0x8100: the text parked in the key feed is inspected, the engine asks
    // for the window (request 1) with the value's texts.
    Feed(g_engineShared.keyFeed, "peak");
    s.Event(kEventInspect);
    EXPECT_STREQ(g_inspectTexts.expression.data(), "peak");
    EXPECT_NE(std::string(g_inspectTexts.value.data()).find("peak = -1"), std::string::npos)
        << g_inspectTexts.value.data();
}

TEST_F(WindowLinesTest, AWatchTheEngineRefusesSaysSoOnTheStatusBar) {
    Session s;
    StopAt(s, "demo-O0", ".demo.c:115");
    // Takes the messages left by loading and stopping, so that the list read below belongs to the
    // event.
    s.Errors();
    Feed(g_engineShared.workText, "1+");
    s.Event(kEventWatch);
    const std::vector<std::string> errors = s.Errors();
    // The string table holds CP932 text, which has to be converted before it can equal the UTF-8
    // messages.
    const std::string notice = "[status] " + Cp932ToUtf8(std::string(StringTableEntry(kStringCannotWatch)));
    EXPECT_NE(std::find(errors.begin(), errors.end(), notice), errors.end());
    Feed(g_engineShared.workText, "total");
    s.Event(kEventWatch);
    // One watch in the list also shows that the refused "1+" left no row behind.
    EXPECT_EQ(g_watches.count, 1);
}

TEST_F(WindowLinesTest, BreakOperationsDeleteAllOrOne) {
    Session s;
    s.Type("L " + FixturePath("demo-O0"));
    s.Type("BP main");
    s.Type("BP .demo.c:58");
    // The break's number is combined with the operation in one word, and it has to be in param1
    // before the event is sent.
    g_engineRequest.param1 = kBreakDelete | 1;
    s.Event(kEventBreakOperation);
    std::string listed = Session::Text(s.Type("BP"));
    EXPECT_EQ(listed.find("_main"), std::string::npos) << listed;
    // The other break survives, and an entry is still listed under number 1.
    EXPECT_NE(listed.find(" 1  E"), std::string::npos) << listed;
    g_engineRequest.param1 = kBreakDeleteAll;
    s.Event(kEventBreakOperation);
    listed = Session::Text(s.Type("BP"));
    EXPECT_EQ(listed.find(" 1  E"), std::string::npos) << listed;
}

TEST_F(WindowLinesTest, ABacktraceRowShowsItsSourceOrItsAddress) {
    // Gives the directory of the sources, without which the view could not be in source mode as
    // asserted below.
    Session s("-SD" + std::string(VELDRAN_TEST_DATA) + "/sim/src");
    StopAt(s, "demo-O0", ".demo.c:115");
    ASSERT_EQ(g_codeView.mode, kCodeSource);
    Feed(g_engineShared.keyFeed, " DEMO.C:58          : 03E0017C ring_put(r=..., value=1)");
    s.Event(kEventBacktraceRow);
    const uint16_t first = ConCodeFirstRow();
    const uint32_t third = static_cast<uint32_t>(ConCodeEndRow() - first) / 3;
    EXPECT_EQ(g_codeView.rowPosition[first], 58 - third);
    EXPECT_EQ(g_codeView.cursorRow, first + third);
    EXPECT_EQ(g_codeView.cursorColumn, 5);
    // Without a source column: the address in disassembly.
    Feed(g_engineShared.keyFeed, std::string(19, ' ') + ": 03E00400 main()");
    s.Event(kEventBacktraceRow);
    // In disassembly rowPosition holds an address instead of a line number, and the target takes
    // the first row itself, without the third above it.
    EXPECT_EQ(g_codeView.rowPosition[first], 0x03E00400u);
    EXPECT_EQ(g_codeView.mode, kCodeDisassembly);
}

}  // namespace
