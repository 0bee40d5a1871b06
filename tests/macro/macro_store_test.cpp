// The macro store in process: built-in definitions, definition and
// replacement, recovery, KILL and the expansion of body lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/command_loop.h"
#include "engine/command_cursor.h"
#include "engine/command_state.h"
#include "engine/key_wait.h"
#include "engine/macro_run.h"
#include "engine/macro_store.h"
#include "engine/messages.h"
#include "engine/pane_layout.h"
#include "engine/request.h"
#include "engine/textscreen.h"
#include "engine/retmain.h"

namespace {

class MacroStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        MacAllocStore();
        while (MacFeedActive()) {
            if (!MacFeedLine(g_inputLine.data())) break;
            Bracketed([] { EngExecuteLine(); });
        }
        MacRecover();
    }
    void TearDown() override { MacRecover(); }

    // Runs a routine as the window side calls engine routines; the window-side
    // error word then holds message number + 1 of an error.
    static uint16_t Bracketed(void (*routine)()) {
        g_engineKeyInput.errorWord = 0;
        EngCallBracketed(routine);
        return std::exchange(g_engineKeyInput.errorWord, 0);
    }
    // Executes line with keys typed for the lines it reads.
    static uint16_t Execute(const char* line, const char* typed = "") {
        ConFeedKeys(typed, 1);
        std::strncpy(g_inputLine.data(), line, g_inputLine.size() - 1);
        const uint16_t error = Bracketed([] { EngExecuteLine(); });
        ConDropFedKeys();
        MacRecover();
        return error;
    }
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const NameEntry& e : MacNameTable()) names.emplace_back(e.name);
        return names;
    }
    static std::string Body(const char* name) {
        const int at = MacFindEntry(name);
        return at < 0 ? "<none>" : g_macroStore.table[at].body;
    }
};

TEST_F(MacroStoreTest, BuiltinsAreDefinedByTheirTextsInDescendingOrder) {
    EXPECT_EQ(MacBuiltinTexts().size(), 119u);
    const std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), 119u);
    EXPECT_TRUE(std::is_sorted(names.rbegin(), names.rend(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<uint8_t>(x) < static_cast<uint8_t>(y);
        });
    }));
    EXPECT_EQ(Body("Q"), "EXIT %0\r");
    EXPECT_EQ(Body("WHILE{"), "\x82\r");
    EXPECT_EQ(Body("NC"), "\xEA\r");
    // Sizes from the default 32 KB macro area.
    EXPECT_EQ(g_macroStore.slots, 612u);
    EXPECT_EQ(g_macroStore.textBytes, 30320u);
}

TEST_F(MacroStoreTest, DefinitionReplacesAndRefusesBuiltinNames) {
    EXPECT_EQ(Execute("{d", "PF 'x'\r}\r"), 6 + 1);
    EXPECT_EQ(Names().size(), 119u);

    EXPECT_EQ(Execute("{dump", "PF 'one'\rPF 'two'\r}\r"), 0);
    EXPECT_EQ(Body("DUMP"), "PF 'one'\rPF 'two'\r");
    const char* const freeAfterFirst = g_macroStore.free;
    EXPECT_EQ(Execute("{DUMP", "PF 'three'\r}\r"), 0);
    EXPECT_EQ(Body("DUMP"), "PF 'three'\r");
    EXPECT_EQ(Names().size(), 120u);
    // The replaced text is gone: the store grew only by the difference.
    EXPECT_EQ(g_macroStore.free, freeAfterFirst - std::strlen("PF 'one'\rPF 'two'\r") + std::strlen("PF 'three'\r"));
    // DUMP stands before D, so that the dispatcher finds it first.
    const std::vector<std::string> names = Names();
    EXPECT_LT(std::find(names.begin(), names.end(), "DUMP"), std::find(names.begin(), names.end(), "D"));
}

TEST_F(MacroStoreTest, NestedBlocksStayInsideTheBody) {
    EXPECT_EQ(Execute("{NEST", "IF{ 1\rPF 'a'\r}ELSE{\rPF 'b'\r}\rDO{\r}WHILE 0\r}\r"), 0);
    EXPECT_EQ(Body("NEST"), "IF{ 1\rPF 'a'\r}ELSE{\rPF 'b'\r}\rDO{\r}WHILE 0\r");
}

