// The COFF reader on modules made by the test writer: a small program's
// sections, publics, scopes, lines and types; the Part-style edge cases as
// table cases; and broken tables, each answered with its message and an empty,
// consistent database.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "engine/error_words.h"
#include "store/symbol_handle.h"
#include "symbols/public_symbols.h"
#include "symbols/scope_records.h"
#include "symbols/source_modules.h"
#include "symbols/type_ops.h"
#include "symbols/type_table.h"
#include "tests/loader/coff_writer.h"
#include "tests/loader/load_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using W = CoffWriter;

// Builds COFF modules in memory, loads them through the L command and compares what the symbol
// database then holds. Program supplies one sound module, which the first tests read back and the
// refusal test spoils byte by byte in fresh copies. The helpers turn public types, line rows and
// scope records into plain values, so that a whole table is compared at once. The table tests
// clear the database before each case, since symbol indexes, module 0 and the record counts are
// checked as if nothing had been loaded before.
constexpr uint32_t kText = kRam;
constexpr uint32_t kData = kRam + 0x1000;
// COFF storage classes, passed as the fourth number of a symbol. Base types stay written out in
// the calls: 2 char, 3 short, 4 int, 8 struct, 10 enum, 14 unsigned int.
constexpr uint8_t kExt = 2, kStat = 3, kAuto = 1, kArg = 9, kBlock = 100, kFcn = 101, kEos = 102, kFile = 103;
constexpr uint8_t kStrTag = 10, kMos = 8, kEnTag = 15, kMoe = 16, kField = 18, kTypedef = 13;

// t.c: struct point { int x; short y; }; int add(int a, int b) { { int sum; } }
// with int counter; static char flag; struct point origin; int grid[5];
// int matrix[2][3]; struct point *pp; and the line rows of add.
struct Program {
    W w;
    // Index of _add in the symbol table, where auxiliary entries count too: .file takes 0 and 1,
    // point 2 and 3, x 4, y 5, .eos 6 and 7, so _add is 8.
    uint32_t addIndex = 0;
    std::int16_t text = 0, data = 0;

    Program() {
        Bytes code(0x10);
        // Each byte differs from its neighbours, so a shifted or missing piece of the section
        // shows on the board.
        for (std::size_t i = 0; i < code.size(); ++i) code[i] = static_cast<uint8_t>(0x40 + i);
        text = w.Section(".text", kText, code);
        data = w.Section(".data", kData, Bytes(0x40, 0));
        w.Symbol(".file", 0, -2, 0, kFile, {w.FileAux("t.c")});
        const uint32_t point = w.Symbol("point", 0, -2, 8, kStrTag, {W::TagAux(0, 8)});
        w.Symbol("x", 0, -1, 4, kMos);
        w.Symbol("y", 4, -1, 3, kMos);
        w.Symbol(".eos", 8, -1, 0, kEos, {W::TagAux(point, 8)});
        // 0x24 is base type 4, int, under a function derivation. The tests look the symbol up
        // without its leading underscore.
        addIndex = w.Symbol("_add", kText, text, 0x24, kExt, {W::FunctionAux(0x10, 0)});
        w.LineOffsetAt(addIndex + 1, text,
                       w.Lines(text, {{addIndex, 0}, {kText, 1}, {kText + 4, 2}, {kText + 4, 3}, {kText + 0xC, 5}}));
        w.Symbol(".bf", kText, text, 0, kFcn, {W::BlockAux(10, 0)});
        w.Symbol("a", 4, -1, 4, kArg);
        w.Symbol("b", 8, -1, 4, kArg);
        w.Symbol(".bb", kText + 4, text, 0, kBlock, {W::BlockAux(11, 0)});
        // A frame offset below zero goes through the unsigned value field and is read back as
        // signed.
        w.Symbol("sum", static_cast<uint32_t>(-4), -1, 4, kAuto);
        // .eb and .ef carry the address of the last byte: from 4 to 0xB the block has 8 bytes,
        // from 0 to 0xF the function has 16.
        w.Symbol(".eb", kText + 0xB, text, 0, kBlock, {W::BlockAux(13, 0)});
        w.Symbol(".ef", kText + 0xF, text, 0, kFcn, {W::BlockAux(14, 0)});
        w.Symbol("_counter", kData, data, 4, kExt);
        w.Symbol("flag", kData + 4, data, 2, kStat);
        w.Symbol("_origin", kData + 8, data, 8, kExt, {W::TagAux(point, 8)});
        w.Symbol("_grid", kData + 0x10, data, 0x34, kExt, {W::TagAux(0, 20, {5})});
        w.Symbol("_matrix", kData + 0x24, data, 0xF4, kExt, {W::TagAux(0, 24, {2, 3})});
        // 0x18 is base type 8, struct, under a pointer derivation; the tag index names which
        // struct. These four bytes are the last of the 0x40 in .data.
        w.Symbol("_pp", kData + 0x3C, data, 0x18, kExt, {W::TagAux(point, 4)});
    }
};

