// The code-view commands that ask the window side: the module chooser (its
// sorted order, the tie rule, the answers) and text search in the source,
// disassembly and command panes (the request's words, what each pane keeps
// of its last hit, the hit shown and marked); and the instruction field under
// the disassembly cursor.
#include "support/run_fixture.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "codec/codec.h"
#include "engine/pending.h"
#include "engine/scrollback_ring.h"
#include "engine/textscreen.h"
#include "engine/format.h"
#include "execution/code_find.h"
#include "execution/code_symbols.h"
#include "execution/code_view.h"
#include "execution/code_view_commands.h"
#include "execution/cursor_word.h"
#include "execution/module_choice.h"
#include "execution/pane_lines.h"
#include "execution/stop_view.h"
#include "symbols/public_symbols.h"
#include "symbols/source_files.h"
#include "symbols/source_modules.h"

namespace {

constexpr uint32_t kMain = kRam + 0x100;

// The sort's names for the pure tests: module m is called g_names[m].
std::vector<std::string> g_names;
// The sort takes a plain function as its name source, which cannot carry a list along, so the
// names come through g_names. A name longer than kCvNameBytes - 1 is cut by snprintf.
void TableName(uint16_t module, char* out) { std::snprintf(out, kCvNameBytes, "%s", g_names[module].c_str()); }

// Module numbers equal list positions here, so the returned order reads directly as indexes into
// names. g_names has to be filled before the sort runs, because TableName reads it during the
// comparisons.
std::vector<uint16_t> SortedOrder(const std::vector<std::string>& names) {
    g_names = names;
    std::vector<uint16_t> order(names.size()), modules(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::iota(modules.begin(), modules.end(), 0);
    ConSortModuleOrder(order.data(), modules.data(), static_cast<uint32_t>(names.size()), TableName);
    return order;
}

TEST(ModuleOrder, NamesSortAndEqualNamesKeepTheLowerModuleFirst) {
    // Sizes around the gaps the rule changes (9 becomes 11, 10 stays), and a large one.
    std::mt19937 random(7);
    for (std::size_t size : {1u, 2u, 9u, 10u, 11u, 12u, 14u, 15u, 200u}) {
        std::vector<std::string> names;
        // Five possible names mean that each list longer than five must hold duplicates, which is
        // what puts the tie rule to work. The fixed seed gives the same lists on each run.
        for (std::size_t i = 0; i < size; ++i)
            names.push_back(std::string(1, static_cast<char>('A' + random() % 5)) + ".C");
        std::vector<uint16_t> expected(size);
        std::iota(expected.begin(), expected.end(), 0);
        // The stable sort starts from ascending module numbers, so equal names stay in that order.
        // That makes it the reference for the tie rule: B, A, B gives 1, 0, 2.
        std::stable_sort(expected.begin(), expected.end(), [&](uint16_t a, uint16_t b) { return names[a] < names[b]; });
        EXPECT_EQ(SortedOrder(names), expected) << size << " names";
    }
    // Bytes compare as unsigned: a double-byte name sorts after plain ones.
    EXPECT_EQ(SortedOrder({"\x83\x65.C", "Z.C", "A.C"}), (std::vector<uint16_t>{2, 1, 0}));
}

class CodeViewFind : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        g_codeView = {};
        g_codeCursorMode = 0;
        g_disCursorColumn = 0;
        ConForgetFinds();
        SrcResetCache();
        std::string source;
        // Each tenth line reads like "int v10 = total;", with "total" at column 10 counted from 0.
        // The search tests rely on this spacing of ten lines and on that column.
        for (int i = 1; i <= 60; ++i)
            source += "int v" + std::to_string(i) + (i % 10 == 0 ? " = total;" : ";") + "\r\n";
        WriteFile("zeta.c", source);
        std::string alpha;
        for (int i = 1; i <= 12; ++i) alpha += "/* alpha " + std::to_string(i) + " */\n";
        WriteFile("alpha.c", alpha);
        WriteFile("mid.c", "/* mid 1 */\n");
        SrcSetModuleDirectory((std::filesystem::current_path().string() + "/").c_str());
        // NOPs fill the range so that the disassembly has one known two-byte instruction per row.
        // Tests then poke single exceptions into it, such as the invalid one below.
        for (uint32_t a = kRam; a < kRam + 0x400; a += 2) Poke16(a, {kNop});
        Poke16(kMain + 8, {0x07E0, 0x0400});  // no instruction
        ASSERT_EQ(SymAddPublic("_main", kMain, 0), 0);
        AddModule("zeta.c", {{10, kMain}, {11, kMain + 4}, {12, kMain + 8}});
        AddModule("alpha.c", {{1, kRam + 0x300}});
        AddModule("mid.c", {{1, kRam + 0x340}});
        SymSortIndex();
        HostSetBeep([this] { ++beeps_; });
        Pc() = kMain;
        Engine(RunShowCodeAtPc);
        ASSERT_EQ(g_codeView.mode, kCodeSource);
    }
    // The beep callback holds a pointer to this fixture, so it is taken out before the fixture
    // goes away.
    void TearDown() override {
        HostSetBeep(nullptr);
        SrcResetCache();
        SrcSetModuleDirectory("");
        RunFixture::TearDown();
    }
    // ASSERT needs a function returning void, and a failure leaves just this helper: SetUp would
    // go on with the next module.
    static void AddModule(const char* file, std::initializer_list<std::pair<uint32_t, uint32_t>> lines) {
        ASSERT_EQ(SymBeginModule(file, ""), 0);
        for (const auto& [line, address] : lines) ASSERT_EQ(SymAddLine(line, address), 0);
        SymEndModule();
    }
    // Reads the first 60 columns and cuts trailing blanks. On a blank row find_last_not_of gives
    // npos, npos + 1 wraps to 0, and the result is an empty string.
    static std::string Row(uint16_t r) {
        std::string text;
        for (uint16_t c = 0; c < 60; ++c) text += static_cast<char>(g_textScreen.Cell(c, r)[0]);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    // The columns of a row that carry the match mark.
    static std::string Marked(uint16_t r) {
        std::string text;
        // Marked characters are joined without gaps, so comparing with the search word also fails
        // when a cell too many or too few carries the mark.
        for (uint16_t c = 0; c < 60; ++c)
            if (g_textScreen.Cell(c, r)[1] == 32) text += static_cast<char>(g_textScreen.Cell(c, r)[0]);
        return text;
    }
    // A window side that searches as the terminal face does: through the
    // engine's line reader, forward or backward, from behind the last hit.
    void ServeSearch(const std::string& text) {
        // The text is captured by value because the handler runs long after ServeSearch has
        // returned.
        host_.Serve(kRequestFind, [this, text](EngineRequest& q) {
            // The copy is taken before the reply overwrites param2 and param13 to param16, so
            // asked_ shows what the command really sent.
            asked_.push_back(q);
            const bool backward = q.param2 & kFindBackward;
            const uint16_t kept = g_engineKeyInput.eventWindow;
            // ConGetPaneLine is given no pane, just a line number; the pane follows from
            // eventWindow. It is set for the search and put back at the end.
            g_engineKeyInput.eventWindow = q.param1 & kFindCommandPane ? kWindowKindCommand : kWindowKindCode;
            q.param13 = 0;
            char line[kPaneLineBytes];
            // The counter is signed so that a backward search can step from 0 to -1 and stop; an
            // unsigned one would wrap. The 4000 bounds a pane whose reader keeps delivering lines.
            for (int64_t n = q.param3; n >= 0 && n < 4000; n += backward ? -1 : 1) {
                if (ConGetPaneLine(line, static_cast<uint32_t>(n)) == kPaneLineNone) break;
                const std::string s = line;
                // param5 is the last hit's line plus one, which leaves 0 free to mean that there
                // is no last hit. The column in param4 counts on that line alone; other lines are
                // searched whole.
                const bool last = q.param5 != 0 && n == q.param5 - 1;
                // The search resumes one character beyond the last hit's start. Forward with
                // param4 = 10 looks from column 11; backward with param4 = 8 accepts matches
                // starting at column 7 or before.
                std::size_t at =
                    backward ? s.rfind(text, last ? (q.param4 ? q.param4 - 1 : std::string::npos) : std::string::npos)
                             : s.find(text, last ? q.param4 + 1 : 0);
                // Nothing can start before column 0, but the npos chosen above for param4 = 0
                // would search the whole line and find the old hit again, so that result is
                // dropped.
                if (backward && last && q.param4 == 0) at = std::string::npos;
                if (at == std::string::npos) continue;
                // The reply: param13 says whether there is a hit, param14 is its line, param15 its
                // first column and param16 the column behind its last character.
                q.param13 = 1;
                q.param14 = static_cast<uint32_t>(n);
                q.param15 = static_cast<uint32_t>(at);
                q.param16 = static_cast<uint32_t>(at + text.size());
                break;
            }
            // The direction alone goes back in param2, without the repeat and other request bits,
            // since the command may keep it for the next repeat.
            q.param2 = backward ? static_cast<uint32_t>(kFindBackward) : 0u;
            hits_.push_back(q.param13 ? static_cast<int64_t>(q.param14) : -1);
            g_engineKeyInput.eventWindow = kept;
        });
    }
    void Find(uint16_t flags) {
        Engine([flags] { ConFindText(flags); });
    }
    int beeps_ = 0;
    std::vector<EngineRequest> asked_;  // as posted
    std::vector<int64_t> hits_;         // the line answered, -1 none
};

TEST_F(CodeViewFind, TheChooserOffersTheModulesByNameAndShowsTheOneChosen) {
    std::vector<EngineRequest> offered;
    uint32_t answer = 0;
    host_.Serve(kRequestChooseModule, [&](EngineRequest& q) {
        offered.push_back(q);
        // The low half of param1 stays the module count. The high half brings the shown entry in
        // and takes the chosen entry out. answer is captured by reference, so each step below
        // changes the reply without a new handler.
        q.param1 = (q.param1 & 0xFFFF) | answer << 16;
    });
    const uint16_t first = ConCodeFirstRow();
    answer = kChoiceCancelled;
    Engine(ConChooseModule);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].param1, 3u | 2u << 16) << "three modules; ZETA.C, shown, is entry 2";
    std::vector<std::string> listed;
    // Two steps lead to a name: order[k] gives the place in modules, and modules gives the module
    // number. Entry numbers in requests and answers are positions k in the sorted list.
    for (uint32_t k = 0; k < g_moduleChoice.count; ++k)
        listed.push_back(CvModuleFile(g_moduleChoice.modules[g_moduleChoice.order[k]]));
    EXPECT_EQ(listed, (std::vector<std::string>{"ALPHA.C", "MID.C", "ZETA.C"}));
    EXPECT_STREQ(g_codeView.file, "ZETA.C") << "cancelled";

    // The entry already shown in source mode changes nothing.
    answer = 2;
    // Clearing the record first means that the count below covers this one command, not the
    // drawing done before it.
    host_.ClearServed();
    Engine(ConChooseModule);
    const std::vector<uint16_t> served = host_.ServedCodes();
    EXPECT_EQ(std::count(served.begin(), served.end(), kRequestScrollPos), 0) << "nothing redrawn";
    EXPECT_STREQ(g_codeView.file, "ZETA.C");

    answer = 0;
    Engine(ConChooseModule);
    EXPECT_STREQ(g_codeView.file, "ALPHA.C");
    EXPECT_EQ(Row(first), "0001|/* alpha 1 */");

    // From disassembly the same module comes back in source.
    g_codeView.request = 0;
    // Entry 0 is again the module on view, but the pane is now in disassembly, so the choice must
    // act instead of being passed over as it was for entry 2.
    Engine([] { ConSwitchCodeMode(kCodeDisassembly, false); });
    ASSERT_EQ(g_codeView.mode, kCodeDisassembly);
    answer = 0;
    Engine(ConChooseModule);
    EXPECT_EQ(g_codeView.mode, kCodeSource);
    EXPECT_EQ(g_codeView.request, 2);
    EXPECT_EQ(Row(first), "0001|/* alpha 1 */");

    // An answer outside the list is no choice.
    answer = 7;
    Engine(ConChooseModule);
    EXPECT_STREQ(g_codeView.file, "ALPHA.C");
}

