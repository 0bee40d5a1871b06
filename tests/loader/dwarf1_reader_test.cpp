// The DWARF 1 reader on entries made by the test writer: a unit with a
// struct and its bit field, a typedef, a two-dimensional array, a function
// with parameters (with and without location) and a nested block, file-level
// and anonymous variables, an enum and the unit's lines; then broken entries,
// each refused with 2. Then what -XG and -XCW change (the producer's version,
// body ends, the source tables, publics and line tables of -XCW, its first
// member rule) and static members of a class.
#include <gtest/gtest.h>

#include <functional>

#include "engine/options.h"
#include "loader/dwarf1_reader.h"
#include "loader/load_state.h"
#include "symbols/code_ranges.h"
#include "symbols/public_symbols.h"
#include "symbols/symbol_database.h"
#include "symbols/type_table.h"
#include "tests/loader/dwarf1_writer.h"
#include "tests/loader/program_snapshot.h"

namespace {

using D = Dwarf1Writer;
using Bytes = std::vector<uint8_t>;

// One operator of a location: the opcode byte, then its operand as four bytes, low byte first.
// Op(4, 8) gives 04 08 00 00 00. An operator without an operand, such as the 7 in the locations
// below, is appended as a bare byte instead.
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

// The well-formed program that the first test reads and BrokenEntriesAreRefused spoils. An entry
// opened with true stays open until its End, innermost first: here the unit, pt, _main and the
// nested block. References are the offsets Entry returns, so pt and the array are written before
// the entries that name them. The unit stands at offset 0 and its null entry is the last four
// bytes, which the tail helper relies on.
D Program() {
    D w;
    const uint32_t lines = w.Lines(0x1000, {{10, 0}, {11, 8}});
    w.Entry(0x11, {D::Str(0x38, "/src/d1.c"), D::U32(0x111, 0x1000), D::U32(0x121, 0x1040), D::U32(0x106, lines)},
            true);
    const uint32_t pt = w.Entry(0x13, {D::Str(0x38, "pt"), D::U32(0xB6, 8)}, true);
    w.Entry(0x0D, {D::Str(0x38, "x"), D::U16(0x55, 7), D::Block(0x23, Cat({Op(4, 0), {7}}))});
    w.Entry(0x0D, {D::Str(0x38, "y"), D::U16(0x55, 4), D::Block(0x23, Cat({Op(4, 4), {7}}))});
    // The bit offset counts from the top of the four-byte int, the reader's bit position from the
    // bottom: 32 - 28 - 3 = 1, the position the test expects.
    w.Entry(0x0D, {D::Str(0x38, "bits"), D::U16(0x55, 9), D::U16(0xC5, 28), D::U32(0xD6, 3),
                   D::Block(0x23, Cat({Op(4, 4), {7}}))});
    w.End();
    w.Entry(0x16, {D::Str(0x38, "P"), D::Block(0x83, Cat({{1}, D::Le(pt, 4)}))});
    // A dimension is the format byte 0, the index type and the low and high bound, both inclusive,
    // so 0..1 and 0..2 make [2][3]. Format 8 ends the list with the element type, written as an
    // ordinary attribute with its code. Six ints of 4 bytes give the expected size of 24.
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
    // Without a location the reader has to go by the place in the parameter list. The first place
    // is used up by a although it has a location of its own, so b, the second, gets 7 and not 6.
    w.Entry(0x05, {D::Str(0x38, "b"), D::U16(0x55, 7)});
    w.Entry(0x05, {D::Str(0x38, "c"), D::U16(0x55, 7)});
    w.Entry(0x0B, {D::U32(0x111, 0x1004), D::U32(0x121, 0x1010)}, true);
    // The offset -4 is stored as an unsigned 32-bit operand, which is why the expected scope text
    // shows 4294967292.
    w.Entry(0x0C, {D::Str(0x38, "t"), D::U16(0x55, 7),
                   D::Block(0x23, Cat({Op(2, 3), Op(4, static_cast<uint32_t>(-4)), {7}}))});
    w.End();
    w.End();
    w.Entry(0x0C, {D::Str(0x38, "sv"), D::U16(0x55, 7), D::Block(0x23, Op(3, 0x2010))});
    // This variable has no name and takes its type through 0x2B2 instead of 0x72. The reader
    // stores it as %%S, and the first test uses that record to get at the type of pt.
    w.Entry(0x0C, {D::U32(0x2B2, pt), D::Block(0x23, Op(3, 0x2020))});
    // Each enumerator is its value, as wide as the byte size of 4 given in 0xB6, followed by its
    // name and a NUL.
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
        // The publics have to exist before a read in the default format: the reader puts the types
        // of _main and _g on these records, and PublicType takes them from there.
        SymAddPublic("_main", 0x1000, 0);
        SymAddPublic("_g", 0x2000, 0);
    }
    void TearDown() override {
        // The options are global and outlive a test. Without this a test that sets another format
        // or long module names would change how the next one reads.
        g_engineOptions.objectFormat = kFormatDefault;
        g_engineOptions.shortModuleNames = 0;
    }
    static int16_t Read(const D& w) { return LdDwarf1Read(w.Sections()); }
    // SymFindPublic returns the record's number counted from 1, with 0 for no match, hence the
    // step back to an index. The name must therefore be present; a test that is unsure compares
    // the number with 0 first.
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
    // ValMemberCount also sets the cursor to the type's first member, so it has to run before
    // ValNextMember. After three steps m holds the last member, bits.
    ASSERT_EQ(ValMemberCount(SymTypeString(pt), cursor), 3u);
    MemberInfo m;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ValNextMember(cursor, m));
    EXPECT_EQ(m.name, "bits");
    EXPECT_EQ(m.bitWidth, 3u);
    EXPECT_EQ(m.bitPosition, 1u) << "bit offset 28 from the top, 3 wide";
    EXPECT_EQ(s.lines, (std::set<std::pair<uint32_t, uint32_t>>{{10, 0x1000}, {11, 0x1008}}));
    bool enumSeen = false, pointerSeen = false;
    // No variable has the enum or the typedef as its type, so neither can be reached through a
    // scope or public record. The search goes through the whole program part of the type table,
    // from its base up to the counter.
    for (TypeNumber n = kTypeTableBase; n < kTypeTableBase + SymTypeCounter(); ++n) {
        const std::string text = ValTypeTextOf(n);
        enumSeen |= text == "(enum colour )";
        pointerSeen |= text == "(struct pt *)";
    }
    EXPECT_TRUE(enumSeen);
    EXPECT_TRUE(pointerSeen) << "the typedef's pointer modifier";
}

