#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/error_words.h"
#include "engine/polling.h"
#include "engine/window_side.h"
#include "execution/code_view.h"
#include "loader/load_command.h"
#include "loader/load_progress.h"
#include "symbols/source_modules.h"
#include "symbols/type_table.h"
#include "symbols/watch_list.h"
#include "tests/loader/elf_with_sections.h"
#include "tests/loader/load_fixture.h"

namespace {

class LoadCommand : public LoadFixture {};

// The nm list of a fixture: every global and weak symbol with its address.
std::vector<std::pair<std::string, uint32_t>> GlobalSymbols(const std::string& program) {
    std::ifstream in(FixturePath(program, ".sym"));
    std::vector<std::pair<std::string, uint32_t>> symbols;
    const std::regex row(R"(^([0-9a-f]{8}) ([TDBRAWV]) (\S+)$)");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, row))
            symbols.emplace_back(m[3], static_cast<uint32_t>(std::stoul(m[1], nullptr, 16)));
    }
    return symbols;
}

TEST_F(LoadCommand, WithoutDebugInformationCodeAndPublicsStandAndTheMissingInformationIsTold) {
    Bus().Load(0x03E00000, std::vector<uint8_t>(0x800, 0xAA));
    const std::string out = Load("demo-O0-nodebug");
    EXPECT_NE(out.find("Load "), std::string::npos);
    EXPECT_NE(out.find("デバッグ情報がありません"), std::string::npos) << out;
    EXPECT_EQ(g_engineError, 0);
    EXPECT_EQ(g_ldLoadError, 0u);
    ExpectSectionsOnBoard("demo-O0-nodebug");
    const auto symbols = GlobalSymbols("demo-O0-nodebug");
    ASSERT_FALSE(symbols.empty());
    for (const auto& [name, address] : symbols) EXPECT_EQ(PublicAddress(name.c_str()), address) << name;
    EXPECT_EQ(Pc(), 0x03E00000u);
    EXPECT_NE(g_ldMainSymbol, 0u);
    EXPECT_EQ(g_syscEntry, PublicAddress("_tavik_syscall"));
}

TEST_F(LoadCommand, NamesAndTheSecondPlainLoadAsks) {
    Load("demo-O0-nodebug");
    // L alone offers the last name again and loads it on Y only.
    ConFeedKeys("n", 1);
    Line("L");
    EXPECT_NE(Output().find("Sure ? (Y/N) n"), std::string::npos);
    ConFeedKeys("Y", 1);
    Line("L");
    EXPECT_NE(Output().find("Load "), std::string::npos);
    // Without a previous name: message 35.
    g_ldLastName.fill(0);
    Line("L");
    EXPECT_NE(Output().find("指定ファイルがありません"), std::string::npos);
    // The module of the command line loads without asking, once.
    LdNoteStartupModule(FixturePath("demo-O0-nodebug"));
    Line("L");
    EXPECT_NE(Output().find("Load "), std::string::npos);
    EXPECT_EQ(g_ldStartupLoadPending, 0);
    // A file that does not exist: message 35, the name forgotten.
    Line("L /no/such/file.elf");
    EXPECT_NE(Output().find("指定ファイルがありません"), std::string::npos);
    EXPECT_EQ(g_ldLastName[0], 0);
    EXPECT_EQ(SymPublicCount(), 0u);
}

}  // namespace

