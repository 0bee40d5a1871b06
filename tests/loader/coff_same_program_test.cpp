// One program in two formats: demo-O0's DWARF 2 load is the reference; the
// same program written as COFF from what that load stored loads to the same
// publics, line rows, scopes and types, and on the board gives the same
// values at main.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "symbols/type_ops.h"
#include "tests/loader/coff_from_database.h"
#include "tests/loader/load_fixture.h"

namespace {

struct Snapshot {
    std::map<std::string, std::string> publics;  // name → address, type text and size
    std::set<std::pair<uint32_t, uint32_t>> lines;
    std::vector<std::string> scopes;
};

std::string TypeFacts(TypeNumber type) {
    return ValTypeTextOf(type) + " " + std::to_string(ValSizeOfType(type));
}

Snapshot Take() {
    Snapshot s;
    for (uint32_t p = 0; p < SymPublicCount(); ++p) {
        const PublicSymbol& r = *SymPublicRecord(p);
        s.publics[std::string(SymPublicName(r))] = std::to_string(r.address) + " " + TypeFacts(r.type);
    }
    for (uint32_t m = 0; m < SymModuleCount(); ++m) {
        const SourceModule* module = SymModuleRecord(m);
        for (uint32_t i = 0; i < module->lineCount; ++i) {
            const LineRecord* l = SymLineRecord(*module, i);
            s.lines.emplace(l->line, l->address);
        }
    }
    for (uint32_t i = 0; i < SymScopeCount(); ++i) {
        const ScopeRecord& r = *SymScopeRecord(i);
        char name[256] = "";
        if (r.kind != kScopeBlock && r.kind != kScopeEnd) SymNameText(r.name, name);
        std::string text = std::to_string(r.kind) + " " + name + " " + std::to_string(r.address);
        if (r.kind == kScopeBlock || r.kind == kScopeFile) text += " " + std::to_string(r.size);
        if (ScopeIsVariable(r.kind)) text += " " + TypeFacts(r.type);
        s.scopes.push_back(text);
    }
    return s;
}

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
    std::ofstream("demo.out", std::ios::binary).write(reinterpret_cast<const char*>(coff.data()), static_cast<std::streamsize>(coff.size()));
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

// The type zoo: every type the reference load stored prints the same and has
// the same size after the trip through COFF.
TEST_F(SameProgram, TypesInCoffLoadAsTheirDwarf2Load) {
    Load("types-O0");
    ASSERT_EQ(g_ldLoadError, 0u);
    const Snapshot dwarf = Take();
    const auto coff = CoffFromDatabase().Build(ReadFixture("types-O0"));
    std::ofstream("types.out", std::ios::binary).write(reinterpret_cast<const char*>(coff.data()), static_cast<std::streamsize>(coff.size()));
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
