// The load command on a DWARF 1 program that GNU as and ld made from
// hand-written sections (tests/data/dwarf1): its scopes, types and lines by
// the unit's .line table, and with -XG and -XGX by the source tables.
#include <gtest/gtest.h>

#include "loader/dwarf1_reader.h"
#include "symbols/type_table.h"
#include "tests/loader/load_fixture.h"
#include "tests/loader/program_snapshot.h"

namespace {

// Loads one program through the command line and compares the symbol database it leaves with
// values written out by hand. LoadProgram sends the L command, and Take gives the scopes, public
// symbols and lines in a form that can be compared. The second test changes engine options, which
// must be set before LoadProgram because they decide how the load reads the program.
class Dwarf1Load : public LoadFixture {
protected:
    void TearDown() override {
        // The option is global and would otherwise outlive the test that sets it and change later
        // tests' module names.
        g_engineOptions.shortModuleNames = 0;
        LoadFixture::TearDown();
    }
    std::string LoadProgram() {
        Line(("L " + std::string(VELDRAN_TEST_DATA) + "/dwarf1/dwarf1.elf").c_str());
        return Output();
    }
    static std::vector<std::string> Modules() {
        std::vector<std::string> names;
        for (uint32_t m = 0; m < SymModuleCount(); ++m) names.push_back(HandleText(SymModuleRecord(m)->name));
        return names;
    }
};

TEST_F(Dwarf1Load, AssembledProgramLoadsWithItsScopesTypesAndLines) {
    const std::string out = LoadProgram();
    ASSERT_EQ(g_ldLoadError, 0u) << out;
    const Snapshot s = Take();
    // Frame offsets appear unsigned: 4294967292 is -4 and 4294967288 is -8. The inner block covers
    // bytes 16 to 47 of the 64, and the two 255 rows close it and then the function.
    EXPECT_EQ(s.scopes,
              (std::vector<std::string>{"1 prog.c 65011968 64", "2  65011968 64", "4 argc 4294967292 (int ) 4",
                                        "2  65011984 32", "4 here 4294967288 (struct point *) 4", "255  0", "255  0"}));
    EXPECT_EQ(s.publics.at("_counter"), "65012224 (int ) 4");
    EXPECT_EQ(s.publics.at("_table"), "65012228 (int [3]) 12");
    EXPECT_EQ(ValArgumentCount(SymPublicRecord(SymFindPublic("_main", 0) - 1)->type), 1u);
    // Written in address order; the set sorts by line, so the order here does not matter.
    EXPECT_EQ(s.lines, (std::set<std::pair<uint32_t, uint32_t>>{
                           {3, 0x03E00100}, {4, 0x03E00110}, {12, 0x03E00114}, {5, 0x03E00130}}));
    EXPECT_EQ(Modules(), (std::vector<std::string>{"PROG.C"}));
    // here: a ppoint, a pointer to struct point, whose flag sits at bit 1.
    const TypeNumber point = PointerOf(SymTypeString(ValResolveTypedef(SymScopeRecord(4)->type))).target;
    MemberCursor cursor;
    ASSERT_EQ(ValMemberCount(SymTypeString(ValResolveTypedef(point)), cursor), 2u);
    MemberInfo m;
    // Two steps leave m on the second member; && keeps them in order and stops if the first fails.
    ASSERT_TRUE(ValNextMember(cursor, m) && ValNextMember(cursor, m));
    EXPECT_EQ(m.name, "flag");
    EXPECT_EQ(m.bitWidth, 3u);
    EXPECT_EQ(m.bitPosition, 1u);
    EXPECT_EQ(g_ldDwarf1ProducerVersion, 0u) << "read with -XG only";
}

TEST_F(Dwarf1Load, LoadMapsFormatTakesTheModulesFromTheSourceTables) {
    g_engineOptions.objectFormat = kFormatLoadMaps;
    std::string out = LoadProgram();
    ASSERT_EQ(g_ldLoadError, 0u) << out;
    EXPECT_EQ(Modules(), (std::vector<std::string>{"PROG.C", "PROG.H"}));
    ASSERT_EQ(SymModuleCount(), 2);
    EXPECT_EQ(SymModuleRecord(1)->lineCount, 2u) << "rows 2 and 3";
    // The same rows as in the test above: the source tables change a row's module, not its line or
    // address.
    EXPECT_EQ(Take().lines, (std::set<std::pair<uint32_t, uint32_t>>{
                                {3, 0x03E00100}, {4, 0x03E00110}, {12, 0x03E00114}, {5, 0x03E00130}}));
    EXPECT_EQ(g_ldDwarf1ProducerVersion, 0x025F02u);

    // With 1 the names include their directories. The load runs over the first one's database and
    // must replace its modules, since two names are expected and not four.
    g_engineOptions.shortModuleNames = 1;
    out = LoadProgram();
    ASSERT_EQ(g_ldLoadError, 0u) << out;
    EXPECT_EQ(Modules(), (std::vector<std::string>{"\\HOME\\SRC\\PROG.C", "\\HOME\\SRC\\INC/PROG.H"}))
        << "an absolute name split, a relative one in the unit's directory";
}

}  // namespace
