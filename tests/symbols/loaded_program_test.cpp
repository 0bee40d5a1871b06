// The symbol database as the ELF and DWARF readers fill it from programs of
// the real cross compiler, checked against the debugger's view of the same
// programs (tests/data/sim/gdb/*.out).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/session.h"
#include "symbols/public_symbols.h"
#include "symbols/scope_records.h"
#include "symbols/source_modules.h"

namespace {

std::string Program(const char* name) { return std::string(VELDRAN_TEST_DATA) + "/sim/build/" + name + ".elf"; }

TEST(LoadedProgram, LinesAndScopesOfDemoMatchTheReference) {
    Session s;
    s.Type("L " + Program("demo-O0"));
    // "break demo.c:58" and the others, "info line demo.c:119".
    struct Case {
        std::uint32_t line;
        std::uint32_t address;
    };
    for (const Case& c : {Case{58, 0x3e0017c}, Case{60, 0x3e00192}, Case{111, 0x3e00400}, Case{119, 0x3e00434},
                          Case{54, 0x3e00130}, Case{115, 0x3e0040e}}) {
        std::uint32_t address = 0;
        EXPECT_EQ(SymLineToAddress("demo.c", c.line, address), c.line);
        EXPECT_EQ(address, c.address) << c.line;
    }
    // "Line 111 ... starts at address 0x3e00400 <main> and ends at 0x3e0040e".
    std::uint16_t line = 0;
    EXPECT_STREQ(SymAddressToLine(0x3e00400, line), "DEMO.C");
    EXPECT_EQ(line, 111);
    EXPECT_EQ(SymAddressToLine(0x3e0040d, line), nullptr);
    EXPECT_STREQ(SymAddressToSource(0x3e0040d, line), "DEMO.C");
    EXPECT_EQ(line, 111);
    // "Symbol "sample_sensor" is a function at address 0x3e00228" (a static
    // function of demo.c, seen from main), "Symbol "total" is static storage at
    // address 0x3e00660".
    const std::uint32_t sensor = SymFindStatic("sample_sensor", 0x3e00410);
    ASSERT_NE(sensor, 0u);
    EXPECT_EQ(std::uint32_t{SymScopeRecord(sensor - 1)->address}, 0x3e00228u);
    const std::uint32_t total = SymFindPublic("_total", kSymModeExact);
    ASSERT_NE(total, 0u);
    EXPECT_EQ(SymPublicRecord(total - 1)->address, 0x3e00660u);
    // main's locals while the PC is in main (only its frame is known), and
    // those of another function while the PC is there.
    s.Type("N 16");  // an engine in this process may have been left at radix 10
    s.Type("PC=3E00410");
    const std::uint32_t i = SymFindLocal("i", 0x3e00410);
    ASSERT_NE(i, 0u);
    EXPECT_EQ(SymScopeRecord(i - 1)->kind, kScopeFrame);
    EXPECT_EQ(SymFindLocal("raw", 0x3e00410), 0u);
    s.Type("PC=3E00230");
    EXPECT_NE(SymFindFunctionScope(0x3e00230), 0u);
    EXPECT_NE(SymFindLocal("raw", 0x3e00230), 0u);
    EXPECT_EQ(SymFindLocal("i", 0x3e00230), 0u);
}

TEST(LoadedProgram, AddressTextsOfCallsMatchTheReference) {
    Session s;
    s.Type("L " + Program("calls-O0"));
    // "Line 36 of "calls.c" starts at address 0x3e00132 <level7+62>".
    EXPECT_STREQ(SymAddressToText(0x3e00132, true), "_level7+3E");
    // "Line 17 of "calls.c" starts at address 0x3e00040 <factorial>".
    EXPECT_STREQ(SymAddressToText(0x3e00040, false), "_factorial");
    std::uint32_t address = 0;
    EXPECT_EQ(SymLineToAddress("calls", 36, address), 36);  // the default extension
    EXPECT_EQ(address, 0x3e00132u);
}

// Stopped in main after counter() and scaled(3) returned: their statics keep
// GDB's values ("'counter'::calls" 102, "'scaled'::calls" 2), but scaled's
// argument x has no frame to live in, so no value is made up for it.
TEST(LoadedProgram, StaticsOfAFunctionOffTheStackWithoutItsFrameVariables) {
    Session s;
    s.Type("L " + Program("types-O0"));
    s.Type("N 16");
    s.Type("BP 3E004AA");  // types.c:173
    s.Type("G");
    s.Wait(500);
    s.Errors();
    const struct {
        const char* line;
        std::vector<std::string> printed;
    } cases[] = {
        {"? calls,3E000C0", {"(int ) 102 (0x66)"}},  // in counter
        {"? calls+1,3E000C0", {"(int ) 103 (0x67)"}},
        {"? calls,3E000F0", {"(int ) 2 (0x2)"}},  // in scaled
        {"? x,3E000F0", {" Ｃの変数が見つかりません"}},
        {"? sum", {"(int ) 456 (0x1C8)"}},  // main's own frame still counts
    };
    for (const auto& c : cases) {
        std::vector<std::string> out = s.Type(c.line);
        out.erase(out.begin());  // the echoed line
        EXPECT_EQ(out, c.printed) << c.line;
    }
    // The listing of scaled's scope shows its static and leaves x out.
    const std::vector<std::string> listed = s.Type("? ,3E000F0");
    ASSERT_GE(listed.size(), 2u);
    EXPECT_EQ(listed[1], "(int )calls = 2 (0x2)");
    for (const std::string& line : listed) EXPECT_EQ(line.find(")x = "), std::string::npos) << line;
}

// Stopped at the program's entry, outside every C file: a static function or
// variable of a module is found by name all the same ("Line 54 of "demo.c"
// starts at address 0x3e00130 <ring_put>"), and X lists main as BP finds it.
TEST(LoadedProgram, StaticsOfAnyModuleByNameAwayFromTheirFile) {
    Session s;
    s.Type("L " + Program("demo-O0"));
    s.Type("N 16");
    s.Errors();
    const struct {
        const char* line;
        std::vector<std::string> printed;
    } cases[] = {
        {"? ring_put", {"(void ()()) fnction @3E00130"}},
        {"? &read_adc", {"(int (*)()) *03E000EC"}},
        {"X main", {"03E00400 _main"}},
        {"X _main", {"03E00400 _main"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> out = s.Type(c.line);
        out.erase(out.begin());  // the echoed line
        EXPECT_EQ(out, c.printed) << c.line;
    }
    s.Type("BP ring_put");
    EXPECT_EQ(s.Errors(), std::vector<std::string>{});
    std::vector<std::string> stop = s.Type("G");
    for (const std::string& line : s.Wait(500)) stop.push_back(line);
    EXPECT_EQ(Session::StopLine(stop).substr(0, 8), "03E00130") << Session::Text(stop);
}

// At a function's first instruction, where a break point by its name stops,
// its own statics are found beside its parameters ("'counter'::calls" is 100
// before the first call, "'scaled'::calls" 0 and x 3).
TEST(LoadedProgram, AFunctionsStaticsAtItsFirstInstruction) {
    Session s;
    s.Type("L " + Program("types-O0"));
    s.Type("N 16");
    const struct {
        const char* function;
        const char* line;
        std::vector<std::string> printed;
    } cases[] = {
        {"counter", "? calls", {"(int ) 100 (0x64)"}},
        {"scaled", "? calls", {"(int ) 0 (0x0)"}},
        {"scaled", "? x", {"(int ) 3 (0x3)"}},
    };
    for (const auto& c : cases) {
        s.Type("RES");
        s.Type("BC *");
        s.Type(std::string("BP ") + c.function);
        s.Type("G");
        s.Wait(500);
        s.Errors();
        std::vector<std::string> out = s.Type(c.line);
        out.erase(out.begin());  // the echoed line
        EXPECT_EQ(out, c.printed) << c.function << ": " << c.line;
    }
}

}  // namespace