// Type-map keys are whole entry offsets: entries ten bytes apart never share
// a slot; a typedef naming itself is stored, and printing it ends.
TEST_F(Dwarf1Reader, TypedefsOfThemselvesAndNearbyEntriesKeepTheirOwnTypes) {
    D w;
    w.Entry(0x11, {D::Str(0x38, "t.c"), D::U32(0x111, 0x1000), D::U32(0x121, 0x1040)}, true);
    // The entry has to name its own offset, and Entry returns that only once the entry is written.
    // The current size of the section is where the entry will start.
    const uint32_t self = static_cast<uint32_t>(w.debug.size());
    w.Entry(0x16, {D::U32(0x72, self)});
    // Ten bytes: four of length, two of tag, two of attribute code and two of value.
    const uint32_t shortOne = w.Entry(0x16, {D::U16(0x55, 7)});
    const uint32_t next = w.Entry(0x16, {D::U16(0x55, 14)});
    ASSERT_EQ(next - shortOne, 10u) << "a key of offset / 10 would collide here";
    w.Entry(0x0C, {D::Str(0x38, "a"), D::U32(0x72, self), D::Block(0x23, Op(3, 0x2000))});
    w.Entry(0x0C, {D::Str(0x38, "b"), D::U32(0x72, shortOne), D::Block(0x23, Op(3, 0x2004))});
    w.Entry(0x0C, {D::Str(0x38, "c"), D::U32(0x72, next), D::Block(0x23, Op(3, 0x2008))});
    w.End();
    ASSERT_EQ(Read(w), kLdOk);
    // Take writes out the types of all records, so it has to get through the typedef of itself to
    // return at all. The unit has no line table and adds no file record; the three records are a,
    // b and c, and the text of a is left open.
    const std::vector<std::string> scopes = Take().scopes;
    ASSERT_EQ(scopes.size(), 3u);
    EXPECT_EQ(scopes[1], "3 b 8196 (int ) 4");
    EXPECT_EQ(scopes[2], "3 c 8200 (float ) 4");
}

