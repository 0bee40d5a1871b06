// The tool library with the real engine on the in-process board: the test
// lays out a program directory with one form of the test library
// (tests/toolif/library) and loads it from there; its callbacks run on the
// window side as the desktop would call them, the requests they leave run at
// the engine's next poll.
#include "toolif/tool_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/request.h"
#include "engine/textscreen.h"
#include "execution/breakpoints.h"
#include "execution/code_view.h"
#include "execution/registers.h"
#include "execution/runctl.h"
#include "support/session.h"
#include "symbols/public_symbols.h"
#include "toolif/tool_request.h"
#include "toolif/wyndbg.h"

namespace {

namespace fs = std::filesystem;

// The demo the fixture loads for each test. Several tests load it again or compare against
// addresses in it, so the constants below hold for this build alone.
const std::string kDemo = std::string(VELDRAN_TEST_DATA) + "/sim/build/demo-O0.elf";
constexpr uint32_t kMain = 0x3e00400;  // demo.c:111

// Tells whether the dynamic loader still holds `file`, by looking for its path in the process's
// own memory map, where Linux lists the path of each mapped file. The path must be absolute, as it
// is when built from current_path(), since that is how the map spells it.
bool Mapped(const fs::path& file) {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find(file.string()) != std::string::npos;
}

class ToolLibraryTest : public testing::Test {
protected:
    ToolLibraryTest() {
        fs::create_directory(program_);
        s_.Type("L " + kDemo);
        s_.Type("SYSC OFF");  // G then runs in the background
        s_.Errors();
    }
    // Runs before any member is destroyed, so the tick, which captures `this` and uses s_, is
    // emptied while s_ still lives; left set, a later post would call into a dead fixture. It also
    // runs after tests that loaded nothing or have unloaded already, so GuiWynUnload has to accept
    // that.
    ~ToolLibraryTest() override {
        GuiWynUnload();
        GuiWynSetTick({});
    }

    // The form of the test library as libwyndbg.so in `directory`.
    static fs::path Place(const char* form, const fs::path& directory) {
        const fs::path to = directory / kToolLibraryName;
        // The form picks the source, the target name stays the same: "wyndbg_refuses" is copied
        // from libwyndbg_refuses.so to kToolLibraryName. Overwriting is needed because the fixture
        // does not empty the directory between tests, and copy_file would throw on a file left
        // there.
        fs::copy_file(fs::path(VELDRAN_TEST_LIBRARIES) / (std::string("lib") + form + ".so"), to,
                      fs::copy_options::overwrite_existing);
        return to;
    }

