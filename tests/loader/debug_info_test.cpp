// What the DWARF 2 reader writes, against the oracle: GDB's view of the same
// programs (gdb/*.out) and the values the programs' data hold on the board.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>

#include "store/symbol_handle.h"
#include "symbols/code_ranges.h"
#include "symbols/scope_records.h"
#include "symbols/symbol_database.h"
#include "symbols/source_modules.h"
#include "symbols/type_ops.h"
#include "symbols/type_table.h"
#include "tests/loader/load_fixture.h"

namespace {

// nm's list: name → address of every code and data symbol, local ones too.
std::map<std::string, uint32_t> SymbolList(const std::string& program) {
    std::ifstream in(FixturePath(program, ".sym"));
    std::map<std::string, uint32_t> symbols;
    const std::regex row(R"(^([0-9a-f]{8}) [a-zA-Z] (\S+)$)");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, row)) symbols.emplace(m[2], static_cast<uint32_t>(std::stoul(m[1], nullptr, 16)));
    }
    return symbols;
}

std::string NameOf(SymbolHandle handle) {
    char text[256];
    SymNameText(handle, text);
    return text;
}

struct Variable {
    int16_t kind;
    uint32_t address;
    TypeNumber type;
};

// The variables of the function whose code starts at `address`, nested blocks included.
std::multimap<std::string, Variable> FunctionVariables(uint32_t address) {
    std::multimap<std::string, Variable> vars;
    const uint32_t n = SymScopeCount();
    uint32_t i = 0;
    while (i < n && !(SymScopeRecord(i)->kind == kScopeBlock && SymScopeRecord(i)->address == address)) ++i;
    int depth = 0;
    for (; i < n; ++i) {
        const ScopeRecord& r = *SymScopeRecord(i);
        if (r.kind == kScopeBlock) ++depth;
        if (r.kind == kScopeEnd && --depth == 0) break;
        if (ScopeIsVariable(r.kind)) vars.emplace(NameOf(r.name), Variable{r.kind, r.address, r.type});
    }
    return vars;
}

class DebugInfo : public LoadFixture {};

// "info scope" of every -O0 program: each frame variable at its offset from
// the frame base (the stack pointer at the function's entry), each static at
// its address, with the length GDB gives.
TEST_F(DebugInfo, EveryScopeGdbShowsHasItsVariablesAtTheirPlaces) {
    const std::regex scope(R"(^Scope for (\w+):$)");
    const std::regex frame(R"(^Symbol (\w+) is a variable at frame base reg \$r3 offset 0\+(-?\d+), length (\d+)\.$)");
    const std::regex fixed(R"(^Symbol (\w+) is in static storage at address 0x([0-9a-f]+), length (\d+)\.$)");
    int checked = 0;
    for (const char* program : {"calls-O0", "demo-O0", "multi-O0", "sjis-O0", "types-O0", "isr-O0", "sysio-O0"}) {
        SCOPED_TRACE(program);
        SymResetDatabase();
        Load(program, "LS");
        ASSERT_EQ(g_ldLoadError, 0u);
        const auto symbols = SymbolList(program);
        std::ifstream out(std::string(VELDRAN_TEST_DATA) + "/sim/gdb/" + program + ".out");
        std::multimap<std::string, Variable> vars;
        std::string function;
        for (std::string line; std::getline(out, line);) {
            std::smatch m;
            if (std::regex_match(line, m, scope)) {
                function = m[1];
                ASSERT_TRUE(symbols.count("_" + function)) << function;
                vars = FunctionVariables(symbols.at("_" + function));
                EXPECT_FALSE(vars.empty()) << function;
                continue;
            }
            const bool isFrame = std::regex_match(line, m, frame);
            if (!isFrame && !std::regex_match(line, m, fixed)) continue;
            SCOPED_TRACE(function + " " + line);
            const auto [first, last] = vars.equal_range(m[1]);
            ASSERT_NE(first, last);
            const uint32_t where =
                isFrame ? static_cast<uint32_t>(std::stol(m[2])) : static_cast<uint32_t>(std::stoul(m[2], nullptr, 16));
            bool found = false;
            for (auto it = first; it != last; ++it) {
                found |= it->second.kind == (isFrame ? kScopeFrame : kScopeStatic) && it->second.address == where &&
                         ValSizeOfType(it->second.type) == std::stoul(m[3]);
            }
            EXPECT_TRUE(found);
            ++checked;
        }
    }
    EXPECT_GE(checked, 40);
}