TEST_F(Dwarf1Reader, BrokenEntriesAreRefused) {
    // Puts one more entry at the end of the unit, as its last child. It expects a program whose
    // first entry is the unit and whose last four bytes are that unit's null entry. The sibling's
    // value lies at offset 8, behind four bytes of length, two of tag and two of attribute code;
    // left as it was, it would point into the new entry's surroundings instead of behind the unit.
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
             // The low four bits of an attribute's code are its form. 0x0380 has form 0, so there
             // is no telling how long a value would be.
             tail(w, 0x0C, {{0x0380, {}}});
         }},
        {"an enumerator of three bytes",
         [&](D& w) {
             tail(w, 0x04, {D::U32(0xB6, 3), D::Block(0xF4, {1, 2, 3, 'a', 0})});
         }},
        {"an unknown subscript format", [&](D& w) { tail(w, 0x01, {D::Block(0xA3, {5})}); }},
        {"a common type number at the program's first type",
         [&](D& w) {
             // The type number follows the tag directly, without an attribute code, so Entry
             // cannot write this one. The length is 4 + 2 + 4 = 10. The number is taken when the
             // case runs and is the lowest one to be refused, since common types lie below the
             // first program type.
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
             // Every level is closed and has its right sibling, so the depth alone is at fault:
             // 130 levels against the limit of 128. Program has closed all its own entries, so
             // clearing the bytes leaves no open entry behind.
             for (int i = 0; i < 130; ++i) w.Entry(i == 0 ? 0x11 : 0x0B, {}, true);
             for (int i = 0; i < 130; ++i) w.End();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both the database and the program are new for each case, because spoil changes the
        // program in place and a read may store records before it meets the broken entry.
        SymResetDatabase();
        D w = Program();
        c.spoil(w);
        EXPECT_EQ(Read(w), kLdBadFormat);
    }
}

std::string ModuleName(uint32_t m) { return HandleText(SymModuleRecord(m)->name); }

// A unit at 0x1000..0x1100 holding one function with the given attributes.
D OneFunction(const std::vector<D::Attr>& function) {
    D w;
    const uint32_t lines = w.Lines(0x1000, {{1, 0}});
    w.Entry(0x11,
            {D::Str(0x38, "f.c"), D::Str(0x258, "GNU C 2.95.3"), D::U32(0x111, 0x1000), D::U32(0x121, 0x1100),
             D::U32(0x106, lines)},
            true);
    // The end address is left to the caller, as the body-end cases need to vary it; the given
    // attributes are written behind the name and the start.
    std::vector<D::Attr> attrs = {D::Str(0x38, "_f"), D::U32(0x111, 0x1000)};
    attrs.insert(attrs.end(), function.begin(), function.end());
    w.Entry(0x06, attrs);
    w.End();
    return w;
}

// Nested blocks have the same kind as functions, so the first match is the function just because
// OneFunction writes a single function without blocks. The 0 for no match is a size that none of
// the cases expects.
uint32_t FunctionSize() {
    for (uint32_t i = 0; i < SymScopeCount(); ++i) {
        if (SymScopeRecord(i)->kind == kScopeBlock) return SymScopeRecord(i)->size;
    }
    return 0;
}