TEST_F(CodeViewFind, TheNextModuleMarksThePcOnlyInThePcsFile) {
    const uint16_t first = ConCodeFirstRow();
    auto pcRows = [first] {
        int n = 0;
        // Column 6 lies in the source text, behind the five cells of line number and bar, so the
        // test looks at the text's attribute.
        for (uint16_t r = first; r < ConCodeEndRow(); ++r) n += g_textScreen.Cell(6, r)[1] == kAttrPcRow;
        return n;
    };
    ASSERT_EQ(pcRows(), 1);
    Engine(ConShowNextModule);
    EXPECT_STREQ(g_codeView.file, "ALPHA.C");
    EXPECT_EQ(pcRows(), 0) << Row(first);
    Engine(ConShowNextModule);
    Engine(ConShowNextModule);
    EXPECT_STREQ(g_codeView.file, "ZETA.C");
    EXPECT_EQ(pcRows(), 1) << "back at the PC's file, at the place it was left";
}

TEST_F(CodeViewFind, SourceSearchMovesTheCursorToTheHitAndRepeatsFromThere) {
    ServeSearch("total");
    Engine(ConToggleCodeCursor);
    const uint16_t first = ConCodeFirstRow();
    g_codeView.cursorRow = first;
    const uint32_t top = g_codeView.rowPosition[first];
    Find(kFindNew);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].param1, kFindSourcePane);
    EXPECT_EQ(asked_[0].param2, 0u);
    EXPECT_EQ(asked_[0].param3, top);
    EXPECT_EQ(asked_[0].param4, 0u);
    // The cursor's place is sent in the form of a last hit, line plus one and column 0, so the
    // search starts just behind the cursor.
    EXPECT_EQ(asked_[0].param5, top + 1);
    const uint32_t hit = top <= 10 ? 10 : 20;
    const uint16_t row = g_codeView.cursorRow;
    EXPECT_EQ(g_codeView.rowPosition[row], hit);
    // The cursor column counts screen cells: five for the "0010|" prefix plus column 10 in the
    // text. The requests carry the bare text column, hence 10 for param4 in the repeat.
    EXPECT_EQ(g_codeView.textColumn, 5 + 10);
    EXPECT_EQ(Marked(row), "total") << Row(row);

    // Again: from behind the hit's first character, to the next line holding it.
    Find(kFindRepeatAgain);
    ASSERT_EQ(asked_.size(), 2u);
    EXPECT_EQ(asked_[1].param1, kFindSourcePane | kFindAgainBit);
    EXPECT_EQ(asked_[1].param2, static_cast<uint32_t>(kFindRepeat));
    EXPECT_EQ(asked_[1].param4, 10u);
    EXPECT_EQ(g_codeView.rowPosition[g_codeView.cursorRow], hit + 10);

    // Nothing found: the pane stays as it was.
    ServeSearch("absent");
    const uint32_t shownTop = g_codeView.rowPosition[first];
    const uint16_t cursor = g_codeView.cursorRow;
    Find(kFindNew);
    EXPECT_EQ(g_codeView.rowPosition[first], shownTop);
    EXPECT_EQ(g_codeView.cursorRow, cursor);
}