// Every block record is closed by an end record, also the block of a function
// without parameters or locals (sysio's sys_getkey), so the block chain passes
// over no function: each static function's record names the code at its
// address (sysio's sys_putc, tavik_block and tavik_call came after such a one).
TEST_F(DebugInfo, EveryBlockIsClosedAndEveryStaticFunctionFound) {
    int functions = 0;
    for (const std::string& program : AllFixturePrograms()) {
        if (program == "demo-O0-nodebug") continue;
        SCOPED_TRACE(program);
        SymResetDatabase();
        Load(program, "LS");
        ASSERT_EQ(g_ldLoadError, 0u);
        int depth = 0;
        for (uint32_t i = 0; i < SymScopeCount(); ++i) {
            const ScopeRecord& r = *SymScopeRecord(i);
            if (r.kind == kScopeFile) {
                EXPECT_EQ(depth, 0) << "file record " << i;
            }
            if (r.kind == kScopeBlock) ++depth;
            if (r.kind == kScopeEnd) {
                EXPECT_GE(--depth, 0) << "end record " << i;
            }
            const ScopeRecord* next = SymScopeRecord(i + 1);
            if (r.kind != kScopeStatic || next == nullptr || next->kind != kScopeBlock || next->address != r.address)
                continue;
            EXPECT_EQ(SymFindStaticAt(r.address, r.address), i + 1) << NameOf(r.name);
            ++functions;
        }
        EXPECT_EQ(depth, 0);
    }
    EXPECT_GE(functions, 30);
}

TypeNumber PublicType(const char* name) {
    const uint32_t n = SymFindPublic(name, kSymModeExact);
    return n ? SymPublicRecord(n - 1)->type : kTypeNone;
}

TEST_F(DebugInfo, GlobalsCarryTheirTypes) {
    Load("types-O0", "LS");
    ASSERT_EQ(g_ldLoadError, 0u);
    const struct {
        const char* name;
        TypeNumber builtin;  // after typedefs
        uint32_t size;
    } scalars[] = {
        {"_g_char", 0x80, 1},   {"_g_schar", 0x80, 1},   {"_g_uchar", 0x84, 1},  {"_g_short", 0x81, 2},
        {"_g_ushort", 0x85, 2}, {"_g_int", 0x82, 4},     {"_g_uint", 0x86, 4},   {"_g_long", 0x82, 4},
        {"_g_ulong", 0x86, 4},  {"_g_llong", 0x83, 8},   {"_g_ullong", 0x87, 8}, {"_g_bool", 0x8E, 1},
        {"_g_u8", 0x84, 1},     {"_g_u16", 0x85, 2},     {"_g_u32", 0x86, 4},    {"_g_float", 0x88, 4},
        {"_g_double", 0x89, 8}, {"_g_ldouble", 0x89, 8},
    };
    for (const auto& s : scalars) {
        SCOPED_TRACE(s.name);
        const TypeNumber t = PublicType(s.name);
        ASSERT_NE(t, kTypeNone);
        EXPECT_EQ(ValResolveTypedef(t), s.builtin);
        EXPECT_EQ(ValSizeOfType(t), s.size);
    }
    const struct {
        const char* name;
        uint32_t size;
    } composites[] = {
        {"_g_word", 4},    {"_g_bits8", 1},    {"_g_bits16", 2}, {"_g_bits32", 4},  {"_g_origin", 4},
        {"_g_matrix", 48}, {"_g_bytes", 8},    {"_g_text", 16},  {"_g_points", 12}, {"_g_pint", 4},
        {"_g_pppint", 4},  {"_g_strings", 16}, {"_g_node1", 8},
    };
    for (const auto& c : composites) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ValSizeOfType(PublicType(c.name)), c.size) << ValTypeTextOf(PublicType(c.name));
    }
    EXPECT_EQ(ValTypeTextOf(PublicType("_g_matrix")), "(int [3][4])");
    EXPECT_EQ(ValTypeTextOf(PublicType("_g_pint")), "(int *)");
}