TEST_F(Dwarf1Reader, BodyEndShortensOrWidensFunctionsOfLoadMapsFormat) {
    // The function starts at 0x1000 and is 0x40 = 64 bytes long, so ten sixteenths are 40 bytes. A
    // body from 0x1004 to 0x1010 has 12 and cuts the size to 0x10; one up to 0x1030 has 44 and
    // leaves 0x40. A body longer than the function, 0x0F00 to 0x1038, sets the end to the body's
    // as well, giving 0x38, although that end lies inside the function.
    struct Case {
        const char* what;
        uint16_t format;
        uint32_t high, bodyBegin, bodyEnd;
        uint32_t size;
    } cases[] = {
        {"a body under ten sixteenths ends the function at the body end", kFormatLoadMaps, 0x1040, 0x1004, 0x1010,
         0x10},
        {"a body of ten sixteenths or more keeps the function", kFormatLoadMaps, 0x1040, 0x1004, 0x1030, 0x40},
        {"a body end beyond the function widens it", kFormatLoadMaps, 0x1040, 0x1004, 0x1050, 0x50},
        {"a body longer than the function", kFormatLoadMaps, 0x1040, 0x0F00, 0x1038, 0x38},
        {"a body end below the function's start changes nothing", kFormatLoadMaps, 0x1040, 0x1004, 0x0F00, 0x40},
        {"other formats keep the function", kFormatDefault, 0x1040, 0x1004, 0x1010, 0x40},
        {"-XCW keeps the function", kFormatSegments, 0x1040, 0x1004, 0x1010, 0x40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SymResetDatabase();
        SymAddPublic("_f", 0x1000, 0);
        g_engineOptions.objectFormat = c.format;
        ASSERT_EQ(Read(OneFunction({D::U32(0x121, c.high), D::U32(0x8041, c.bodyBegin), D::U32(0x8051, c.bodyEnd)})),
                  kLdOk);
        EXPECT_EQ(FunctionSize(), c.size);
    }
}

TEST_F(Dwarf1Reader, ProducerVersionOfTheFirstUnitOfLoadMapsFormat) {
    // The version is packed as major << 16, minor << 8 and patch, so 2.95.3 becomes 0x025F03, 95
    // being 0x5F. Parts that are not there count as 0. An empty part ends the number, so 2..1
    // loses its last 1, and a major number too large for 16 bits stays at 0xFFFF.
    struct Case {
        const char* producer;
        uint32_t version;
    } cases[] = {
        {"GNU C 2.95.3", 0x025F03},
        {"GNU C 3.4", 0x030400},
        {"GNU C 12", 0x0C0000},
        {"GNU C 2..1", 0x020000},
        {"GNU C ", 0},
        {"GNU C", 0},
        {"", 0},
        {"GNU C x.1.2", 0},
        {"GNU C 99999999999999999999.1.1", 0xFFFF0101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.producer);
        EXPECT_EQ(LdDwarf1ParseProducer(c.producer), c.version);
    }
    // Only the first producer counts, and only for -XG.
    D w = OneFunction({D::U32(0x121, 0x1040)});
    w.Entry(0x11, {D::Str(0x258, "GNU C 3.0.0")}, true);
    w.End();
    g_engineOptions.objectFormat = kFormatLoadMaps;
    ASSERT_EQ(Read(w), kLdOk);
    EXPECT_EQ(g_ldDwarf1ProducerVersion, 0x025F03u);
    g_engineOptions.objectFormat = kFormatDefault;
    ASSERT_EQ(Read(w), kLdOk);
    // The read just before left 2.95.3 here, so 0 shows that a read in another format also clears
    // the old value.
    EXPECT_EQ(g_ldDwarf1ProducerVersion, 0u);
    // A producer that runs to the entry's end has no NUL: the entry is broken.
    D open;
    open.Entry(0x11, {{0x258, {'G', 'N', 'U', ' ', 'C', ' ', '2'}}});
    g_engineOptions.objectFormat = kFormatLoadMaps;
    EXPECT_EQ(Read(open), kLdBadFormat);
    // A long one is read up to its NUL and no further.
    D longer = OneFunction({D::U32(0x121, 0x1040)});
    longer.debug.clear();
    longer.Entry(0x11, {D::Str(0x258, "GNU C 4.1.2 " + std::string(3000, '9'))});
    ASSERT_EQ(Read(longer), kLdOk);
    EXPECT_EQ(g_ldDwarf1ProducerVersion, 0x040102u);
}

// Two units over one .line table each; the first of two source files (a
// header's lines between the unit's own).
D TwoUnitsWithSourceTables(bool absolute) {
    D w;
    const uint32_t first = w.Lines(0x1000, {{1, 0}, {2, 4}, {30, 8}, {31, 12}, {3, 16}});
    w.Entry(0x11,
            {D::Str(0x38, "a.c"), D::Str(0x1B8, "/work/src"), D::U32(0x111, 0x1000), D::U32(0x121, 0x1020),
             D::U32(0x106, first)},
            true);
    w.End();
    const uint32_t second = w.Lines(0x2000, {{7, 0}, {8, 2}});
    w.Entry(0x11, {D::Str(0x38, "b.c"), D::U32(0x111, 0x2000), D::U32(0x121, 0x2010), D::U32(0x106, second)}, true);
    w.End();
    w.SourceInfo(first, {{0, absolute ? "/work/src/a.c" : "a.c"}, {2, "inc/a.h"}, {4, "a.c"}});
    w.SourceInfo(second, {{0, "b.c"}}, true);
    return w;
}

TEST_F(Dwarf1Reader, SourceTablesGiveTheModulesOfLoadMapsFormat) {
    g_engineOptions.objectFormat = kFormatLoadMaps;
    D w = TwoUnitsWithSourceTables(false);
    ASSERT_EQ(Read(w), kLdOk);
    EXPECT_EQ(SymModuleCount(), 0) << "the units' own tables are left to the source tables";
    ASSERT_EQ(LdDwarf1SourceInfo(w.Sections()), kLdOk);
    // The first unit lists a.c twice, before and after the header, and both stretches go into one
    // module. Names are in upper case, and without -XGX the directory in inc/a.h is dropped.
    ASSERT_EQ(SymModuleCount(), 3);
    EXPECT_EQ(ModuleName(0), "A.C");
    EXPECT_EQ(ModuleName(1), "A.H");
    EXPECT_EQ(ModuleName(2), "B.C");
    EXPECT_EQ(SymModuleRecord(0)->lineCount, 3u) << "lines 1, 2 and 3, the file continued after the header";
    EXPECT_EQ(Take().lines,
              (std::set<std::pair<uint32_t, uint32_t>>{
                  {1, 0x1000}, {2, 0x1004}, {30, 0x1008}, {31, 0x100C}, {3, 0x1010}, {7, 0x2000}, {8, 0x2002}}));

    // -XGX: absolute names are split, relative ones lie in the unit's directory.
    SymResetDatabase();
    g_engineOptions.shortModuleNames = 1;
    w = TwoUnitsWithSourceTables(true);
    ASSERT_EQ(Read(w), kLdOk);
    ASSERT_EQ(LdDwarf1SourceInfo(w.Sections()), kLdOk);
    // The count is not fixed here: the first unit names its file once as an absolute path and once
    // as plain a.c. For the same reason b.c is looked up as the last module and not by a number.
    ASSERT_GE(SymModuleCount(), 3);
    EXPECT_EQ(ModuleName(0), "\\WORK\\SRC\\A.C");
    // The unit's directory is put in front with backslashes, while the slash inside the relative
    // name stays as it was.
    EXPECT_EQ(ModuleName(1), "\\WORK\\SRC\\INC/A.H");
    EXPECT_EQ(ModuleName(SymModuleCount() - 1u), "B.C") << "a unit without AT_comp_dir";

    // A unit whose fifth header word is 0xFFFFFFFF is the table's only one.
    SymResetDatabase();
    g_engineOptions.shortModuleNames = 0;
    w = TwoUnitsWithSourceTables(false);
    std::fill_n(w.srcinfo.begin() + 16, 4, 0xFF);
    ASSERT_EQ(Read(w), kLdOk);
    ASSERT_EQ(LdDwarf1SourceInfo(w.Sections()), kLdOk);
    EXPECT_EQ(SymModuleCount(), 2) << "b.c's unit is not read";

    // Without both tables, or in another format, the units read their own lines.
    for (const auto& [format, dropNames] : {std::pair{kFormatLoadMaps, true}, std::pair{kFormatDefault, false}}) {
        SymResetDatabase();
        g_engineOptions.shortModuleNames = 0;
        g_engineOptions.objectFormat = format;
        w = TwoUnitsWithSourceTables(false);
        // Emptying one of the two source tables is enough to make the units read their own lines.
        if (dropNames) w.sfnames.clear();
        ASSERT_EQ(Read(w), kLdOk);
        // One module for each unit: on this path the header's lines have no module of their own.
        EXPECT_EQ(SymModuleCount(), 2);
    }
}

TEST_F(Dwarf1Reader, BrokenSourceTablesAreRefusedWithNothingOfTheirUnitStored) {
    // The offsets in the cases follow from what SourceInfo writes. A unit is five header words,
    // pairs of line offset and name offset, and an end word. In the first unit the names offset is
    // at 4, the first pair at 20 and the second at 28; with three pairs it takes 20 + 24 + 4 = 48
    // bytes, so the second unit starts at 48. Damage in the second unit leaves the two modules of
    // the first, a.c and a.h; damage in the first leaves none.
    struct Case {
        const char* what;
        std::function<void(D&)> spoil;
        uint16_t modulesLeft;
    } cases[] = {
        {"a truncated header", [](D& w) { w.srcinfo.erase(w.srcinfo.end() - 30, w.srcinfo.end()); }, 2},
        {"entries without their end", [](D& w) { w.srcinfo.erase(w.srcinfo.end() - 4, w.srcinfo.end()); }, 2},
        {"a unit's line table beyond .line", [](D& w) { std::fill_n(w.srcinfo.begin() + 48, 4, 0x7F); }, 2},
        {"a line table header cut by .line's end",
         [](D& w) {
             // Four bytes before the end there is room for a table's length but not for the base
             // address behind it.
             const uint32_t at = static_cast<uint32_t>(w.line.size()) - 4;
             std::copy_n(D::Le(at, 4).begin(), 4, w.srcinfo.begin() + 48);
         },
         2},
        {"an entry before the first line entry", [](D& w) { std::fill_n(w.srcinfo.begin() + 20, 4, 4); }, 0},
        {"an entry beyond its unit's table", [](D& w) { std::fill_n(w.srcinfo.begin() + 28, 2, 0xF0); }, 0},
        {"entries going backwards", [](D& w) { std::copy_n(D::Le(58, 4).begin(), 4, w.srcinfo.begin() + 28); }, 0},
        {"a name beyond .debug_sfnames", [](D& w) { std::fill_n(w.srcinfo.begin() + 24, 4, 0x40); }, 0},
        {"a names offset that overflows", [](D& w) { std::fill_n(w.srcinfo.begin() + 4, 4, 0xFF); }, 0},
        {"a name without its NUL", [](D& w) { w.sfnames.pop_back(); }, 2},
    };
    g_engineOptions.objectFormat = kFormatLoadMaps;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SymResetDatabase();
        D w = TwoUnitsWithSourceTables(false);
        c.spoil(w);
        // Read does not look into the source tables in a way that refuses them, so the damage
        // comes out in the call that follows it.
        ASSERT_EQ(Read(w), kLdOk);
        EXPECT_EQ(LdDwarf1SourceInfo(w.Sections()), kLdBadFormat);
        EXPECT_EQ(SymModuleCount(), c.modulesLeft) << "the units before the broken one are kept";
    }
}