TEST_F(CodeViewFind, ABackwardAnswerIsKeptForTheRepeat) {
    host_.Serve(kRequestFind, [this](EngineRequest& q) {
        asked_.push_back(q);
        q.param13 = 0;
        q.param2 = kFindBackward;  // the user turned the search backward
    });
    Engine(ConToggleCodeCursor);
    Find(kFindNew);
    Find(kFindRepeat);
    ASSERT_EQ(asked_.size(), 2u);
    EXPECT_EQ(asked_[1].param2, static_cast<uint32_t>(kFindRepeat)) << "nothing was found, so nothing was kept";

    host_.Serve(kRequestFind, [this](EngineRequest& q) {
        asked_.push_back(q);
        // This time the reply reports a hit along with the backward direction, so the next repeat
        // must carry both bits. asked_ still holds the two earlier requests, which puts that
        // repeat at index 3.
        q.param13 = 1;
        q.param14 = 20;
        q.param15 = 9;
        q.param16 = 14;
        q.param2 = kFindBackward;
        char line[kPaneLineBytes];
        g_engineKeyInput.eventWindow = kWindowKindCode;
        ConGetPaneLine(line, 20);
    });
    Find(kFindNew);
    Find(kFindRepeat);
    ASSERT_EQ(asked_.size(), 4u);
    EXPECT_EQ(asked_[3].param2, static_cast<uint32_t>(kFindRepeat) | kFindBackward);
}