// Member values read through the member layouts from the program's data on
// the board equal what GDB prints: offsets and bit-field positions in char,
// short and int containers.
TEST_F(DebugInfo, MembersAndBitFieldsLandOnTheirBytesAndBits) {
    Load("types-O0");
    ASSERT_EQ(g_ldLoadError, 0u);
    const auto member = [&](const char* global, const char* name) -> int64_t {
        const uint32_t base = PublicAddress(global);
        const TypeString s = SymTypeString(ValResolveTypedef(PublicType(global)));
        MemberCursor cursor;
        const uint32_t count = ValMemberCount(s, cursor);
        MemberInfo m;
        for (uint32_t i = 0; i < count && ValNextMember(cursor, m); ++i) {
            if (m.name != name) continue;
            const uint32_t word = Bus().Read32(base + m.offset);
            if (m.location != MemberInfo::Location::kBitField) {
                const uint32_t size = ValSizeOfType(m.type);
                const uint32_t mask = size >= 4 ? 0xFFFFFFFF : (1u << (8 * size)) - 1;
                return static_cast<int64_t>(word & mask);
            }
            return (word >> m.bitPosition) & ((1u << m.bitWidth) - 1);
        }
        ADD_FAILURE() << global << "." << name << " not found";
        return -1;
    };
    const struct {
        const char* global;
        const char* name;
        int64_t value;  // as stored: signed fields in their width
    } cases[] = {
        {"_g_bits8", "a", 1},         {"_g_bits8", "b", 5},
        {"_g_bits8", "c", 9},         {"_g_bits16", "x", 17},
        {"_g_bits16", "y", 64 - 20},  {"_g_bits16", "z", 30},
        {"_g_bits32", "lo", 0xABC},   {"_g_bits32", "mid", 512 - 200},
        {"_g_bits32", "flag", 1},     {"_g_bits32", "hi", 0x3FF},
        {"_g_origin", "x", 0xFFFD},   {"_g_origin", "y", 4},
        {"_g_word", "u", 0x40490FDB}, {"_g_node2", "value", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(member(c.global, c.name), c.value) << c.global << "." << c.name;
}

}  // namespace

namespace {

class DebugVariants : public LoadFixture {};

// Without strict DWARF GCC adds call sites, entry values and other attributes
// and tags: they are passed over, and the same scopes come out.
TEST_F(DebugVariants, NonStrictInformationGivesTheSameScopes) {
    for (const char* function : {"_level7", "_blocks", "_big_frame", "_factorial"}) {
        SCOPED_TRACE(function);
        SymResetDatabase();
        Load("calls-O0", "LS");
        const auto strict = FunctionVariables(SymbolList("calls-O0").at(function));
        SymResetDatabase();
        Load("calls-O0-nonstrict", "LS");
        ASSERT_EQ(g_ldLoadError, 0u);
        const auto loose = FunctionVariables(SymbolList("calls-O0-nonstrict").at(function));
        ASSERT_EQ(strict.size(), loose.size());
        ASSERT_FALSE(strict.empty());
        for (auto a = strict.begin(), b = loose.begin(); a != strict.end(); ++a, ++b) {
            EXPECT_EQ(a->first, b->first);
            EXPECT_EQ(a->second.address, b->second.address) << a->first;
        }
    }
    Load("calls-O2-nonstrict", "LS");
    EXPECT_EQ(g_ldLoadError, 0u);
    EXPECT_NE(SymFindFunctionScope(SymbolList("calls-O2-nonstrict").at("_level7")), 0u);
}

// main compiled outside its unit's own range is still inside the unit and the
// program's code range.
TEST_F(DebugVariants, SplitCodeKeepsBothRanges) {
    Load("demo-O2-split");
    ASSERT_EQ(g_ldLoadError, 0u);
    const auto symbols = SymbolList("demo-O2-split");
    for (const char* function : {"_main", "_print_labelled", "_start"}) {
        EXPECT_TRUE(SymInCodeRange(symbols.at(function), g_symBounds.ldCodeStart, g_symProgram.codeSize)) << function;
    }
    EXPECT_NE(SymFindFunctionScope(symbols.at("_main")), 0u);
    EXPECT_NE(SymFindScope(0, kScopeFile, symbols.at("_main")), 0u);
    EXPECT_NE(SymFindFunctionScope(symbols.at("_print_labelled")), 0u);
}

}  // namespace

namespace {

class OptimisedCode : public LoadFixture {};

// At -O2 GCC writes inline functions once and their concrete and inlined
// instances as entries that complete them: every variable still gets its
// name and type.
TEST_F(OptimisedCode, CompletingEntriesTakeTheirNamesAndTypes) {
    for (const char* program : {"calls-O2", "demo-O2", "multi-O2", "sysio-O2", "types-O2", "calls-O2-nonstrict"}) {
        SCOPED_TRACE(program);
        SymResetDatabase();
        Load(program, "LS");
        ASSERT_EQ(g_ldLoadError, 0u);
        int variables = 0;
        for (uint32_t i = 0; i < SymScopeCount(); ++i) {
            const ScopeRecord& r = *SymScopeRecord(i);
            if (!ScopeIsVariable(r.kind)) continue;
            ++variables;
            const std::string name = NameOf(r.name);
            EXPECT_FALSE(name.empty());
            EXPECT_NE(name, "%%S");
            // Static functions are kind-3 records of a function type, which has no size.
            if (SymTypeString(ValResolveTypedef(r.type)).Kind() == kTypeKindFunction) continue;
            EXPECT_GT(ValSizeOfType(r.type), 0u) << name;
        }
        EXPECT_GT(variables, 0);
    }
}

}  // namespace

namespace {

class PublicTypes : public LoadFixture {};

// A variable that shares its address with a section bound (_samples and
// __bss_start) gives its type to its own public symbol; every data symbol of
// the programs gets one.
TEST_F(PublicTypes, EveryGlobalVariableHasItsType) {
    Load("demo-O0", "LS");
    EXPECT_EQ(ValSizeOfType(PublicType("_samples")), 44u);
    for (const char* program : {"demo-O0", "types-O0", "calls-O0", "multi-O0"}) {
        SCOPED_TRACE(program);
        SymResetDatabase();
        Load(program, "LS");
        std::ifstream in(FixturePath(program, ".sym"));
        const std::regex data(R"(^[0-9a-f]{8} [DB] (_[a-z]\w*)$)");
        int checked = 0;
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (!std::regex_match(line, m, data)) continue;
            EXPECT_NE(PublicType(m[1].str().c_str()), kTypeNone) << m[1];
            ++checked;
        }
        EXPECT_GT(checked, 2);
    }
}

}  // namespace