TEST_F(Dwarf1Reader, SegmentsFormatPublicsContinuedUnitsAndFunctionLines) {
    g_engineOptions.objectFormat = kFormatSegments;
    SymResetDatabase();
    D w;
    const uint32_t unitLines = w.Lines(0x1000, {{1, 0}, {2, 4}});
    // A function's table: a line 0 not followed by an entry of position
    // 0xFFFF does not end it.
    const uint32_t own = static_cast<uint32_t>(w.line.size());
    for (const D::Bytes& part :
         {D::Le(8 + 40, 4), D::Le(0x1010, 4), D::Le(5, 4), D::Le(0xFFFF, 2), D::Le(0, 4), D::Le(0, 4), D::Le(3, 2),
          D::Le(2, 4), D::Le(6, 4), D::Le(3, 2), D::Le(4, 4), D::Le(0, 4), D::Le(0xFFFF, 2), D::Le(0, 4)})
        w.line.insert(w.line.end(), part.begin(), part.end());
    const uint32_t noBase = w.Lines(0, {{9, 0}});
    w.Entry(0x11, {D::Str(0x38, "s.c"), D::U32(0x111, 0x1000), D::U32(0x121, 0x1020), D::U32(0x106, unitLines)}, true);
    w.Entry(0x14, {D::Str(0x38, "_helper"), D::U32(0x111, 0x1010), D::U32(0x121, 0x1018), D::U32(0x106, own)});
    w.Entry(0x06, {D::Str(0x38, "_again"), D::U32(0x111, 0x1018), D::U32(0x121, 0x1020), D::U32(0x106, own)});
    w.Entry(0x06, {D::Str(0x38, "_zero"), D::U32(0x111, 0x1000), D::U32(0x121, 0x1004), D::U32(0x106, noBase)});
    w.Entry(0x07, {D::Str(0x38, "_declared"), D::U16(0x55, 7)});
    w.End();
    // The next unit has neither lines nor code: its functions belong to s.c.
    w.Entry(0x11, {D::Str(0x38, "s2.c")}, true);
    w.Entry(0x06, {D::Str(0x38, "_far"), D::U32(0x111, 0x4000), D::U32(0x121, 0x4010)});
    w.End();
    ASSERT_EQ(Read(w), kLdOk);
    EXPECT_NE(SymFindPublic("_helper", 0), 0u) << "a static function of -XCW is a public symbol";
    EXPECT_EQ(SymFindPublic("_declared", 0), 0u) << "a declaration has no address to stand at";
    EXPECT_EQ(ValTypeTextOf(PublicType("_far")), ValTypeTextOf(PublicType("_again")));
    const Snapshot s = Take();
    EXPECT_EQ(s.lines, (std::set<std::pair<uint32_t, uint32_t>>{{1, 0x1000}, {2, 0x1004}, {5, 0x1010}, {6, 0x1014}}))
        << "the function's table once, past its unmarked line 0; a table of base 0 passed over";
    ASSERT_EQ(SymModuleCount(), 1);
    const ScopeRecord* file = SymScopeRecord(0);
    EXPECT_EQ(file->kind, kScopeFile);
    // The record now has to cover code at 0x1000 and at 0x4000, so the test asks SymInCodeRange
    // about an address in each and does not compare address and size themselves.
    EXPECT_TRUE(SymInCodeRange(0x4008, file->address, file->size)) << "widened by the continuing unit's function";
    EXPECT_TRUE(SymInCodeRange(0x1008, file->address, file->size));
    EXPECT_EQ(s.scopes.size(), 9u) << "one file record, four functions with their end records";
}