TEST_F(CodeViewFind, TheCommandPaneSearchGoesUpAndContinuesOnlyOnTheSameView) {
    ServeSearch("needle");
    g_consoleRouting.windowLineCapture = nullptr;  // the lines go to the pane
    Engine([] {
        for (int i = 0; i < 60; ++i) ConPrintf("\nline %d%s", i, i % 20 == 5 ? " needle" : "");
        ConPrintf("\n");
    });
    const uint32_t bottom = static_cast<uint32_t>(g_ring.viewLine - 1);
    Find(kFindNew);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].param1, kFindCommandPane);
    EXPECT_EQ(asked_[0].param2, static_cast<uint32_t>(kFindBackward)) << "a new search goes up";
    EXPECT_EQ(asked_[0].param3, bottom);
    EXPECT_EQ(asked_[0].param5, 0u);
    ASSERT_GE(hits_[0], 0);
    // "line 45 needle": on the pane, marked where it stands.
    std::vector<std::string> pane = host_.CommandPane();
    const auto shown =
        std::find_if(pane.begin(), pane.end(), [](const std::string& s) { return s == "line 45 needle"; });
    ASSERT_NE(shown, pane.end());
    const uint16_t row =
        static_cast<uint16_t>(g_textScreen.viewports[kViewportCommand].firstRow + (shown - pane.begin()));
    EXPECT_EQ(Marked(row), "needle");

    // The repeat goes on above the hit while the view is the same...
    Find(kFindRepeat);
    ASSERT_EQ(asked_.size(), 2u);
    EXPECT_EQ(asked_[1].param3, hits_[0]);
    EXPECT_EQ(asked_[1].param5, hits_[0] + 1);
    EXPECT_EQ(asked_[1].param4, 8u);
    pane = host_.CommandPane();
    EXPECT_NE(std::find(pane.begin(), pane.end(), "line 25 needle"), pane.end()) << "the pane moved up to the hit";
    // ...and starts afresh at the bottom once new output moved the view.
    Engine([] { ConPrintf("more\n"); });
    Find(kFindRepeat);
    ASSERT_EQ(asked_.size(), 3u);
    EXPECT_EQ(asked_[2].param5, 0u);
    EXPECT_EQ(asked_[2].param4, 0u);
}