namespace {

class LoadNames : public LoadFixture {
protected:
    void Place(const char* name) {
        std::filesystem::copy_file(FixturePath("demo-O0-nodebug"), name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::string Loaded(const char* typed) {
        Line((std::string("L ") + typed).c_str());
        const std::string out = Output();
        const std::size_t at = out.find("Load ");
        return at == std::string::npos ? "" : out.substr(at + 5, out.find('\n', at) - at - 5);
    }
};

TEST_F(LoadNames, DefaultExtensionsAndTheSegmentFormatsProbe) {
    Place("PROG.out");
    EXPECT_EQ(Loaded("PROG"), "PROG.out") << "without -XCW no probe";
    g_engineOptions.objectFormat = kFormatSegments;
    EXPECT_EQ(Loaded("PROG"), "PROG.out");
    Place("PROG.elf");
    EXPECT_EQ(Loaded("PROG"), "PROG.elf");
    Place("PROG.ELF");
    EXPECT_EQ(Loaded("PROG.ELF"), "PROG.ELF");
    Place("PROG.X");
    EXPECT_EQ(Loaded("PROG.X"), "PROG.X");
    Place("PROG.X.out");
    EXPECT_EQ(Loaded("PROG.X"), "PROG.X.out");
    Place("PROG.X.elf");
    EXPECT_EQ(Loaded("PROG.X"), "PROG.X.elf");
}

TEST_F(LoadNames, DosNamesFindTheLinuxFile) {
    std::filesystem::create_directories("Build/Out");
    std::filesystem::copy_file(FixturePath("demo-O0-nodebug"), "Build/Out/demo.elf");
    // The command line arrives upper-cased, with DOS separators and a drive.
    EXPECT_EQ(Loaded("C:BUILD\\OUT\\DEMO.ELF"), "C:BUILD\\OUT\\DEMO.ELF");
    EXPECT_EQ(g_ldLoadError, 0u);
    EXPECT_NE(PublicAddress("_main"), 0xFFFFFFFFu);
}

}  // namespace

namespace {

class LoadAndRun : public LoadFixture {};

// Every program, loaded and run to its end on the board, leaves its own result.
TEST_F(LoadAndRun, EveryProgramRunsToItsResult) {
    const struct {
        const char* program;
        uint32_t result;
    } cases[] = {
        {"calls-O0", 3635762},
        {"calls-O2", 3635762},
        {"calls-O0-nonstrict", 3635762},
        {"calls-O2-nonstrict", 3635762},
        {"types-O0", 456},
        {"types-O2", 456},
        {"multi-O0", 10179},
        {"multi-O2", 10179},
        {"sjis-O0", 301728},
        {"sjis-O2", 301728},
        {"isr-O0", 84},
        {"isr-O2", 84},
        {"demo-O0", 5550292},
        {"demo-O2", 5550292},
        {"demo-O2-split", 5550292},
        {"demo-O0-nodebug", 5550292},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        Load(c.program);
        ASSERT_EQ(g_ldLoadError, 0u);
        const uint32_t result = PublicAddress("_result");
        Bus().Load(result, std::vector<uint8_t>(4, 0));
        Line("BP _exit");
        GoFree();
        EXPECT_EQ(Pc(), PublicAddress("_exit"));
        EXPECT_EQ(Bus().Read32(result), c.result);
        Output();
    }
}

}  // namespace

namespace {

class LoadVariants : public LoadFixture {};

TEST_F(LoadVariants, SymbolsOnlyWritesNothingAndAppendKeepsWhatWasThere) {
    Bus().Load(0x03E00000, std::vector<uint8_t>(0x1000, 0xAA));
    Pc() = 0x1234;
    Load("demo-O0", "LS");
    EXPECT_EQ(g_ldLoadError, 0u);
    EXPECT_EQ(Bus().Read32(0x03E00000), 0xAAAAAAAAu);
    EXPECT_EQ(Pc(), 0x1234u);
    const uint32_t demoMain = PublicAddress("_main");
    EXPECT_NE(demoMain, 0xFFFFFFFFu);
    EXPECT_NE(SymModuleCount(), 0);
    const uint32_t start = g_symBounds.ldCodeStart, size = g_symProgram.codeSize;
    EXPECT_EQ(start, 0x03E00000u);
    EXPECT_GT(size, 0u);

    // LA: the symbols loaded before stay, the code range covers both programs.
    const auto modules = SymModuleCount();
    Load("calls-O0", "LA");
    EXPECT_EQ(g_ldLoadError, 0u);
    EXPECT_NE(PublicAddress("_level7"), 0xFFFFFFFFu);
    EXPECT_NE(SymFindPublic("_samples", kSymModeExact), 0u) << "demo's publics stay";
    EXPECT_GT(SymModuleCount(), modules);
    EXPECT_EQ(g_symBounds.ldCodeStart, 0x03E00000u);
    EXPECT_GE(g_symProgram.codeSize, size);
    ExpectSectionsOnBoard("calls-O0");

    // A plain L empties the database first.
    Load("demo-O0-nodebug");
    EXPECT_EQ(SymFindPublic("_level7", kSymModeExact), 0u);
}

}  // namespace

namespace {

class LoadCancel : public LoadFixture {
protected:
    void TearDown() override {
        EngInstallWindowSide({});
        LoadFixture::TearDown();
    }
};

// ESC during the download: the load stops, counts as failed for the clean-up
// (database emptied, name forgotten) and leaves no error.
TEST_F(LoadCancel, EscDuringTheDownloadCancelsWithoutAnError) {
    static std::vector<std::uint16_t> steps;
    steps.clear();
    WindowSide side;
    side.loadStep = [](std::uint16_t percent) {
        steps.push_back(percent);
        if (steps.size() == 2) g_keyChar = 27;
    };
    EngInstallWindowSide(std::move(side));
    Load("demo-O0");
    EXPECT_EQ(g_engineError, 0);
    EXPECT_EQ(g_ldLoadError, 0u);
    EXPECT_EQ(g_ldLastName[0], 0);
    EXPECT_EQ(SymPublicCount(), 0u);
    EXPECT_EQ(SymModuleCount(), 0);
    ASSERT_GE(steps.size(), 2u);
    EXPECT_LT(steps.back(), 100) << "no further progress after the cancel";
    EXPECT_EQ(g_syscEntry, 0u);
}

// A key typed during the load for the next command is neither a cancel nor
// lost: it still waits when the load is done.
TEST_F(LoadCancel, AKeyTypedAheadWaitsForTheNextCommand) {
    WindowSide side;
    side.loadStep = [](std::uint16_t percent) {
        if (percent > 0 && g_keyChar == 0) g_keyChar = 'B';
    };
    EngInstallWindowSide(std::move(side));
    Load("demo-O0");
    EXPECT_EQ(g_ldLoadError, 0u);
    EXPECT_NE(SymPublicCount(), 0u);
    EXPECT_EQ(g_keyChar, 'B');
    g_keyChar = 0;
}

}  // namespace

namespace {

class LoadShows : public LoadFixture {};

// After a load the code view turns to main's source when the program has
// lines (and its source is found), else to the code at the PC.
TEST_F(LoadShows, TheCodeViewShowsMainOrThePc) {
    Load("demo-O0");
    EXPECT_NE(g_codeView.mode, kCodeNothing);
    // T and P step by source line exactly while the pane shows source.
    EXPECT_EQ(g_stepUnit, g_codeView.mode == kCodeSource ? 2 : 0);
    Load("demo-O0-nodebug");
    EXPECT_EQ(g_stepUnit, 0);
    EXPECT_EQ(g_codeView.mode, kCodeDisassembly);
}

}  // namespace

namespace {

class LoadWatches : public LoadFixture {};

// A load drops the watches of the old program; a failed one keeps them.
TEST_F(LoadWatches, ALoadDropsTheWatchesAFailedOneKeepsThem) {
    Load("demo-O0");
    ASSERT_EQ(EngAddWatch(kWatchFromText, "result"), 0);
    ASSERT_EQ(g_watches.count, 1);
    Line("L /no/such/program.elf");
    EXPECT_EQ(g_watches.count, 1);
    Load("calls-O0");
    EXPECT_EQ(g_watches.count, 0);
}

}  // namespace

namespace {

class LoadMaps : public LoadFixture {
protected:
    void TearDown() override {
        g_engineOptions.shortModuleNames = 0;
        LoadFixture::TearDown();
    }
};

// -XG loads by the program headers' address maps (none differ here) in a
// second pass; with -XGX the modules are named with their unit's directory.
TEST_F(LoadMaps, TheLoadMapFormatWritesTheProgramAndNamesModulesWithDirectories) {
    g_engineOptions.objectFormat = kFormatLoadMaps;
    g_engineOptions.shortModuleNames = 1;
    Load("demo-O0");
    ASSERT_EQ(g_ldLoadError, 0u);
    ExpectSectionsOnBoard("demo-O0");
    char name[256];
    ASSERT_NE(SymFindModuleName("DEMO.C", 0, name), nullptr);
    EXPECT_EQ(std::string(name), "\\HOME\\DEV\\FW\\DEMO.C");
    EXPECT_EQ(Pc(), 0x03E00000u);
}

// A load whose entries were read but whose line programs were not leaves no
// unit directory behind: the next program, with line programs and no entries,
// names its modules without the earlier file's directories (which lay in
// that file, gone with its load).
TEST_F(LoadMaps, AnEarlierLoadsUnitDirectoriesNameNoLaterModule) {
    g_engineOptions.objectFormat = kFormatLoadMaps;
    g_engineOptions.shortModuleNames = 1;
    const auto demo = ReadFixture("demo-O0");
    LoadFile("entries.elf", WithoutDwarf2(demo, ".debug_line"));
    ASSERT_EQ(g_ldLoadError, 0u);
    LoadFile("lines.elf",
             WithoutDwarf2(WithoutDwarf2(WithoutDwarf2(demo, ".debug_info"), ".debug_abbrev"), ".debug_loc"));
    ASSERT_EQ(g_ldLoadError, 0u);
    char name[256];
    ASSERT_NE(SymFindModuleName("DEMO.C", 0, name), nullptr);
    EXPECT_EQ(std::string(name), "DEMO.C");
}

}  // namespace