TEST_F(MacroStoreTest, AbandonedDefinitionLeavesTheTableAsBefore) {
    ASSERT_EQ(Execute("{AAA", "X\r}\r"), 0);
    const std::vector<std::string> before = Names();
    const char* const freeBefore = g_macroStore.free;
    // The typed lines run out inside the body: the definition is abandoned.
    EXPECT_NE(Execute("{MIDDLE", "PF 'x'\r"), 0);
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(g_macroStore.free, freeBefore);
    EXPECT_NE(Execute("{AAA", "Y\r"), 0);
    EXPECT_EQ(Body("AAA"), "X\r");
}

TEST_F(MacroStoreTest, AnAbandonedBodyPutsBackTheReadingWords) {
    // Abandoned in a window-side bracket, where no command loop recovers the macro state.
    ConFeedKeys("PF 'x'\r", 1);
    std::strncpy(g_inputLine.data(), "{MIDDLE", g_inputLine.size() - 1);
    EXPECT_NE(Bracketed([] { EngExecuteLine(); }), 0);
    ConDropFedKeys();
    EXPECT_EQ(g_bodyReading, 0);
    EXPECT_EQ(g_readingCommand, 0);
}

TEST_F(MacroStoreTest, KillRemovesTheTextAndMovesTheRestDown) {
    ASSERT_EQ(Execute("{ONE", "PF '1'\r}\r"), 0);
    ASSERT_EQ(Execute("{TWO", "PF '2'\r}\r"), 0);
    ASSERT_EQ(Execute("{THREE", "PF '3'\r}\r"), 0);
    const char* const freeBefore = g_macroStore.free;
    EXPECT_EQ(Execute("KILL one"), 0);
    EXPECT_EQ(Body("ONE"), "<none>");
    EXPECT_EQ(Body("TWO"), "PF '2'\r");
    EXPECT_EQ(Body("THREE"), "PF '3'\r");
    EXPECT_EQ(g_macroStore.free, freeBefore - std::strlen("ONE") - 1 - std::strlen("PF '1'\r") - 1);
    EXPECT_EQ(Names().size(), 121u);
}

TEST_F(MacroStoreTest, BodyLinesExpandTheirArguments) {
    struct Case {
        const char* body;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"A %0 B %1\r", {"A first B "}},  // "[x" loses its first and last characters
        {"%2|%9|\r", {"a,b||"}},          // [a,b] passes a,b; a missing argument gives nothing
        {"100%%\r%q\r", {"100%", "q"}},
        {"50%\rnext\r", {"50%", "next"}},  // a '%' at the end of a line does not swallow the line end
        {"last%", {}},                     // nor the end of the body
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        MacroFrame frame{.args = {"first", "[x", "[a,b]"}, .body = c.body};
        g_macroFrame = &frame;
        std::vector<std::string> lines;
        while (MacNextLine()) lines.emplace_back(g_inputLine.data());
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(*frame.body, 0);
        g_macroFrame = nullptr;
    }
}

TEST_F(MacroStoreTest, CursorStatementsWorkInTheCommandArea) {
    ConAllocScreen();
    g_paneSizes = {20, 20};
    ConLayoutPanes(kWindowKindCommand);
    ConResetViewport();
    const uint16_t first = g_textScreen.firstRow;
    ASSERT_LT(first + 3, g_textScreen.lastRow);
    EXPECT_EQ(Execute("LOCATE 5,3"), 0);
    EXPECT_EQ(g_textScreen.column, 5);
    EXPECT_EQ(g_textScreen.row, first + 3);
    ConScreenPuts("text");
    EXPECT_EQ(Execute("HOME"), 0);
    EXPECT_EQ(g_textScreen.column, 0);
    EXPECT_EQ(g_textScreen.row, first);
    EXPECT_EQ(*g_textScreen.Cell(5, first + 3), 't');
    EXPECT_EQ(Execute("CLS"), 0);
    EXPECT_EQ(*g_textScreen.Cell(5, first + 3), ' ');
    EXPECT_EQ(g_textScreen.row, first);
    EXPECT_NE(Execute("LOCATE x,1"), 0);
    // A row beyond the area is its last row, never one of the code area above it.
    for (const char* line : {"LOCATE 2,500", "LOCATE 2,65535", "LOCATE 2,4294967295"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Execute(line), 0);
        EXPECT_EQ(g_textScreen.row, g_textScreen.lastRow - 1);
    }
}

}  // namespace