std::string NameOf(SymbolHandle handle) {
    char text[256];
    SymNameText(handle, text);
    return text;
}

// SymFindPublic answers with the index plus one, so 0 means not found and the record is at n - 1.
// A missing symbol gives 0xFFFFFFFF in place of a type.
TypeNumber PublicType(const char* name) {
    const uint32_t n = SymFindPublic(name, kSymModeDefault);
    return n ? SymPublicRecord(n - 1)->type : 0xFFFFFFFF;
}

// Rows of module m as line and address, in table order. A module that does not exist gives an
// empty list.
std::vector<std::pair<uint32_t, uint32_t>> ModuleLines(uint32_t m) {
    std::vector<std::pair<uint32_t, uint32_t>> rows;
    const SourceModule* module = SymModuleRecord(m);
    for (uint32_t i = 0; module && i < module->lineCount; ++i) {
        const LineRecord* r = SymLineRecord(*module, i);
        rows.emplace_back(r->line, r->address);
    }
    return rows;
}

// Scope records as "kind name" texts, variables with their address.
std::vector<std::string> Scopes() {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < SymScopeCount(); ++i) {
        const ScopeRecord& r = *SymScopeRecord(i);
        std::string text = std::to_string(r.kind);
        if (r.kind == kScopeFile || ScopeIsVariable(r.kind)) text += " " + NameOf(r.name);
        // Signed, so that a frame offset prints as -4.
        if (ScopeIsVariable(r.kind)) text += " " + std::to_string(static_cast<int32_t>(r.address));
        // Start relative to kText, then the size: "2 4+8" is a block of 8 bytes at kText + 4.
        // Function and inner block share kind 2, and 255 closes either.
        if (r.kind == kScopeBlock || r.kind == kScopeFile)
            text += " " + std::to_string(r.address - kText) + "+" + std::to_string(r.size);
        out.push_back(text);
    }
    return out;
}

