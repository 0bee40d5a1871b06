// The -XN dialect's reader on sections made by the test writer: a unit with
// a struct, a forward type reference, a function with a parameter, nested and
// empty blocks, statics, and its line table; then broken records, each
// refused with 2.
#include <gtest/gtest.h>

#include <functional>

#include "loader/load_state.h"
#include "loader/vdebug_reader.h"
#include "store/symbol_handle.h"
#include "symbols/public_symbols.h"
#include "symbols/scope_records.h"
#include "symbols/source_modules.h"
#include "symbols/symbol_database.h"
#include "symbols/type_ops.h"
#include "symbols/type_table.h"
#include "tests/loader/vdebug_writer.h"

namespace {

using V = VdebugWriter;

// The unit, with `forward` the offset its struct record will have.
V Unit(uint32_t forward) {
    // _g refers to a struct that comes later, the struct and enum lists end with record 8, and the
    // function's blocks sit between records 12 and 7. A change to the first three records moves
    // the struct, whose offset Program works out from them.
    V w;
    w.Record(22, {{15, w.Name("src/dir\\v.c")}});
    w.Record(26, {{4, 0x1000}, {21, 0x1040}});
    w.Record(13, {{15, w.Name("_g")}, {44, forward}, {23, 0x2000}});
    w.Record(1, {{15, w.Name("pt")}, {4, 8}, {5, 3}});
    w.Record(21, {{15, w.Name("x")}, {20, 7}, {4, 0}});
    w.Record(21, {{15, w.Name("y")}, {20, 4}, {4, 4}});
    // With a width given, attribute 4 counts bits from the start of the struct: 37 is 4 * 8 + 5.
    // The two members above give their places in bytes.
    w.Record(21, {{15, w.Name("f")}, {20, 9}, {4, 37}, {5, 3}});
    w.Record(8, {});
    const uint32_t array = w.Record(2, {{4, 20}, {20, 7}});
    w.Record(12, {{15, w.Name("_main")}, {4, 0x1000}, {21, 0x1020}, {20, 7}, {33, 1}});
    // The parameter stands ahead of the function's first block record, yet it has to load inside
    // that block.
    w.Record(10, {{15, w.Name("arr")}, {44, array}, {24, 8}});
    w.Record(19, {});
    w.Record(20, {{15, w.Name("cnt")}, {20, 7}, {23, 0x2010}});
    w.Record(19, {});
    w.Record(5, {{4, 0x1004}, {21, 0x1006}});
    w.Record(19, {});
    w.Record(20, {{15, w.Name("t")}, {20, 7}, {43, 1}, {24, static_cast<uint32_t>(-4)}});
    w.Record(5, {{4, 0x1008}, {21, 0x1010}});
    w.Record(5, {{4, 0x1000}, {21, 0x1020}});
    w.Record(7, {});
    w.Record(20, {{15, w.Name("sv")}, {20, 7}, {24, 0x30}});
    const uint32_t colour = w.Record(9, {{15, w.Name("colour")}});
    w.Record(4, {{15, w.Name("red")}, {4, 0}});
    w.Record(4, {{15, w.Name("blue")}, {4, 5}});
    w.Record(8, {});
    w.Record(13, {{15, w.Name("_c")}, {44, colour}, {23, 0x2030}});
    w.Line(0, 0x1000, 0);
    w.Line(10, 0, 0);
    w.Line(11, 0, 8);
    w.Line(12, 0, 0x10);
    return w;
}

V Program() {
    // A first build with a dummy reference gives the record lengths. The reference takes four
    // bytes whatever it holds, so the second build has the same layout.
    V probe = Unit(0);
    // The struct's record stands behind the unit, range and variable records.
    uint32_t at = 0;
    // The length stands behind the two-byte tag and counts the whole record; its two low bytes are
    // enough for records this small. The three records take 12, 18 and 24 bytes, so at ends as 54.
    for (int n = 0; n < 3; ++n) at += probe.debug[at + 2] | probe.debug[at + 3] << 8;
    return Unit(at);
}

std::string NameOf(SymbolHandle h) {
    char text[256];
    SymNameText(h, text);
    return text;
}

class VdebugReader : public testing::Test {
protected:
    void SetUp() override {
        SymInitDatabase(4);
        SymResetDatabase();
        // The publics start with type 0, so a type found on one later was set by the reader.
        SymAddPublic("_main", 0x1000, 0);
        SymAddPublic("_g", 0x2000, 0);
        SymAddPublic("_c", 0x2030, 0);
    }
    // The lines come second because their function entries are matched against the files the
    // records set up. The first failure is the result.
    static int16_t Read(const V& w) {
        const VdebugSections s{w.debug, w.strings, w.lines};
        const int16_t r = LdVdebugRead(s);
        return r != kLdOk ? r : LdVdebugLines(s);
    }
    // SymFindPublic gives a one-based number, so the name has to exist. It is passed without the
    // underscore it was added with.
    static TypeNumber PublicType(const char* name) { return SymPublicRecord(SymFindPublic(name, 0) - 1)->type; }
};

TEST_F(VdebugReader, ReadsUnitsFunctionsBlocksVariablesTypesAndLines) {
    ASSERT_EQ(Read(Program()), kLdOk);
    EXPECT_EQ(g_symProgram.debugDialect, kDebugDialectVdebug);
    std::vector<std::string> scopes;
    // Builds one text for a scope: kind, name where there is one, signed address, then size or
    // type. The frame place 0xFFFFFFFC of t thus reads "4 t -4 (int *)".
    for (uint32_t i = 0; i < SymScopeCount(); ++i) {
        const ScopeRecord& r = *SymScopeRecord(i);
        std::string text = std::to_string(r.kind);
        if (r.kind != kScopeBlock && r.kind != kScopeEnd) text += " " + NameOf(r.name);
        if (r.kind != kScopeEnd) text += " " + std::to_string(static_cast<int32_t>(r.address));
        if (r.kind == kScopeBlock || r.kind == kScopeFile) text += "+" + std::to_string(r.size);
        if (ScopeIsVariable(r.kind)) text += " " + ValTypeTextOf(r.type);
        scopes.push_back(text);
    }
    // The empty block leaves nothing; the parameter of array type is a
    // pointer to its element; the file-level static given a frame place is static.
    EXPECT_EQ(scopes, (std::vector<std::string>{"1 v.c 4096+64", "2 4096+32", "4 arr 8 (int *)", "3 cnt 8208 (int )",
                                                "2 4104+8", "4 t -4 (int *)", "255", "255", "3 sv 48 (int )"}));
    const TypeNumber g = PublicType("g");
    EXPECT_EQ(ValTypeTextOf(g), "(struct pt )") << "the forward reference keeps the struct's number";
    EXPECT_EQ(ValSizeOfType(g), 8u);
    EXPECT_EQ(ValArgumentCount(PublicType("main")), 1u);
    EXPECT_EQ(ValTypeTextOf(PublicType("c")), "(enum colour )");
    // The enum's record carries no size, so the 4 does not come from the sections.
    EXPECT_EQ(ValSizeOfType(PublicType("c")), 4u);
    MemberCursor cursor;
    ASSERT_EQ(ValMemberCount(SymTypeString(g), cursor), 3u);
    MemberInfo m;
    for (const char* name : {"x", "y"}) {
        ASSERT_TRUE(ValNextMember(cursor, m));
        EXPECT_EQ(m.name, name);
    }
    ASSERT_TRUE(ValNextMember(cursor, m));
    EXPECT_EQ(m.name, "f");
    EXPECT_EQ(m.offset, 4u) << "bit 37 lies in the word at byte 4";
    EXPECT_EQ(m.bitWidth, 3u);
    EXPECT_EQ(m.bitPosition, 5u);
    ASSERT_EQ(SymModuleCount(), 1u);
    const SourceModule* module = SymModuleRecord(0);
    std::vector<std::pair<uint32_t, uint32_t>> rows;
    for (uint32_t i = 0; i < module->lineCount; ++i)
        rows.emplace_back(SymLineRecord(*module, i)->line, SymLineRecord(*module, i)->address);
    EXPECT_EQ(rows, (std::vector<std::pair<uint32_t, uint32_t>>{{10, 0x1000}, {11, 0x1008}, {12, 0x1010}}));
}

TEST_F(VdebugReader, BrokenRecordsAreRefused) {
    struct Case {
        const char* what;
        std::function<void(V&)> spoil;
        int16_t result;
    } cases[] = {
        {"a record shorter than its header", [](V& w) { w.debug[2] = 5, w.debug[3] = 0; }, kLdBadFormat},
        {"a record longer than the section", [](V& w) { w.debug[2] = 0xFF, w.debug[3] = 0x7F; }, kLdBadFormat},
        {"a truncated section", [](V& w) { w.debug.resize(w.debug.size() - 3); }, kLdBadFormat},
        {"attribute code 45",
         [](V& w) {
             w.Record(13, {{45, 0}});
         },
         kLdBadFormat},
        {"an attribute value crossing its record's end",
         [](V& w) {
             // This record takes 12 bytes. Two more put in ahead of its value make 14, so its
             // length byte, 2 behind the record's start, is at size - 12. A length of 10 leaves
             // two bytes for a value of four.
             w.Record(13, {{4, 0}});
             w.debug.insert(w.debug.end() - 4, {0x00, 0x00});
             w.debug[w.debug.size() - 12] = 10;  // the length no longer covers the value
         },
         kLdBadFormat},
        {"a name offset past the string table",
         [](V& w) {
             w.Record(22, {{15, 0x7FFFFFF}});
         },
         kLdBadFormat},
        {"blocks nested beyond 256",
         [](V& w) {
             w.Record(12, {{15, w.Name("_deep")}, {4, 0x1020}, {21, 0x1030}});
             for (int i = 0; i < 258; ++i) w.Record(19, {});
         },
         kLdBadFormat},
        {"a function entry of the line table outside every file", [](V& w) { w.Line(0, 0x9000, 0); }, kLdBadFormat},
        {"no .vdebug: nothing is read, not even the lines", [](V& w) { w.debug.clear(); }, kLdOk},
        {"block and function ends without begins",
         [](V& w) {
             // Nothing is open behind the complete unit, so these records have nothing to close.
             // They are to be ignored and are no format error.
             for (int i = 0; i < 3; ++i) w.Record(5, {}), w.Record(7, {}), w.Record(8, {});
         },
         kLdOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset also removes the publics SetUp added, so a case starts with an empty database
        // and nothing of the case before.
        SymResetDatabase();
        V w = Program();
        c.spoil(w);
        EXPECT_EQ(Read(w), c.result);
        // The result kLdOk alone would not show that the line table, still filled here, was left
        // unread.
        if (w.debug.empty()) {
            EXPECT_EQ(SymModuleCount() + SymScopeCount(), 0u);
        }
    }
}

}  // namespace
