// The DWARF 1 reader on entries made by the test writer: a unit with a
// struct and its bit field, a typedef, a two-dimensional array, a function
// with parameters (with and without location) and a nested block, file-level
// and anonymous variables, an enum and the unit's lines; then broken entries,
// each refused with 2.
#include <gtest/gtest.h>

#include <functional>

#include "loader/dwarf1_reader.h"
#include "loader/load_state.h"
#include "symbols/public_symbols.h"
#include "symbols/symbol_database.h"
#include "symbols/type_table.h"
#include "tests/loader/dwarf1_writer.h"
#include "tests/loader/program_snapshot.h"

namespace {

using D = Dwarf1Writer;
using Bytes = std::vector<uint8_t>;

Bytes Op(uint8_t op, uint32_t operand) {
    Bytes b = {op};
    const Bytes v = D::Le(operand, 4);
    b.insert(b.end(), v.begin(), v.end());
    return b;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

D Program() {
    D w;
    const uint32_t lines = w.Lines(0x1000, {{10, 0}, {11, 8}});
    w.Entry(0x11, {D::Str(0x38, "/src/d1.c"), D::U32(0x111, 0x1000), D::U32(0x121, 0x1040), D::U32(0x106, lines)},
            true);
    const uint32_t pt = w.Entry(0x13, {D::Str(0x38, "pt"), D::U32(0xB6, 8)}, true);
    w.Entry(0x0D, {D::Str(0x38, "x"), D::U16(0x55, 7), D::Block(0x23, Cat({Op(4, 0), {7}}))});
    w.Entry(0x0D, {D::Str(0x38, "y"), D::U16(0x55, 4), D::Block(0x23, Cat({Op(4, 4), {7}}))});
    w.Entry(0x0D, {D::Str(0x38, "bits"), D::U16(0x55, 9), D::U16(0xC5, 28), D::U32(0xD6, 3),
                   D::Block(0x23, Cat({Op(4, 4), {7}}))});
    w.End();
    w.Entry(0x16, {D::Str(0x38, "P"), D::Block(0x83, Cat({{1}, D::Le(pt, 4)}))});
    const uint32_t array = w.Entry(0x01, {D::Block(0xA3, Cat({{0},
                                                              D::Le(7, 2),
                                                              D::Le(0, 4),
                                                              D::Le(1, 4),
                                                              {0},
                                                              D::Le(7, 2),
                                                              D::Le(0, 4),
                                                              D::Le(2, 4),
                                                              {8},
                                                              D::Le(0x55, 2),
                                                              D::Le(7, 2)}))});
    w.Entry(0x07, {D::Str(0x38, "_g"), D::U32(0x72, array), D::Block(0x23, Op(3, 0x2000))});
    w.Entry(0x06, {D::Str(0x38, "_main"), D::U32(0x111, 0x1000), D::U32(0x121, 0x1020), D::U16(0x55, 7)}, true);
    w.Entry(0x05, {D::Str(0x38, "a"), D::U16(0x55, 7), D::Block(0x23, Cat({Op(2, 3), Op(4, 8), {7}}))});
    w.Entry(0x05, {D::Str(0x38, "b"), D::U16(0x55, 7)});
    w.Entry(0x05, {D::Str(0x38, "c"), D::U16(0x55, 7)});
    w.Entry(0x0B, {D::U32(0x111, 0x1004), D::U32(0x121, 0x1010)}, true);
    w.Entry(0x0C, {D::Str(0x38, "t"), D::U16(0x55, 7),
                   D::Block(0x23, Cat({Op(2, 3), Op(4, static_cast<uint32_t>(-4)), {7}}))});
    w.End();
    w.End();
    w.Entry(0x0C, {D::Str(0x38, "sv"), D::U16(0x55, 7), D::Block(0x23, Op(3, 0x2010))});
    w.Entry(0x0C, {D::U32(0x2B2, pt), D::Block(0x23, Op(3, 0x2020))});
    w.Entry(0x04, {D::Str(0x38, "colour"), D::U32(0xB6, 4),
                   D::Block(0xF4, Cat({D::Le(5, 4), {'b', 'l', 'u', 'e', 0}, D::Le(0, 4), {'r', 'e', 'd', 0}}))});
    w.End();
    return w;
}

class Dwarf1Reader : public testing::Test {
protected:
    void SetUp() override {
        SymInitDatabase(4);
        SymResetDatabase();
        SymAddPublic("_main", 0x1000, 0);
        SymAddPublic("_g", 0x2000, 0);
    }
    static int16_t Read(const D& w) { return LdDwarf1Read({w.debug, w.line}); }
    static TypeNumber PublicType(const char* name) { return SymPublicRecord(SymFindPublic(name, 0) - 1)->type; }
};

TEST_F(Dwarf1Reader, ReadsUnitsFunctionsBlocksVariablesTypesAndLines) {
    ASSERT_EQ(Read(Program()), kLdOk);
    // b and c have no location: the second and third parameters are in r7 and r8.
    EXPECT_EQ(Take().scopes,
              (std::vector<std::string>{"1 d1.c 4096 64", "2  4096 32", "4 a 8 (int ) 4", "5 b 7 (int ) 4",
                                        "5 c 8 (int ) 4", "2  4100 12", "4 t 4294967292 (int ) 4", "255  0", "255  0",
                                        "3 sv 8208 (int ) 4", "3 %%S 8224 (struct pt ) 8"}));
    EXPECT_EQ(ValTypeTextOf(PublicType("g")), "(int [2][3])");
    EXPECT_EQ(ValSizeOfType(PublicType("g")), 24u);
    EXPECT_EQ(ValArgumentCount(PublicType("main")), 3u);
    MemberCursor cursor;
    const Snapshot s = Take();
    TypeNumber pt = 0;
    for (uint32_t i = 0; i < SymScopeCount(); ++i) {
        if (SymScopeRecord(i)->kind == kScopeStatic && HandleText(SymScopeRecord(i)->name) == "%%S")
            pt = SymScopeRecord(i)->type;
    }
    ASSERT_EQ(ValMemberCount(SymTypeString(pt), cursor), 3u);
    MemberInfo m;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ValNextMember(cursor, m));
    EXPECT_EQ(m.name, "bits");
    EXPECT_EQ(m.bitWidth, 3u);
    EXPECT_EQ(m.bitPosition, 1u) << "bit offset 28 from the top, 3 wide";
    EXPECT_EQ(s.lines, (std::set<std::pair<uint32_t, uint32_t>>{{10, 0x1000}, {11, 0x1008}}));
    bool enumSeen = false, pointerSeen = false;
    for (TypeNumber n = kTypeTableBase; n < kTypeTableBase + SymTypeCounter(); ++n) {
        const std::string text = ValTypeTextOf(n);
        enumSeen |= text == "(enum colour )";
        pointerSeen |= text == "(struct pt *)";
    }
    EXPECT_TRUE(enumSeen);
    EXPECT_TRUE(pointerSeen) << "the typedef's pointer modifier";
}

TEST_F(Dwarf1Reader, BrokenEntriesAreRefused) {
    const auto tail = [](D& w, uint16_t tag, const std::vector<D::Attr>& attrs) {
        // Inside the unit: its null entry and sibling are rewritten behind the new entry.
        w.debug.resize(w.debug.size() - 4);
        const uint32_t at = static_cast<uint32_t>(w.debug.size());
        w.Entry(tag, attrs);
        w.debug.insert(w.debug.end(), {4, 0, 0, 0});
        const Bytes sibling = D::Le(static_cast<uint32_t>(w.debug.size()), 4);
        std::copy(sibling.begin(), sibling.end(), w.debug.begin() + 8);
        return at;
    };
    struct Case {
        const char* what;
        std::function<void(D&)> spoil;
    } cases[] = {
        {"an entry shorter than its length field", [](D& w) { w.debug[0] = 2; }},
        {"an entry longer than the section", [](D& w) { w.debug[2] = 0x01; }},
        {"a truncated section", [](D& w) { w.debug.erase(w.debug.end() - 6, w.debug.end()); }},
        {"a sibling before its entry", [](D& w) { std::fill(w.debug.begin() + 8, w.debug.begin() + 12, 0); }},
        {"an invalid form",
         [&](D& w) {
             tail(w, 0x0C, {{0x0380, {}}});
         }},
        {"an enumerator of three bytes",
         [&](D& w) {
             tail(w, 0x04, {D::U32(0xB6, 3), D::Block(0xF4, {1, 2, 3, 'a', 0})});
         }},
        {"an unknown subscript format", [&](D& w) { tail(w, 0x01, {D::Block(0xA3, {5})}); }},
        {"a common type number at the program's first type",
         [&](D& w) {
             const Bytes body = Cat({D::Le(0x4080, 2), D::Le(g_ldFirstProgramType, 4)});
             w.debug.resize(w.debug.size() - 4);
             const Bytes length = D::Le(static_cast<uint32_t>(body.size() + 4), 4);
             w.debug.insert(w.debug.end(), length.begin(), length.end());
             w.debug.insert(w.debug.end(), body.begin(), body.end());
             w.debug.insert(w.debug.end(), {4, 0, 0, 0});
             const Bytes sibling = D::Le(static_cast<uint32_t>(w.debug.size()), 4);
             std::copy(sibling.begin(), sibling.end(), w.debug.begin() + 8);
         }},
        {"nesting beyond 128 levels",
         [](D& w) {
             w.debug.clear();
             for (int i = 0; i < 130; ++i) w.Entry(i == 0 ? 0x11 : 0x0B, {}, true);
             for (int i = 0; i < 130; ++i) w.End();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SymResetDatabase();
        D w = Program();
        c.spoil(w);
        EXPECT_EQ(Read(w), kLdBadFormat);
    }
}

}  // namespace
