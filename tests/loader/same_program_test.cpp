// One program in several formats: demo-O0's DWARF 2 load is the reference;
// the same program written as COFF, and as -XN sections, from what that load
// stored loads to the same publics, line rows, scopes and types, and on the
// board gives the same values at main.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "symbols/type_ops.h"
#include "tests/loader/coff_from_database.h"
#include "tests/loader/dwarf1_writer.h"
#include "tests/loader/elf_with_sections.h"
#include "tests/loader/program_snapshot.h"
#include "tests/loader/vdebug_from_database.h"
#include "tests/loader/load_fixture.h"

namespace {

class SameProgram : public LoadFixture {
protected:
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
    std::ofstream("demo.out", std::ios::binary)
        .write(reinterpret_cast<const char*>(coff.data()), static_cast<std::streamsize>(coff.size()));
    Line("L demo.out");
    Output();
    ASSERT_EQ(g_ldLoadError, 0u);
    EXPECT_EQ(g_symProgram.debugDialect, kDebugDialectCoff);
    const Snapshot read = Take();
    EXPECT_EQ(read.publics, dwarf.publics);
    EXPECT_EQ(read.lines, dwarf.lines);
    EXPECT_EQ(read.scopes, dwarf.scopes);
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
    std::ofstream("demo.elf", std::ios::binary)
        .write(reinterpret_cast<const char*>(elf.data()), static_cast<std::streamsize>(elf.size()));
    g_engineOptions.objectFormat = kFormatVdebug;
    Line("L demo.elf");
    Output();
    ASSERT_EQ(g_ldLoadError, 0u);
    EXPECT_EQ(g_symProgram.debugDialect, kDebugDialectVdebug);
    const Snapshot read = Take();
    EXPECT_EQ(read.publics, dwarf.publics);
    EXPECT_EQ(read.lines, dwarf.lines);
    EXPECT_EQ(read.scopes, dwarf.scopes);
    EXPECT_EQ(ValuesAtMain(), dwarfValues);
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
    std::ofstream("one.elf", std::ios::binary)
        .write(reinterpret_cast<const char*>(elf.data()), static_cast<std::streamsize>(elf.size()));
    Line("L one.elf");
    Output();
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
    std::ofstream("types.out", std::ios::binary)
        .write(reinterpret_cast<const char*>(coff.data()), static_cast<std::streamsize>(coff.size()));
    Line("L types.out");
    Output();
    ASSERT_EQ(g_ldLoadError, 0u);
    const Snapshot read = Take();
    // COFF has no _Bool (unsigned char stands for it) and no 8-byte integers (long is 4 bytes).
    std::set<std::string> differing;
    for (const auto& [name, facts] : dwarf.publics) {
        const auto found = read.publics.find(name);
        if (found == read.publics.end() || found->second != facts) differing.insert(name);
    }
    EXPECT_EQ(differing, (std::set<std::string>{"_g_bool", "_g_llong", "_g_ullong"}));
    EXPECT_EQ(read.publics.at("_g_bool"), std::to_string(PublicAddress("_g_bool")) + " (uchar ) 1");
    EXPECT_EQ(read.publics.size(), dwarf.publics.size());
    EXPECT_EQ(read.lines, dwarf.lines);
    EXPECT_EQ(read.scopes, dwarf.scopes);
}

}  // namespace