TEST_F(Dwarf1Reader, FirstMemberWithChildrenAndStaticMembers) {
    const auto program = [] {
        D w;
        w.Entry(
            0x11,
            {D::Str(0x38, "c.cc"), D::U32(0x111, 0x1000), D::U32(0x121, 0x1020), D::U32(0x106, w.Lines(0x1000, {}))},
            true);
        const uint32_t klass = w.Entry(0x02, {D::Str(0x38, "K"), D::U32(0xB6, 8)}, true);
        // The member that -XCW passes over: it is the first of the class and has a child. The
        // child, inner, has no location and is listed at offset 0 in the default format.
        w.Entry(0x0D, {D::Str(0x38, "_vptr"), D::U16(0x55, 7), D::Block(0x23, Cat({Op(4, 0), {7}}))}, true);
        w.Entry(0x0D, {D::Str(0x38, "inner"), D::U16(0x55, 7)});
        w.End();
        w.Entry(0x0D, {D::Str(0x38, "n"), D::U16(0x55, 7), D::Block(0x23, Cat({Op(4, 4), {7}}))});
        w.Entry(0x07, {D::Str(0x38, "count"), D::U16(0x55, 7), D::U32(0x142, klass)});
        // The same attributes as count, but 0x142 is not the last one. The order alone keeps other
        // from becoming a static member of K.
        w.Entry(0x07, {D::Str(0x38, "other"), D::U32(0x142, klass), D::U16(0x55, 7)});
        w.End();
        w.Entry(0x0C, {D::Str(0x38, "k"), D::U32(0x72, klass), D::Block(0x23, Op(3, 0x2000))});
        w.End();
        return w;
    };
    const auto members = [] {
        std::vector<std::string> out;
        // The type of K is reached through the variable k, which works because k is the last
        // record the program adds; a variable written behind it would be taken instead.
        const TypeNumber k = SymScopeRecord(SymScopeCount() - 1)->type;
        MemberCursor cursor;
        ValMemberCount(SymTypeString(k), cursor);
        for (MemberInfo m; ValNextMember(cursor, m);) {
            out.push_back(std::string(m.name) + (m.location == MemberInfo::Location::kStatic
                                                     ? " static " + std::string(m.qualifier)
                                                     : " " + std::to_string(m.offset)));
        }
        return out;
    };
    ASSERT_EQ(Read(program()), kLdOk);
    EXPECT_EQ(members(), (std::vector<std::string>{"_vptr 0", "inner 0", "n 4", "count static K"}))
        << "a global whose last attribute is not AT_member stays a global";
    g_engineOptions.objectFormat = kFormatSegments;
    SymResetDatabase();
    ASSERT_EQ(Read(program()), kLdOk);
    // Both _vptr and its child inner are gone, while n keeps its offset of 4: passing over a
    // member does not move the ones behind it.
    EXPECT_EQ(members(), (std::vector<std::string>{"n 4", "count static K"}))
        << "-XCW passes over a first member with children, with them";
}

}  // namespace