TEST_F(CodeViewFind, DisassemblySearchFollowsTheRowsPastThePane) {
    // The one ADD among the NOPs, 0x100 bytes behind the PC, so the search has to read rows that
    // the pane does not show yet.
    Poke16(kRam + 0x200, {kAdd1R10});
    ServeSearch("ADD");
    g_codeView.request = 0;
    Engine([] { ConSwitchCodeMode(kCodeDisassembly, false); });
    Engine(ConToggleCodeCursor);
    const uint16_t first = ConCodeFirstRow();
    g_codeView.cursorRow = first;
    Find(kFindNew);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].param1, kFindDisassemblyPane);
    EXPECT_EQ(asked_[0].param2, static_cast<uint32_t>(kFindDisassemblyRows));
    EXPECT_EQ(asked_[0].param3, 0u);
    EXPECT_EQ(asked_[0].param5, 0u);
    // Disassembly lines are numbered from the pane's first row, so a number at or above the pane's
    // height is a row below its end.
    ASSERT_GE(hits_[0], ConCodeEndRow() - first) << "the hit lies past the pane";
    const uint16_t row = g_codeView.cursorRow;
    EXPECT_EQ(Row(row).substr(0, 8), "03E00200") << Row(row);
    EXPECT_EQ(Marked(row), "ADD");
    // The repeat goes on behind the hit while the pane shows it...
    Find(kFindRepeat);
    ASSERT_EQ(asked_.size(), 2u);
    // The hit is counted from the first row of the pane as it stands after the move, not by the
    // number the first search answered. Column 21 is where the mnemonic starts.
    EXPECT_EQ(asked_[1].param5, row - first + 1u);
    EXPECT_EQ(asked_[1].param4, 21u);
    // ...and from the cursor row once the cursor moved.
    Engine([] { ConLineUp(); });
    Find(kFindRepeat);
    ASSERT_EQ(asked_.size(), 3u);
    EXPECT_EQ(asked_[2].param5, 0u);
    EXPECT_EQ(asked_[2].param4, 0u);
}