    // Loads the complete form; the callbacks' posts tick the session.
    void LoadComplete() {
        library_ = Place("wyndbg", program_);
        ASSERT_EQ(GuiWynLoad(program_.string(), this, 0), 0);
        // Set after the load, so from here on a callback that posts a request gives the session a
        // turn by itself. Tests that want to see the stored request empty the tick again.
        GuiWynSetTick([this] { s_.Tick(); });
        // RTLD_NOLOAD gives a handle only if the library is in the process already, so a null here
        // means GuiWynLoad did not load the file placed at library_.
        void* self = dlopen(library_.c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(self, nullptr);
        // The library hands back the very pointer WynInit received, so the tests call the
        // debugger's own table and not a copy.
        table_ = reinterpret_cast<const ToolCallbackTable* (*)()>(dlsym(self, "WynTestTable"))();
        // A pointer to the library's live vector: notices that arrive later show up in it without
        // another call.
        notices_ = reinterpret_cast<const std::vector<uint32_t>* (*)()>(dlsym(self, "WynTestNotices"))();
        readsInNotice_ = reinterpret_cast<const std::vector<uint32_t>* (*)()>(dlsym(self, "WynTestReadsInNotice"))();
        layout_ = reinterpret_cast<std::size_t (*)(int)>(dlsym(self, "WynTestLayout"));
        // Drops only the reference the dlopen above added; the debugger's own keeps the library,
        // and with it the pointers just fetched, in place. Without this call the library would
        // stay mapped after GuiWynUnload.
        dlclose(self);
        ASSERT_NE(table_, nullptr);
    }

    // Lets the engine finish what a request started: each turn of the window
    // side serves what the request asked for on its way.
    void Settle() {
        // Bounded, so that a request nobody takes fails at the assertion after 100 turns and does
        // not hang the test.
        for (int turn = 0; turn < 100 && g_toolRequest.code != kToolNone; ++turn) s_.Tick();
        ASSERT_EQ(g_toolRequest.code, kToolNone);
        s_.Wait(1);
    }

    Session s_{"-SD" + std::string(VELDRAN_TEST_DATA) + "/sim/src"};
    // Absolute because current_path() is: GuiWynLoad refuses a relative directory, and Mapped
    // compares whole paths.
    const fs::path program_ = fs::current_path() / "program";
    fs::path library_;
    // This and the three members below are filled by LoadComplete. What they point to belongs to
    // the library or to the debugger's load of it, so they must not be used after GuiWynUnload.
    const ToolCallbackTable* table_ = nullptr;
    const std::vector<uint32_t>* notices_ = nullptr;
    const std::vector<uint32_t>* readsInNotice_ = nullptr;
    std::size_t (*layout_)(int) = nullptr;
};

TEST_F(ToolLibraryTest, WithoutALibraryEveryNoticeAnswersTheStubAndTheDebuggerWorksAlike) {
    EXPECT_EQ(GuiWynLoad(program_.string(), nullptr, 0), kToolStubResult);
    EXPECT_FALSE(GuiWynLoaded());
    // The same three notices that a trace and a load send to a real library in a later test. Both
    // ways of sending them, the direct one and GuiNotifyToolStatus, must give the stub's answer.
    for (const uint16_t status : {4, 104, 80}) {
        EXPECT_EQ(GuiWynNtcStsChg(status), kToolStubResult);
        EXPECT_EQ(GuiNotifyToolStatus(status), kToolStubResult);
    }
    const uint32_t pc = g_registers.display[kRegPcCell];
    s_.Type("T");
    // The program counter must have moved: the step is carried out although no library hears of
    // it.
    EXPECT_NE(g_registers.display[kRegPcCell], pc);
    EXPECT_TRUE(s_.Errors().empty());
}

TEST_F(ToolLibraryTest, OnlyACompleteAcceptingLibraryInTheProgramsOwnDirectoryIsUsed) {
    // Forms the debugger must not keep: released at once.
    for (const char* form : {"wyndbg_noimplvl", "wyndbg_refuses"}) {
        SCOPED_TRACE(form);
        const fs::path placed = Place(form, program_);
        // Both files can be opened, yet neither is kept: one lacks WynGetImpLvl, the other answers
        // 1 from WynInit. Each must give the same result as having no library at all.
        EXPECT_EQ(GuiWynLoad(program_.string(), nullptr, 0), kToolStubResult);
        EXPECT_FALSE(GuiWynLoaded());
        EXPECT_FALSE(Mapped(placed));
        EXPECT_EQ(GuiWynNtcStsChg(4), kToolStubResult);
        // Taken away so that the searches after the loop find the program's directory without a
        // library; otherwise they would not show that the other places are ignored.
        fs::remove(placed);
    }
    // A library in the current directory or on the search path of the
    // dynamic loader is not looked for; nor is a relative directory.
    const fs::path elsewhere = fs::current_path() / "lib";
    fs::create_directory(elsewhere);
    Place("wyndbg", fs::current_path());
    Place("wyndbg", elsewhere);
    setenv("LD_LIBRARY_PATH", elsewhere.c_str(), 1);
    EXPECT_EQ(GuiWynLoad(program_.string(), nullptr, 0), kToolStubResult);
    // The complete library lies in the current directory at this moment, so "." would find it if
    // relative directories were accepted.
    EXPECT_EQ(GuiWynLoad(".", nullptr, 0), kToolStubResult);
    EXPECT_EQ(GuiWynLoad("", nullptr, 0), kToolStubResult);
    unsetenv("LD_LIBRARY_PATH");
    EXPECT_FALSE(GuiWynLoaded());
    // The complete form in the program's directory is kept until unloaded.
    LoadComplete();
    EXPECT_TRUE(Mapped(library_));
    EXPECT_EQ(GuiWynUnload(), 0);
    // The file is still in the directory; what has gone is the mapping, which shows that the
    // debugger gave up its last reference.
    EXPECT_FALSE(Mapped(library_));
    EXPECT_EQ(GuiWynNtcStsChg(4), kToolStubResult);
}

TEST_F(ToolLibraryTest, TheTableHasTheLayoutOfThePublishedHeader) {
    LoadComplete();
    // The left side was computed when the library was compiled, the right side here. The numbers
    // are the cases of WynTestLayout, with 4 reaching its default.
    EXPECT_EQ(layout_(0), sizeof(ToolCallbackTable));
    EXPECT_EQ(layout_(1), offsetof(ToolCallbackTable, ReadMemory));
    EXPECT_EQ(layout_(2), offsetof(ToolCallbackTable, AddressToLine));
    EXPECT_EQ(layout_(3), offsetof(ToolCallbackTable, callback21));
    EXPECT_EQ(layout_(4), offsetof(ToolCallbackTable, unsupported[20]));
    // 43 entries behind the size and version words.
    EXPECT_EQ(sizeof(ToolCallbackTable), 8 + 43 * sizeof(void*));
    // WynInit compares these two words and refuses the table when either differs. With 8-byte
    // pointers the size is 8 + 43 * 8 = 352.
    EXPECT_EQ(table_->size, sizeof(ToolCallbackTable));
    EXPECT_EQ(table_->version, WYN_TABLE_VERSION);
}

TEST_F(ToolLibraryTest, TheLibraryHearsARunsStartAndStopAndEachSuccessfulLoadOnce) {
    LoadComplete();
    s_.Type("T");
    s_.Type("L " + kDemo);
    s_.Type("L /no/such/program.elf");
    // T gives 4 and 104, the good load gives 80, and the load that fails adds nothing. The
    // fixture's own load of the demo is not in the list because the library came in after it.
    EXPECT_EQ(*notices_, (std::vector<uint32_t>{4, 104, 80}));
    // Inside a notice the engine is at work: its reads are refused.
    EXPECT_EQ(*readsInNotice_, (std::vector<uint32_t>(3, WYN_TARGET_RUNNING)));
}

TEST_F(ToolLibraryTest, FixedAnswersOfTheCallbacksWithoutAnEffect) {
    LoadComplete();
    EXPECT_EQ(table_->callback0(), WYN_DONE);
    EXPECT_EQ(table_->callback1(), WYN_DONE);
    uint32_t word = 0;
    // The 1 in `word` is the callback's fixed answer, whatever the two numbers passed; `word`
    // starts as 0, so it must have been written.
    EXPECT_EQ(table_->callback2(5, 6, &word), WYN_DONE);
    EXPECT_EQ(word, 1u);
    EXPECT_EQ(table_->callback17(), WYN_NOT_SUPPORTED);
    // Starts as 7 so that the 0 expected below can only come from the callback.
    uint16_t flag = 7;
    EXPECT_EQ(table_->callback18(&flag), WYN_DONE);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(table_->callback21(), WYN_DONE);
    for (const WynPlainCallback entry : table_->unsupported) EXPECT_EQ(entry(), WYN_NOT_SUPPORTED);
    // None of the calls above may leave work for the engine.
    EXPECT_EQ(g_toolRequest.code, kToolNone);
}

TEST_F(ToolLibraryTest, RegistersAndMemory) {
    LoadComplete();
    // The tick LoadComplete set would give the session a turn at each post, which could use up the
    // request before its code is compared. Settle makes the turns by hand instead.
    GuiWynSetTick({});  // requests stay stored, to be seen
    struct Read {
        uint32_t number;
        uint32_t result;
    };
    // Numbers at the edges: 0x100 and 0x114 can be read while 0x115, one further, cannot, and 33
    // and 0xFF are refused although they lie below 0x100.
    for (const Read& r :
         {Read{33, WYN_NO_SUCH_REGISTER}, Read{0xFF, WYN_NO_SUCH_REGISTER}, Read{0x115, WYN_NO_SUCH_REGISTER},
          Read{0x114, WYN_DONE}, Read{0x100, WYN_DONE}, Read{WYN_REGISTER_PC, WYN_DONE}}) {
        SCOPED_TRACE(r.number);
        uint32_t value = 0xDEAD;
        EXPECT_EQ(table_->ReadRegister(r.number, &value), r.result);
        if (r.number == WYN_REGISTER_PC) {
            EXPECT_EQ(value, g_registers.display[kRegPcCell]);
        }
    }
    struct Write {
        uint32_t number;
        uint32_t result;
        uint32_t posted;
    };
    // Writing the program counter asks for a redraw as well as a refresh, other registers for the
    // refresh alone, and a refused number posts nothing.
    for (const Write& w : {Write{WYN_REGISTER_PC, WYN_DONE, kToolRedrawRefresh}, Write{5, WYN_DONE, kToolRefresh},
                           Write{0x105, WYN_DONE, kToolRefresh}, Write{0x200, WYN_NO_SUCH_REGISTER, kToolNone}}) {
        SCOPED_TRACE(w.number);
        EXPECT_EQ(table_->WriteRegister(w.number, 0x3e00400), w.result);
        EXPECT_EQ(g_toolRequest.code, w.posted);
        // Needed in each round: the last one expects kToolNone, which a request left over from the
        // round before would spoil.
        Settle();
    }
    EXPECT_EQ(g_registers.display[kRegPcCell], 0x3e00400u);
    EXPECT_EQ(g_registers.display[5], 0x3e00400u);

    uint8_t bytes[8] = {};
    // 9 is neither the 8 of a full read nor the 0 of a failed one, so an untouched count is
    // noticed.
    uint16_t done = 9;
    EXPECT_EQ(table_->ReadMemory(kMain, sizeof bytes, &done, bytes), WYN_DONE);
    EXPECT_EQ(done, sizeof bytes);
    // Writes back the first two bytes just read, so the program's code stays as it was for later
    // steps.
    EXPECT_EQ(table_->WriteMemory(kMain, 2, bytes, &done), WYN_DONE);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(g_toolRequest.code, kToolRefresh);
    Settle();
    done = 9;
    EXPECT_EQ(table_->ReadMemory(0x03E80000, sizeof bytes, &done, bytes), WYN_READ_MEMORY_FAILED);
    EXPECT_EQ(done, 0);
    // The error waits for the window side; meanwhile bracketed callbacks fail.
    EXPECT_NE(g_engineKeyInput.errorWord, 0);
    // The same address was read without trouble above; it is the pending error word that makes
    // this call fail.
    EXPECT_EQ(table_->ReadMemory(kMain, 2, &done, bytes), WYN_READ_MEMORY_FAILED);
    // Cleared by hand in place of the window side, so that the error does not outlast the test.
    g_engineKeyInput.errorWord = 0;
}

TEST_F(ToolLibraryTest, WhileTheTargetRunsOnlyShowSourceAndStopAreTaken) {
    LoadComplete();
    s_.Type("G");
    // G returns while the program still runs because the fixture typed SYSC OFF; with a stopped
    // target the refusals below would mean nothing.
    ASSERT_TRUE(RunTargetRunning());
    uint16_t flag = 0;
    EXPECT_EQ(table_->IsRunning(&flag), WYN_DONE);
    EXPECT_EQ(flag, 1);
    uint8_t bytes[4] = {};
    uint16_t done = 0;
    uint32_t value = 0;
    // The calls in the braces run in order, and each result takes its own place, so a failure
    // prints which callback was let through.
    const std::vector<uint32_t> refused = {
        table_->ReadMemory(kMain, 4, &done, bytes),
        table_->WriteMemory(kMain, 4, bytes, &done),
        table_->ReadRegister(1, &value),
        table_->WriteRegister(1, 0),
        table_->ShowCode(kMain),
        table_->ShowMemory(kMain),
        table_->Go(),
        table_->Trace(),
        table_->SetBreak(kMain),
        table_->ClearBreak(kMain),
    };
    EXPECT_EQ(refused, std::vector<uint32_t>(refused.size(), WYN_TARGET_RUNNING));
    // A refused call must not store its request for later, or it would be carried out once the
    // target stops.
    EXPECT_EQ(g_toolRequest.code, kToolNone);
    EXPECT_EQ(table_->ShowSource(kMain), WYN_DONE);
    Settle();
    EXPECT_EQ(table_->Stop(), WYN_DONE);
    s_.Wait(100);
    EXPECT_FALSE(RunTargetRunning());
    EXPECT_EQ(table_->IsRunning(&flag), WYN_DONE);
    EXPECT_EQ(flag, 0);
}

TEST_F(ToolLibraryTest, SymbolsAndSourcePositions) {
    LoadComplete();
    uint32_t address = 0;
    EXPECT_EQ(table_->FindSymbol("_main", &address), WYN_DONE);
    EXPECT_EQ(address, kMain);
    EXPECT_EQ(table_->FindSymbol("no_such_symbol", &address), WYN_NO_SUCH_SYMBOL);

    char name[WYN_SYMBOL_NAME_BYTES + 8];
    uint32_t offset = 0;
    // An address inside a function gives the nearest symbol below it and the distance: kMain + 6
    // gives _main and 6. Address 0 has no symbol below it and is refused.
    EXPECT_EQ(table_->AddressToSymbol(kMain + 6, name, &offset), WYN_DONE);
    EXPECT_STREQ(name, "_main");
    EXPECT_EQ(offset, 6u);
    EXPECT_EQ(table_->AddressToSymbol(0, name, &offset), WYN_NO_SUCH_SYMBOL);

    char file[WYN_FILE_NAME_BYTES];
    char function[WYN_FUNCTION_NAME_BYTES];
    uint16_t line = 0;
    EXPECT_EQ(table_->AddressToLine(kMain, file, function, &line), WYN_DONE);
    EXPECT_STREQ(file, "DEMO.C");
    // The function name is the public symbol without its leading '_', so _main becomes main.
    EXPECT_STREQ(function, "main");
    EXPECT_EQ(line, 111);
    // Only the address a line starts at is answered; one byte further is refused, which is why the
    // two addresses used below are line starts.
    EXPECT_EQ(table_->AddressToLine(kMain + 1, file, function, &line), WYN_NO_SUCH_SYMBOL);

    // Long names are cut at the published sizes, never inside a character.
    const std::string longName(300, 'x');
    // Placed above kMain, so lookups at kMain itself still find _main. The answer keeps one byte
    // of the buffer for the closing zero.
    ASSERT_EQ(SymDefinePublic(longName, kMain + 2, 0), 0);
    SymSortIndex();
    EXPECT_EQ(table_->AddressToSymbol(kMain + 2, name, &offset), WYN_DONE);
    EXPECT_EQ(std::string(name), std::string(WYN_SYMBOL_NAME_BYTES - 1, 'x'));
    // A name without '_' gives no function; a long one is cut before a
    // character that would pass the buffer's end.
    constexpr uint32_t kLine115 = 0x3e0040e, kLine119 = 0x3e00434;
    ASSERT_EQ(SymDefinePublic("plain", kLine115, 0), 0);
    // Without its '_' the name is 97 + 2 = 99 bytes, and the last two form one character. That
    // character does not fit whole, so both bytes go and the 97 letters remain; keeping the first
    // alone would leave half a character.
    const std::string wide = "_" + std::string(97, 'y') + "\x83\x41";
    ASSERT_EQ(SymDefinePublic(wide, kLine119, 0), 0);
    SymSortIndex();
    EXPECT_EQ(table_->AddressToLine(kLine115, file, function, &line), WYN_DONE);
    EXPECT_STREQ(function, "");
    EXPECT_EQ(table_->AddressToLine(kLine119, file, function, &line), WYN_DONE);
    EXPECT_EQ(std::string(function), std::string(97, 'y'));
}

TEST_F(ToolLibraryTest, ShowingALineDrawsThePaneOnceAndMovesTheHighlight) {
    LoadComplete();
    GuiWynSetTick({});
    const uint16_t first = ConCodeFirstRow();
    // Line 3 lies in the pane's first third: the pane starts at line 1.
    g_toolRequest.argument = 3;
    std::snprintf(g_toolRequest.text.data(), g_toolRequest.text.size(), "DEMO.C");
    // The code goes in last, after the line and the file name, since a code other than kToolNone
    // is what marks the request as waiting.
    g_toolRequest.code = kToolShowLine;
    Settle();
    ASSERT_EQ(g_codeView.mode, kCodeSource);
    EXPECT_EQ(g_codeView.rowPosition[first], 1u);
    EXPECT_EQ(g_codeView.historyRow, first + 2);
    // Shown already: only the highlight moves, the pane is not drawn again.
    uint8_t* marked = g_textScreen.Cell(0, static_cast<uint16_t>(first + 6));
    *marked = '#';
    g_toolRequest.argument = 5;
    g_toolRequest.code = kToolShowLine;
    Settle();
    EXPECT_EQ(g_codeView.historyRow, first + 4);
    EXPECT_EQ(*marked, '#');
}

TEST_F(ToolLibraryTest, ShowingAnAddressHighlightsItsInstructionRow) {
    LoadComplete();
    EXPECT_EQ(table_->ShowCode(kMain), WYN_DONE);
    Settle();
    ASSERT_EQ(g_codeView.mode, kCodeDisassembly);
    const uint16_t row = g_codeView.historyRow;
    ASSERT_NE(row, 0);
    // In disassembly a row's position is its address, where in source mode it is the line number.
    EXPECT_EQ(g_codeView.rowPosition[row], kMain);
    // More than one row may carry the same address; the highlight has to be on the last of them.
    EXPECT_NE(g_codeView.rowPosition[row + 1], kMain);
    EXPECT_EQ(g_codeView.cursorRow, row);
}

TEST_F(ToolLibraryTest, TraceFromSourceIsOneInstructionInDisassembly) {
    LoadComplete();
    s_.Type("BP main");
    s_.Type("G");
    s_.Wait(100);
    ASSERT_EQ(g_registers.display[kRegPcCell], kMain);
    // The stop is shown as source, which makes this a real test: Trace must step by instruction
    // and switch the view by itself.
    ASSERT_EQ(g_codeView.request, kCodeSource);
    EXPECT_EQ(table_->Trace(), WYN_DONE);
    s_.Wait(10);
    EXPECT_EQ(g_codeView.mode, kCodeDisassembly);
    const uint32_t pc = g_registers.display[kRegPcCell];
    EXPECT_GT(pc, kMain);
    EXPECT_LE(pc, kMain + 6);
}

TEST_F(ToolLibraryTest, BreakPointsGoAndStop) {
    LoadComplete();
    EXPECT_EQ(table_->SetBreak(kMain), WYN_DONE);
    Settle();
    // BrkFind gives an index when a break point lies at the address and a negative number when
    // none does.
    EXPECT_GE(BrkFind(kMain), 0);
    EXPECT_EQ(table_->Go(), WYN_DONE);
    s_.Wait(100);
    // Nobody called Stop: the break point set through the table has to end the run by itself.
    EXPECT_FALSE(RunTargetRunning());
    EXPECT_EQ(g_registers.display[kRegPcCell], kMain);
    EXPECT_EQ(table_->ClearBreak(kMain), WYN_DONE);
    Settle();
    EXPECT_LT(BrkFind(kMain), 0);
    EXPECT_EQ(table_->ShowMemory(kMain), WYN_DONE);
    Settle();
}

}  // namespace