class CoffReader : public LoadFixture {
protected:
    std::string LoadBytes(const Bytes& file) {
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before L opens it. A later call overwrites it.
        std::ofstream("prog.out", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        Line("L prog.out");
        return Output();
    }
    // Beside the message, the tables of scopes, modules, types and publics must be empty.
    // "counter" stands for the publics because the sound program defines it.
    void ExpectRefused(const Bytes& file, const char* message) {
        const std::string out = LoadBytes(file);
        EXPECT_NE(out.find(message), std::string::npos) << out;
        EXPECT_EQ(SymScopeCount(), 0u);
        EXPECT_EQ(SymModuleCount(), 0u);
        EXPECT_EQ(SymTypeCounter(), 0u);
        EXPECT_EQ(SymFindPublic("counter", kSymModeDefault), 0u);
    }
};

TEST_F(CoffReader, LoadsSectionsPublicsScopesLinesAndTypes) {
    Program p;
    const Bytes file = p.w.File();
    LoadBytes(file);
    EXPECT_EQ(g_engineError, 0);
    for (uint32_t i = 0; i < 0x10; ++i) ASSERT_EQ(Bus().Read8(kText + i), 0x40 + i);
    EXPECT_EQ(g_symProgram.debugDialect, kDebugDialectCoff);
    EXPECT_EQ(PublicAddress("add"), kText);
    EXPECT_EQ(PublicAddress("counter"), kData);
    EXPECT_EQ(ModuleLines(0),
              (std::vector<std::pair<uint32_t, uint32_t>>{{10, kText}, {12, kText + 4}, {14, kText + 0xC}}));
    EXPECT_EQ(Scopes(), (std::vector<std::string>{"1 t.c 0+16", "2 0+16", "4 a 4", "4 b 8", "2 4+8", "4 sum -4", "255",
                                                  "255", "3 flag " + std::to_string(kData + 4)}))
        << "the file record spans add; the static follows the closed function";
    EXPECT_EQ(ValTypeTextOf(PublicType("counter")), "(int )");
    EXPECT_EQ(ValSizeOfType(PublicType("origin")), 8u);
    EXPECT_EQ(ValTypeTextOf(PublicType("origin")), "(struct point )");
    EXPECT_EQ(ValTypeTextOf(PublicType("pp")), "(struct point *)");
    EXPECT_EQ(ValArgumentCount(PublicType("add")), 2u);
    MemberCursor cursor;
    // ValMemberCount also sets the cursor at the first member, so it has to run before
    // ValNextMember.
    ASSERT_EQ(ValMemberCount(SymTypeString(ValResolveTypedef(PublicType("origin"))), cursor), 2u);
    MemberInfo member;
    ASSERT_TRUE(ValNextMember(cursor, member));
    EXPECT_EQ(member.name, "x");
    ASSERT_TRUE(ValNextMember(cursor, member));
    EXPECT_EQ(member.name, "y");
    EXPECT_EQ(member.offset, 4u);
    // The database's number for y, which was written with COFF type 3, short.
    EXPECT_EQ(member.type, 0x81u);
}

// n_type 0x34 with dimension 5: int[5] of 20 bytes; 0xF4 with 2 and 3: an
// array of 2 arrays of 3 ints, 12 and 24 bytes.
TEST_F(CoffReader, ArraysTakeTheirDimensionsOutermostFirst) {
    Program p;
    LoadBytes(p.w.File());
    const TypeNumber grid = PublicType("grid"), matrix = PublicType("matrix");
    EXPECT_EQ(ValSizeOfType(grid), 20u);
    EXPECT_EQ(ValTypeTextOf(grid), "(int [5])");
    EXPECT_EQ(ValSizeOfType(matrix), 24u);
    EXPECT_EQ(ValTypeTextOf(matrix), "(int [2][3])");
}

TEST_F(CoffReader, EdgeCases) {
    struct Case {
        const char* what;
        // Receives a new writer that already holds .text and .data, so the first symbol a case
        // adds has index 0.
        std::function<void(W&, std::int16_t text, std::int16_t data)> build;
        std::function<void()> expect;
    };
    const std::vector<Case> cases = {
        {"a tag referred to before its definition keeps one number",
         [](W& w, std::int16_t, std::int16_t data) {
             w.Symbol(".file", 0, -2, 0, kFile, {w.FileAux("f.c")});
             // Names tag 4 before it exists: .file takes indexes 0 and 1, this symbol 2 and 3, so
             // the next one is 4.
             w.Symbol("_early", kData, data, 8, kExt, {W::TagAux(4, 4)});
             const uint32_t tag = w.Symbol("late", 0, -2, 8, kStrTag, {W::TagAux(0, 4)});
             // Guards the 4 written out in both references; a symbol added in front would move the
             // tag.
             EXPECT_EQ(tag, 4u);
             w.Symbol("v", 0, -1, 4, kMos);
             w.Symbol(".eos", 4, -1, 0, kEos, {W::TagAux(tag, 4)});
             w.Symbol("_later", kData + 4, data, 8, kExt, {W::TagAux(4, 4)});
         },
         [] {
             EXPECT_EQ(PublicType("early"), PublicType("later"));
             EXPECT_EQ(ValTypeTextOf(PublicType("early")), "(struct late )");
             EXPECT_EQ(ValSizeOfType(PublicType("early")), 4u);
         }},
        {"a file with only static data leaves no file record",
         [](W& w, std::int16_t, std::int16_t data) {
             w.Symbol(".file", 0, -2, 0, kFile, {w.FileAux("empty.c")});
             w.Symbol(".file", 0, -2, 0, kFile, {w.FileAux("data.c")});
             // A public in .data and no function: the symbol is kept, but neither .file has code
             // for a scope record to cover.
             w.Symbol("_only", kData, data, 4, kExt);
         },
         [] {
             EXPECT_EQ(SymScopeCount(), 0u);
             EXPECT_EQ(PublicAddress("only"), kData);
         }},
        {"a function without a line table adds no lines and its blocks are skipped, after one with lines",
         [](W& w, std::int16_t text, std::int16_t) {
             w.Symbol(".file", 0, -2, 0, kFile, {w.FileAux("g.c")});
             const uint32_t f = w.Symbol("_f", kText, text, 0x24, kExt, {W::FunctionAux(4, 0)});
             w.LineOffsetAt(f + 1, text, w.Lines(text, {{f, 0}, {kText + 2, 2}}));
             w.Symbol(".bf", kText, text, 0, kFcn, {W::BlockAux(3, 0)});
             w.Symbol(".ef", kText + 3, text, 0, kFcn, {W::BlockAux(4, 0)});
             // No LineOffsetAt call follows, so this function has no line table, and none of its
             // symbols may reach the scopes or the module's lines.
             w.Symbol("_g", kText + 4, text, 0x24, kExt, {W::FunctionAux(0, 0)});
             const uint32_t bf = w.NextIndex();
             // bf + 5 is the index behind the function: .bf and its entry take bf and bf + 1,
             // hidden bf + 2, .ef and its entry bf + 3 and bf + 4.
             w.Symbol(".bf", kText + 4, text, 0, kFcn, {W::BlockAux(7, bf + 5)});
             w.Symbol("hidden", static_cast<uint32_t>(-4), -1, 4, kAuto);
             w.Symbol(".ef", kText + 7, text, 0, kFcn, {W::BlockAux(8, 0)});
         },
         [] {
             EXPECT_EQ(ModuleLines(0), (std::vector<std::pair<uint32_t, uint32_t>>{{3, kText}, {4, kText + 2}}));
             EXPECT_EQ(Scopes(), (std::vector<std::string>{"1 g.c 0+4", "2 0+4", "255"}));
         }},
        {"only one section line table: its entries run up to the symbol table",
         [](W& w, std::int16_t text, std::int16_t) {
             w.Symbol(".file", 0, -2, 0, kFile, {w.FileAux("h.c")});
             const uint32_t f = w.Symbol("_h", kText, text, 0x24, kExt, {W::FunctionAux(8, 0)});
             // The section header counts one entry; the rows behind it still belong to _h.
             w.LineOffsetAt(f + 1, text, w.Lines(text, {{f, 0}, {kText + 4, 2}, {kText + 6, 3}}));
             // Lowers the count in the section header to 1 although three entries were written;
             // all three rows are still expected.
             w.DeclareLineCount(text, 1);
             w.Symbol(".bf", kText, text, 0, kFcn, {W::BlockAux(20, 0)});
             w.Symbol(".ef", kText + 7, text, 0, kFcn, {W::BlockAux(22, 0)});
         },
         [] {
             EXPECT_EQ(ModuleLines(0),
                       (std::vector<std::pair<uint32_t, uint32_t>>{{20, kText}, {21, kText + 4}, {22, kText + 6}}));
         }},
        {"a bit field goes to the next word when it does not fit the current one",
         [](W& w, std::int16_t, std::int16_t data) {
             w.Symbol(".file", 0, -2, 0, kFile, {w.FileAux("b.c")});
             const uint32_t tag = w.Symbol("bits", 0, -2, 8, kStrTag, {W::TagAux(0, 8)});
             w.Symbol("lo", 0, -1, 14, kField, {W::FieldAux(30)});
             // 30 bits are used and 30 + 4 = 34 passes the 32 of the word, so hi is expected at
             // bit 0 of the word at byte 4, whatever its value field of 30 says.
             w.Symbol("hi", 30, -1, 14, kField, {W::FieldAux(4)});
             w.Symbol(".eos", 8, -1, 0, kEos, {W::TagAux(tag, 8)});
             w.Symbol("_word", kData, data, 8, kExt, {W::TagAux(tag, 8)});
         },
         [] {
             MemberCursor cursor;
             ASSERT_EQ(ValMemberCount(SymTypeString(PublicType("word")), cursor), 2u);
             MemberInfo lo, hi;
             ASSERT_TRUE(ValNextMember(cursor, lo));
             ASSERT_TRUE(ValNextMember(cursor, hi));
             EXPECT_EQ(lo.bitWidth, 30u);
             EXPECT_EQ(lo.bitPosition, 0u);
             EXPECT_EQ(hi.offset, 4u);
             EXPECT_EQ(hi.bitPosition, 0u);
         }},
        {"an enum, a typedef of a pointer, and a long member name",
         [](W& w, std::int16_t, std::int16_t data) {
             w.Symbol(".file", 0, -2, 0, kFile, {w.FileAux("e.c")});
             const uint32_t tag = w.Symbol("colour", 0, -2, 10, kEnTag, {W::TagAux(0, 4)});
             w.Symbol("red", 0, -1, 11, kMoe);
             w.Symbol("blue", 7, -1, 11, kMoe);
             w.Symbol(".eos", 4, -1, 0, kEos, {W::TagAux(tag, 4)});
             // 0x14 is int under a pointer derivation.
             w.Symbol("IntPtr", 0, -1, 0x14, kTypedef);
             w.Symbol("_paint", kData, data, 10, kExt, {W::TagAux(tag, 4)});
             const uint32_t wide = w.Symbol("wide", 0, -2, 8, kStrTag, {W::TagAux(0, 4)});
             // Far beyond the eight bytes a symbol entry has for a name. The database is expected
             // to cut the name to 255 characters.
             w.Symbol(std::string(3000, 'm'), 0, -1, 4, kMos);
             w.Symbol(".eos", 4, -1, 0, kEos, {W::TagAux(wide, 4)});
             w.Symbol("_w", kData + 4, data, 8, kExt, {W::TagAux(wide, 4)});
         },
         [] {
             EXPECT_EQ(ValTypeTextOf(PublicType("paint")), "(enum colour )");
             EXPECT_EQ(ValSizeOfType(PublicType("paint")), 4u);
             MemberCursor cursor;
             ASSERT_EQ(ValMemberCount(SymTypeString(PublicType("w")), cursor), 1u);
             MemberInfo m;
             ASSERT_TRUE(ValNextMember(cursor, m));
             EXPECT_EQ(m.name.size(), 255u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the scopes, modules and type numbers of the case before would enter the
        // comparisons.
        SymResetDatabase();
        W w;
        const std::int16_t text = w.Section(".text", kText, Bytes(0x10, 0));
        const std::int16_t data = w.Section(".data", kData, Bytes(0x10, 0));
        c.build(w, text, data);
        LoadBytes(w.File());
        EXPECT_EQ(g_engineError, 0);
        // An ASSERT that fails inside expect leaves only that lambda, so the remaining cases still
        // run.
        c.expect();
    }
}

// Broken modules: each is refused with message 44, writes nothing to the
// board and leaves an empty database; broken nesting that can be read is read.
TEST_F(CoffReader, BrokenTablesAreRefused) {
    constexpr const char* kBad = "デバッグ情報のフォーマットが不正です";
    Program p;
    const Bytes good = p.w.File();
    // Header fields, low byte first: the symbol table's offset at byte 8 and its number of entries
    // at 12. The low two bytes are enough for this small program.
    const uint32_t symbols = good[8] | good[9] << 8 | good[10] << 16 | static_cast<uint32_t>(good[11]) << 24;
    const uint32_t count = good[12] | good[13] << 8;
    // File offset of entry i. Entries are 18 bytes, and auxiliary ones have the same size and
    // count as entries.
    const auto symbol = [&](uint32_t i) { return symbols + 18 * i; };
    struct Extra {
        uint8_t storage;
        uint16_t type;
        std::vector<W::Aux> aux;
    };
    // Expects an untouched copy of the sound file, since it works from that file's symbol offset
    // and count.
    const auto append = [&](Bytes& f, const std::vector<Extra>& extra) {
        // Symbols added behind the last one, before the string table.
        Bytes tail(f.begin() + symbol(count), f.end());
        // The string table begins right behind the last symbol, so it is cut off here and put back
        // after the new entries.
        f.resize(symbol(count));
        uint32_t added = 0;
        for (const auto& [storage, type, aux] : extra) {
            // An entry has the same 18 bytes as an auxiliary one, so the array type serves for
            // both. The short name sits in the first eight bytes; value and section stay 0.
            W::Aux s{};
            s[0] = '.', s[1] = 'x';
            W::Put16(s, 14, type);
            s[16] = storage;
            s[17] = static_cast<uint8_t>(aux.size());
            f.insert(f.end(), s.begin(), s.end());
            for (const W::Aux& a : aux) f.insert(f.end(), a.begin(), a.end());
            added += 1 + static_cast<uint32_t>(aux.size());
        }
        f.insert(f.end(), tail.begin(), tail.end());
        // The count must include the auxiliary entries, because the string table is found from it.
        // Left as it was, the new symbols would be taken for strings.
        W::Put32(f, 12, count + added);
    };
    struct Case {
        const char* what;
        // Alters one copy of the sound file. The first section header starts at byte 48, behind 20
        // bytes of file header and 28 of optional header. The count 0x0E38E38F times 18 is 2^32 +
        // 14, so in 32 bits the table would seem to be 14 bytes long.
        std::function<void(Bytes&)> spoil;
    } cases[] = {
        {"file shorter than its header", [](Bytes& f) { f.resize(12); }},
        {"256 sections", [](Bytes& f) { W::Put16(f, 2, 256); }},
        {"optional header below 28 bytes", [](Bytes& f) { W::Put16(f, 16, 27); }},
        {"optional header above 4095 bytes", [](Bytes& f) { W::Put16(f, 16, 4096); }},
        {"section headers past the end", [](Bytes& f) { W::Put16(f, 2, 200); }},
        {"section data past the end", [](Bytes& f) { W::Put32(f, 48 + 16, 0x7FFFFFF0); }},
        {"line table past the end", [](Bytes& f) { W::Put16(f, 48 + 34, 0xFFFF); }},
        {"symbol table past the end", [&](Bytes& f) { W::Put32(f, 12, count + 1000); }},
        {"symbol count whose table size overflows 32 bits", [](Bytes& f) { W::Put32(f, 12, 0x0E38E38F); }},
        {"auxiliary entries past the last symbol", [&](Bytes& f) { f[symbol(count - 2) + 17] = 9; }},
        {"name offset past the string table",
         [&](Bytes& f) {
             const uint32_t s = symbol(p.addIndex);
             // Four zero bytes in the name field mean that the next four are an offset into the
             // string table, which here lies far outside it.
             std::fill(f.begin() + s, f.begin() + s + 4, 0);
             W::Put32(f, s + 4, 0x00FFFFFF);
         }},
        {"file name offset past the string table",
         [&](Bytes& f) {
             // Entry 1 is the auxiliary entry of .file, which holds the file name in the same two
             // forms.
             std::fill(f.begin() + symbol(1), f.begin() + symbol(1) + 4, 0);
             W::Put32(f, symbol(1) + 4, 0x00FFFFFF);
         }},
        {"end of structure without its tag",
         [&](Bytes& f) {
             // Closes a structure when the sound program has none left open.
             append(f, {{kEos, 0, {W::TagAux(0, 0)}}});
         }},
        {"structure tags nested beyond 32",
         [&](Bytes& f) {
             // 33 tags with no .eos between them, one more than the limit of 32.
             append(f, std::vector<Extra>(33, Extra{kStrTag, 8, {W::TagAux(0, 4)}}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SymResetDatabase();
        Bytes file = good;
        c.spoil(file);
        // The sound .text holds 0x40 to 0x4F, so any byte written before the refusal would replace
        // an 0xAA.
        Bus().Load(kText, Bytes(0x10, 0xAA));
        ExpectRefused(file, kBad);
        for (uint32_t a = kText; a < kText + 0x10; ++a) ASSERT_EQ(Bus().Read8(a), 0xAA) << std::hex << a;
    }
}

// Ends without begins, typedefs that name each other's symbols and a tag
// index pointing at the typedef itself load without harm: nothing is indexed
// below the block stack and no typedef comes to name itself.
TEST_F(CoffReader, UnbalancedBlocksAndCrossedTypedefsLoad) {
    W w;
    const std::int16_t text = w.Section(".text", kText, Bytes(0x10, 0));
    w.Symbol(".file", 0, -2, 0, kFile, {w.FileAux("u.c")});
    // Both ends come before any block has been opened.
    w.Symbol(".eb", kText, text, 0, kBlock, {W::BlockAux(1, 0)});
    w.Symbol(".ef", kText, text, 0, kFcn, {W::BlockAux(1, 0)});
    const uint32_t a = w.NextIndex();
    // A takes entries a and a + 1, so a + 2 is B, which in turn points back to A.
    w.Symbol("A", 0, -1, 8, kTypedef, {W::TagAux(a + 2, 4)});
    w.Symbol("B", 0, -1, 8, kTypedef, {W::TagAux(a, 4)});
    const uint32_t self = w.NextIndex();
    w.Symbol("C", 0, -1, 8, kTypedef, {W::TagAux(self, 4)});
    const uint32_t f = w.Symbol("_f", kText, text, 0x24, kExt, {W::FunctionAux(4, 0)});
    w.LineOffsetAt(f + 1, text, w.Lines(text, {{f, 0}}));
    w.Symbol(".bf", kText, text, 0, kFcn, {W::BlockAux(1, 0)});
    w.Symbol(".ef", kText + 3, text, 0, kFcn, {W::BlockAux(1, 0)});
    // A second .ef once the function is closed; the scopes must still show one block and one end.
    w.Symbol(".ef", kText + 3, text, 0, kFcn, {W::BlockAux(1, 0)});
    LoadBytes(w.File());
    EXPECT_EQ(g_engineError, 0);
    EXPECT_EQ(Scopes(), (std::vector<std::string>{"1 u.c 0+4", "2 0+4", "255"}));
    // Type numbers run on from kTypeTableBase without gaps, so this visits the types the load
    // made.
    for (TypeNumber n = kTypeTableBase; n < kTypeTableBase + SymTypeCounter(); ++n) {
        const TypeString s = SymTypeString(n);
        if (s.Kind() != kTypeKindTypedef) continue;
        TypeStringReader r(s);
        TypeNumber target = 0;
        ASSERT_TRUE(r.Ref(target));
        EXPECT_NE(target, n) << "typedef " << n << " names itself";
        // The results do not matter here: both calls follow the typedef's target and have to come
        // back.
        ValSizeOfType(n);
        ValTypeTextOf(n);
    }
}

}  // namespace