TEST_F(CodeViewFind, TheInstructionFieldUnderTheDisassemblyCursor) {
    struct Case {
        const char* line;
        std::size_t column;
        const char* expected;  // null: nothing
    };
    // Columns 0, 9 and 21 pick address, code bytes and instruction. In the instruction, a symbol
    // name ending in 0xFE and the text from ";" on are left out, the tab becomes one blank and
    // blanks around the comma go: "MOV\t\xFFhigh\xFEr1, r2" gives "MOV r1,r2".
    const Case cases[] = {
        {"03E00100 0000        NOP", 0, "03E00100"},
        {"03E00100 0000        NOP", 9, "0000"},
        {"03E00100 0000        NOP", 21, "NOP"},
        {"03E00104 0781 0010   JARL\t200 _a_name\xFE ,r31", 21, "JARL 200,r31"},
        {"03E00104 0781 0010   MOV\t\xFFhigh\xFEr1, r2", 21, "MOV r1,r2"},
        {"03E00104 0781 0010   CALLT\t5 ; 3E00100 _f", 21, "CALLT 5"},
        {"03E00104 07E0        ????", 21, nullptr},
        {"03E00104 07E0        ???", 21, nullptr},
    };
    for (const Case& c : cases) {
        char out[64] = {};
        const bool found = CvInstructionField(c.line, c.column, out, sizeof out);
        if (c.expected == nullptr) {
            EXPECT_FALSE(found) << c.line;
        } else {
            EXPECT_TRUE(found) << c.line;
            EXPECT_STREQ(out, c.expected) << c.line << " at " << c.column;
        }
    }

    // In the pane: the cursor's row, the field its column names; a row
    // without an instruction beeps.
    g_codeView.request = 0;
    Engine([] { ConSwitchCodeMode(kCodeDisassembly, false); });
    Engine(ConToggleCodeCursor);
    const uint16_t first = ConCodeFirstRow();
    // Both start at the label row, which matches neither text, so a value still equal to first
    // means that the row was not found.
    uint16_t nop = first, bad = first;
    for (uint16_t r = first; r < ConCodeEndRow(); ++r) {
        if (Row(r) == "03E00104 0000        NOP") nop = r;
        if (Row(r).rfind("03E00108 07E0", 0) == 0) bad = r;
    }
    ASSERT_NE(nop, first);
    ASSERT_NE(bad, first);
    const char* expected[] = {"03E00104", "0000", "NOP"};
    g_codeView.cursorRow = nop;
    for (const char* field : expected) {
        char out[64] = {};
        Engine([&] { EXPECT_TRUE(ConInstructionAtCursor(out, sizeof out)); });
        EXPECT_STREQ(out, field);
        // Each call moves to the next field, columns 0, 9, 21 and back to 0, in step with the
        // expected texts.
        ConCycleDisCursorColumn();
    }
    EXPECT_EQ(g_disCursorColumn, 0) << "the cycle comes back to the address";
    EXPECT_EQ(beeps_, 0);
    g_codeView.cursorRow = bad;
    // The cycle ended on the address, so the instruction column is set by hand to ask for the
    // invalid instruction itself. The beep count runs on from here: 1, then 2 for the label row.
    g_disCursorColumn = 21;
    char out[64] = {};
    Engine([&] { EXPECT_FALSE(ConInstructionAtCursor(out, sizeof out)); });
    EXPECT_EQ(beeps_, 1) << "an invalid instruction";
    g_codeView.cursorRow = first;  // the label row
    Engine([&] { EXPECT_FALSE(ConInstructionAtCursor(out, sizeof out)); });
    EXPECT_EQ(beeps_, 2) << "no instruction row";
}

}  // namespace
