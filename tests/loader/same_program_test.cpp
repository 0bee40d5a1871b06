// One program in several formats: demo-O0's DWARF 2 load is the reference;
// the same program written as COFF, as -XN sections and as DWARF 1 sections,
// from what that load stored, loads to the same publics, line rows, scopes
// and types, and on the board gives the same values at main.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "symbols/type_ops.h"
#include "tests/loader/coff_from_database.h"
#include "tests/loader/dwarf1_from_database.h"
#include "tests/loader/dwarf1_writer.h"
#include "tests/loader/elf_with_sections.h"
#include "tests/loader/program_snapshot.h"
#include "tests/loader/vdebug_from_database.h"
#include "tests/loader/load_fixture.h"

namespace {

class SameProgram : public LoadFixture {
protected:
    // The lines of the headers a file includes stay behind: the older
    // formats name one file for a unit's lines.
    static void ExpectSameLinesAndScopes(const Snapshot& read, const Snapshot& reference) {
        EXPECT_EQ(read.lines, reference.fileLines);
        EXPECT_EQ(read.scopes, reference.scopes);
    }
    static void ExpectSameProgram(const Snapshot& read, const Snapshot& reference) {
        EXPECT_EQ(read.publics, reference.publics);
        ExpectSameLinesAndScopes(read, reference);
    }
    // The publics whose address, type text or size differ, or that are missing.
    static std::set<std::string> DifferingPublics(const Snapshot& read, const Snapshot& reference) {
        std::set<std::string> differing;
        for (const auto& [name, facts] : reference.publics) {
            const auto found = read.publics.find(name);
            if (found == read.publics.end() || found->second != facts) differing.insert(name);
        }
        return differing;
    }
    // From the reset entry, as a fresh board would start either load.
    std::string ValuesAtMain() {
        Pc() = PublicAddress("_start");
        Line("BP _main");
        GoFree();
        Output();
        std::string values;
        for (const char* name : {"sensors", "samples", "tick", "total", "peak", "drained", "result", "greeting"}) {
            Line((std::string("? ") + name).c_str());
            values += Output();
        }
        Line("BC*");
        Output();
        return values;
    }
};

TEST_F(SameProgram, DemoInCoffLoadsAsItsDwarf2Load) {
    Load("demo-O0");
    ASSERT_EQ(g_ldLoadError, 0u);
    const Snapshot dwarf = Take();
    const std::string dwarfValues = ValuesAtMain();
    EXPECT_NE(dwarfValues.find("\"Hello from V850\\r\\n\""), std::string::npos) << dwarfValues;
    const auto coff = CoffFromDatabase().Build(ReadFixture("demo-O0"));
    LoadFile("demo.out", coff);
    ASSERT_EQ(g_ldLoadError, 0u);
    EXPECT_EQ(g_symProgram.debugDialect, kDebugDialectCoff);
    const Snapshot read = Take();
    ExpectSameProgram(read, dwarf);
    EXPECT_EQ(ValuesAtMain(), dwarfValues);
}

// The same program as -XN: its DWARF 2 load written as .vdebug, .vdbstrtab
// and .vline sections of the ELF file without debug information.
TEST_F(SameProgram, DemoInVdebugLoadsAsItsDwarf2Load) {
    Load("demo-O0");
    ASSERT_EQ(g_ldLoadError, 0u);
    const Snapshot dwarf = Take();
    const std::string dwarfValues = ValuesAtMain();
    const VdebugWriter v = VdebugFromDatabase().Build();
    const auto elf = ElfWithSections(ReadFixture("demo-O0-nodebug"),
                                     {{".vdebug", v.debug}, {".vdbstrtab", v.strings}, {".vline", v.lines}});
    g_engineOptions.objectFormat = kFormatVdebug;
    LoadFile("demo.elf", elf);
    ASSERT_EQ(g_ldLoadError, 0u);
    EXPECT_EQ(g_symProgram.debugDialect, kDebugDialectVdebug);
    const Snapshot read = Take();
    ExpectSameProgram(read, dwarf);
    EXPECT_EQ(ValuesAtMain(), dwarfValues);
}

// The same program as DWARF 1: its DWARF 2 load written as .debug and .line
// sections of the ELF file without debug information.
TEST_F(SameProgram, DemoInDwarf1LoadsAsItsDwarf2Load) {
    Load("demo-O0");
    ASSERT_EQ(g_ldLoadError, 0u);
    const Snapshot dwarf = Take();
    const std::string dwarfValues = ValuesAtMain();
    const Dwarf1Writer w = Dwarf1FromDatabase().Build();
    const auto elf = ElfWithSections(ReadFixture("demo-O0-nodebug"), {{".debug", w.debug}, {".line", w.line}});
    LoadFile("demo.elf", elf);
    ASSERT_EQ(g_ldLoadError, 0u);
    EXPECT_EQ(g_symProgram.debugDialect, kDebugDialectDwarf);
    const Snapshot read = Take();
    ExpectSameProgram(read, dwarf);
    EXPECT_EQ(ValuesAtMain(), dwarfValues);

    // -XG with the source tables: the lines come from them.
    const auto tables = ElfWithSections(
        ReadFixture("demo-O0-nodebug"),
        {{".debug", w.debug}, {".line", w.line}, {".debug_srcinfo", w.srcinfo}, {".debug_sfnames", w.sfnames}});
    g_engineOptions.objectFormat = kFormatLoadMaps;
    LoadFile("tables.elf", tables);
    ASSERT_EQ(g_ldLoadError, 0u);
    const Snapshot fromTables = Take();
    ExpectSameProgram(fromTables, dwarf);
    EXPECT_EQ(ValuesAtMain(), dwarfValues);
    // They are read indeed: cut short they fail the load.
    std::vector<uint8_t> cut(w.srcinfo.begin(), w.srcinfo.end() - 4);
    const auto broken = ElfWithSections(
        ReadFixture("demo-O0-nodebug"),
        {{".debug", w.debug}, {".line", w.line}, {".debug_srcinfo", cut}, {".debug_sfnames", w.sfnames}});
    EXPECT_NE(LoadFile("broken.elf", broken).find("デバッグ情報のフォーマットが不正です"), std::string::npos);
    EXPECT_EQ(g_ldLoadError, 1u);
    EXPECT_EQ(SymModuleCount(), 0) << "a failed load leaves nothing of it";
}

// An ELF file whose debug information is DWARF 1 (.debug and .line, no
// DWARF 2 sections) is read by the DWARF 1 reader.
TEST_F(SameProgram, ElfWithDwarf1SectionsGoesToTheDwarf1Reader) {
    Dwarf1Writer w;
    const uint32_t lines = w.Lines(0x03E00100, {{7, 0}, {8, 4}});
    w.Entry(0x11,
            {Dwarf1Writer::Str(0x38, "one.c"), Dwarf1Writer::U32(0x111, 0x03E00100),
             Dwarf1Writer::U32(0x121, 0x03E00110), Dwarf1Writer::U32(0x106, lines)},
            true);
    w.End();
    const auto elf = ElfWithSections(ReadFixture("demo-O0-nodebug"), {{".debug", w.debug}, {".line", w.line}});
    LoadFile("one.elf", elf);
    ASSERT_EQ(g_ldLoadError, 0u);
    EXPECT_EQ(Take().scopes, (std::vector<std::string>{"1 one.c 65011968 16"}));
    EXPECT_EQ(Take().lines, (std::set<std::pair<uint32_t, uint32_t>>{{7, 0x03E00100}, {8, 0x03E00104}}));
    EXPECT_NE(PublicAddress("_main"), 0xFFFFFFFFu) << "the publics come from the symbol table as ever";
}

// The type zoo: every type the reference load stored prints the same and has
// the same size after the trip through COFF.
TEST_F(SameProgram, TypesInCoffLoadAsTheirDwarf2Load) {
    Load("types-O0");
    ASSERT_EQ(g_ldLoadError, 0u);
    const Snapshot dwarf = Take();
    const auto coff = CoffFromDatabase().Build(ReadFixture("types-O0"));
    LoadFile("types.out", coff);
    ASSERT_EQ(g_ldLoadError, 0u);
    const Snapshot read = Take();
    // COFF has no _Bool (unsigned char stands for it) and no 8-byte integers (long is 4 bytes).
    EXPECT_EQ(DifferingPublics(read, dwarf), (std::set<std::string>{"_g_bool", "_g_llong", "_g_ullong"}));
    EXPECT_EQ(read.publics.at("_g_bool"), std::to_string(PublicAddress("_g_bool")) + " (uchar ) 1");
    EXPECT_EQ(read.publics.size(), dwarf.publics.size());
    ExpectSameLinesAndScopes(read, dwarf);
}

// The type zoo as DWARF 1.
TEST_F(SameProgram, TypesInDwarf1LoadAsTheirDwarf2Load) {
    Load("types-O0");
    ASSERT_EQ(g_ldLoadError, 0u);
    const Snapshot dwarf = Take();
    const Dwarf1Writer w = Dwarf1FromDatabase().Build();
    const auto elf = ElfWithSections(WithoutDwarf2(ReadFixture("types-O0")), {{".debug", w.debug}, {".line", w.line}});
    LoadFile("types.elf", elf);
    ASSERT_EQ(g_ldLoadError, 0u);
    const Snapshot read = Take();
    // DWARF 1's fundamental types have no 8-byte integers: long long is read as long.
    EXPECT_EQ(DifferingPublics(read, dwarf), (std::set<std::string>{"_g_llong", "_g_ullong"}));
    EXPECT_EQ(read.publics.at("_g_llong"), std::to_string(PublicAddress("_g_llong")) + " (int ) 4");
    EXPECT_EQ(read.publics.size(), dwarf.publics.size());
    ExpectSameLinesAndScopes(read, dwarf);
}

}  // namespace
