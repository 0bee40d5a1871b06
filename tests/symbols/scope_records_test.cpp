/*
 * Tests the scope records, which describe files, nested blocks and their variables, and the code
 * ranges that such a block may cover. The fixture lays out a small program; the searches then go
 * from an address to its file and innermost block, and from there outwards to a variable. Where a
 * variable lives at run time depends on the callbacks in g_symFrame, which some tests replace.
 * Record numbers count from 1 with 0 for none, while SymScopeRecord takes an index from 0.
 */
#include "symbols/scope_records.h"

#include <gtest/gtest.h>

#include <string>

#include "symbols/code_ranges.h"
#include "symbols/public_symbols.h"
#include "store/string_pool.h"
#include "symbols/symbol_database.h"
#include "symbols/type_string.h"
#include "symbols/type_table.h"

namespace {

// An empty name, as blocks and end records have, is stored as handle 1 without making a name. What
// address means depends on the kind: a code or data address, a frame offset or a register number.
std::uint32_t Add(std::int16_t kind, std::uint32_t address, std::uint32_t size, const char* name,
                  TypeNumber type = kBuiltinInt) {
    ScopeRecord r{kind, address, type, size, 0, name[0] != '\0' ? SymMakeName(name) : 1, 0};
    EXPECT_EQ(SymAddScopeRecord(r), 0);
    return SymScopeCount();  // 1-based number of the record just added
}

// Two files: A.C with two functions and a nested block, B.C with one.
class Scopes : public ::testing::Test {
protected:
    // The order of the calls is the structure: a block contains what is added until its end
    // record. The inner block, 0x1040 to 0x105F, lies within f, 0x1000 to 0x10FF, and has an x of
    // its own that hides the outer one.
    void SetUp() override {
        SymInitDatabase(4);
        g_symFrame = SymFrameAccess{};
        fileA = Add(kScopeFile, 0x1000, 0x1000, "A.C");
        s1 = Add(kScopeStatic, 0x8000, 0, "s1");
        f = Add(kScopeBlock, 0x1000, 0x100, "");
        // The offset is -4 as an unsigned word; the variables of the inner block lie at -8 and
        // -16.
        fx = Add(kScopeFrame, 0xFFFFFFFC, 0, "x");
        fr = Add(kScopeRegister, 20, 0, "r");
        inner = Add(kScopeBlock, 0x1040, 0x20, "");
        innerX = Add(kScopeFrame, 0xFFFFFFF8, 0, "x");
        innerY = Add(kScopeFrame, 0xFFFFFFF0, 0, "y");
        // Ends the inner block; the next one ends f.
        Add(kScopeEnd, 0, 0, "");
        Add(kScopeEnd, 0, 0, "");
        // Must come before s2 is added, since the last block of the chain is linked to whatever
        // record follows.
        SymCloseBlockChain();
        s2 = Add(kScopeStatic, 0x8010, 0, "s2");
        g = Add(kScopeBlock, 0x1100, 0x100, "");
        ga = Add(kScopeFrame, 8, 0, "a");
        Add(kScopeEnd, 0, 0, "");
        fileB = Add(kScopeFile, 0x3000, 0x100, "B.C");
        h = Add(kScopeBlock, 0x3000, 0x100, "");
        g_symBounds.ldCodeStart = 0x1000;
        // The code runs from 0x1000 up to 0x3100, just past the block in B.C. Function searches
        // give nothing outside it.
        g_symProgram.codeSize = 0x2100;
    }
    void TearDown() override { g_symFrame = SymFrameAccess{}; }

    std::uint32_t fileA, s1, f, fx, fr, inner, innerX, innerY, s2, g, ga, fileB, h;
};

// The link of record n (1-based), copied out of the packed record.
std::uint32_t LinkOf(std::uint32_t n) {
    // The local is properly aligned, so EXPECT_EQ, which takes its arguments by reference, does
    // not refer into the packed record.
    const std::uint32_t link = SymScopeRecord(n - 1)->link;
    return link;
}

// The two kinds of link count differently: a file holds the number of the next file, a block the
// index of the next one, hence the - 1. In both, 0 ends the chain.
TEST_F(Scopes, FilesAndBlocksAreChainedAsTheyAreAdded) {
    EXPECT_EQ(LinkOf(fileA), fileB);
    EXPECT_EQ(LinkOf(fileB), 0u);
    EXPECT_EQ(LinkOf(f), inner - 1);
    EXPECT_EQ(LinkOf(inner), s2 - 1);  // the closed chain names the next record
    EXPECT_EQ(LinkOf(g), 0u);
}

TEST_F(Scopes, ScopeAndParentSearches) {
    EXPECT_EQ(SymFindScope(0, kScopeFile, 0x1050), fileA);
    EXPECT_EQ(SymFindScope(0, kScopeFile, 0x3010), fileB);
    // Within the program's code but in the gap between the files, as A.C ends at 0x2000 and B.C
    // starts at 0x3000.
    EXPECT_EQ(SymFindScope(0, kScopeFile, 0x2800), 0u);
    // Both f and the inner block cover this address; the innermost one is wanted.
    EXPECT_EQ(SymFindFunctionScope(0x1050), inner);
    EXPECT_EQ(SymParentScope(inner), f);
    EXPECT_EQ(SymParentScope(f), 0u);
    EXPECT_EQ(SymFindFunctionScope(0x1010), f);
    EXPECT_EQ(SymFindFunctionScope(0x1150), g);  // the closed chain goes on behind s2
    EXPECT_EQ(SymParentScope(g), 0u);
    EXPECT_EQ(SymFindFunctionScope(0x3010), h);
    EXPECT_EQ(SymFindFunctionScope(0x0FFF), 0u);  // outside the program's code
    // Set last, because it switches the function search off even for an address that was found
    // above.
    g_symProgram.debugAreaFull = true;
    EXPECT_EQ(SymFindFunctionScope(0x1050), 0u);
}

// At 0x1050 x is the inner one, while r is found by going out to f. A static is seen from its
// whole file, so s2 is found from f although it was added after it, but s1 is not seen from B.C.
TEST_F(Scopes, LocalsFromTheInnermostBlockOutwardsAndFileStatics) {
    struct Case {
        const char* name;
        std::uint32_t at;
        std::uint32_t local;
        std::uint32_t file;
    };
    for (const Case& c : {
             Case{"x", 0x1050, innerX, 0},
             Case{"x", 0x1010, fx, 0},
             Case{"y", 0x1050, innerY, 0},
             Case{"y", 0x1010, 0, 0},
             Case{"r", 0x1050, fr, 0},
             Case{"s1", 0x1050, 0, s1},
             Case{"s2", 0x1010, 0, s2},
             Case{"s1", 0x3010, 0, 0},
         }) {
        EXPECT_EQ(SymFindLocal(c.name, c.at), c.local) << c.name << " at " << std::hex << c.at;
        EXPECT_EQ(SymFindStatic(c.name, c.at), c.file) << c.name << " at " << std::hex << c.at;
    }
    // Takes the nearest static at or below the data address. Nothing limits the distance: 0x9000
    // still belongs to s2 at 0x8010.
    EXPECT_EQ(SymFindStaticAt(0x1050, 0x800C), s1);
    EXPECT_EQ(SymFindStaticAt(0x1050, 0x9000), s2);
    EXPECT_EQ(SymFindStaticAt(0x1050, 0x7000), 0u);
}

// Frame variables match at or below the offset: -6 lies two bytes above the inner x at -8, which
// gives the text x+2. For a register the last argument is its number and must match exactly, so 21
// finds nothing.
TEST_F(Scopes, VariablesAtAnOffsetAndTheirOperandText) {
    EXPECT_EQ(SymFindVariableAt(0x1050, 0xFFFFFFFA, kVarClassFrame), innerX);
    EXPECT_EQ(SymFindVariableAt(0x1010, 0xFFFFFFFA, kVarClassFrame), 0u);  // only x at -4, above -6
    EXPECT_EQ(SymFindVariableAt(0x1010, 0xFFFFFFFE, kVarClassFrame), fx);
    EXPECT_EQ(SymFindVariableAt(0x1050, 20, 20), fr);
    EXPECT_EQ(SymFindVariableAt(0x1050, 21, 21), 0u);
    EXPECT_STREQ(SymVariableOperandText(0x1050, 0xFFFFFFFA, kVarClassFrame), "x+2");
    EXPECT_STREQ(SymVariableOperandText(0x1050, 0, 20), "r");
}

TEST_F(Scopes, LocalAddressesThroughTheFrame) {
    std::uint32_t address = 0;
    EXPECT_EQ(SymLocalAddress("x", address, 0x1050), 0);  // no frame pointer installed
    // A static has a fixed address and needs no frame.
    EXPECT_EQ(SymLocalAddress("s1", address, 0x1050), 1);
    EXPECT_EQ(address, 0x8000u);
    g_symFrame.framePointer = [] { return std::uint32_t{0x2000}; };
    EXPECT_EQ(SymLocalAddress("x", address, 0x1050), 1);
    EXPECT_EQ(address, 0x2000u - 8);
    EXPECT_EQ(SymLocalAddress("r", address, 0x1050), 0);  // a register has no address
    // When the frame cannot be entered, the variable is not found at all, rather than found
    // without an address.
    g_symFrame.enterFrame = [](std::uint32_t, bool&) { return false; };
    EXPECT_EQ(SymFindLocal("x", 0x1050), 0u);
}

// The function type is attached to a public symbol at the start of f, where the search can find
// it. At the entry the recorded places do not hold yet: x, recorded in the frame, is reported in
// register 6, and r, recorded in register 20, in register 7.
TEST_F(Scopes, ParametersAtTheEntryArePlacedByTheCallingConvention) {
    const TypeNumber function = SymAppendType(
        TypeStringBuilder().Byte(kTypeKindFunction).Byte(kTypeFunctionMark).Ref(kBuiltinInt).Byte('d').Byte(2).Bytes());
    ASSERT_EQ(SymAddPublic("f", 0x1000, function), 0);
    SymSortIndex();
    g_symFrame.enterFrame = [](std::uint32_t, bool& atEntry) {
        atEntry = true;
        return true;
    };
    ScopeRecord found{};
    ASSERT_EQ(SymFindLocal("r", 0x1000, &found), fr);
    EXPECT_EQ(found.kind, kScopeRegister);
    EXPECT_EQ(std::uint32_t{found.address}, 7u);  // the second parameter: r7
    ASSERT_EQ(SymFindLocal("x", 0x1000, &found), fx);
    EXPECT_EQ(std::uint32_t{found.address}, 6u);
}

TEST_F(Scopes, AnonymousVariablesCompareByTheirTagName) {
    // Starts over, which drops the fixture's records, so that the search sees just the one block
    // below.
    SymInitDatabase(4);
    const TypeNumber tagged = SymAppendType(TypeStringBuilder().Ref(kBuiltinInt).Tag(SymMakeName("point")).Bytes());
    Add(kScopeFile, 0x1000, 0x100, "A.C");
    const std::uint32_t block = Add(kScopeBlock, 0x1000, 0x100, "");
    // The variable is looked up as point, the tag of its type, and not by the name stored here.
    const std::uint32_t anonymous = Add(kScopeFrame, 4, 0, "%%S", tagged);
    g_symBounds.ldCodeStart = 0x1000;
    g_symProgram.codeSize = 0x100;
    EXPECT_EQ(SymFindFunctionScope(0x1010), block);
    EXPECT_EQ(SymFindLocal("point", 0x1010), anonymous);
}

// A search that failed to notice a loop would hang here instead of failing. What lies before the
// loop is still found; B.C is lost because the link of A.C no longer leads to it.
TEST_F(Scopes, LoopingChainsEndTheSearch) {
    // A file chain that names itself, a block chain that leads back, a block
    // that links to itself.
    SymScopeRecord(fileA - 1)->link = fileA;
    SymScopeRecord(inner - 1)->link = f - 1;
    SymScopeRecord(g - 1)->link = g - 1;
    EXPECT_EQ(SymFindScope(0, kScopeFile, 0x3010), 0u);
    EXPECT_EQ(SymFindFunctionScope(0x1050), inner);
    EXPECT_EQ(SymParentScope(inner), f);
    EXPECT_EQ(SymFindLocal("nothing", 0x1050), 0u);
    EXPECT_EQ(SymFindStatic("nothing", 0x1050), 0u);
    EXPECT_EQ(SymFindVariableAt(0x1050, 0, kVarClassStatic), 0u);
    // A parent search whose chain never reaches the block.
    SymScopeRecord(f - 1)->link = 0;
    EXPECT_EQ(SymParentScope(inner), 0u);
}

// The start and size pair is both input and output. Ranges exclude their end, so one that begins
// where the set ends, or ends where it begins, touches it and is merged: 0x80 to 0x100 joins 0x100
// to 0x200 and gives size 0x180.
TEST(CodeRanges, SingleRangesGrowAndTurnIntoChains) {
    SymInitDatabase(4);
    std::uint32_t start = 0;
    std::uint32_t size = 0;
    EXPECT_EQ(SymAddCodeRange(start, size, 0x200, 0x100).status, 0);  // empty: nothing
    EXPECT_EQ(size, 0u);
    SymAddCodeRange(start, size, 0x100, 0x200);
    EXPECT_EQ(start, 0x100u);
    EXPECT_EQ(size, 0x100u);
    SymAddCodeRange(start, size, 0x80, 0x100);
    EXPECT_EQ(start, 0x80u);
    EXPECT_EQ(size, 0x180u);
    const CodeRangeResult grown = SymAddCodeRange(start, size, 0x200, 0x203);
    EXPECT_EQ(grown.status, 0);  // a growth of 3 bytes is no failure
    EXPECT_EQ(grown.grownBy, 3u);
    EXPECT_EQ(size, 0x183u);
    EXPECT_TRUE(SymInCodeRange(0x202, start, size));
    EXPECT_FALSE(SymInCodeRange(0x203, start, size));

    // This range does not touch the set, which ends at 0x203, so one pair cannot hold both. From
    // here on the pair is to be read through the range functions, not by adding size to start.
    EXPECT_EQ(SymAddCodeRange(start, size, 0x400, 0x500).status, 0);
    EXPECT_EQ(start, kCodeRangeChained);
    SymAddCodeRange(start, size, 0x500, 0x510);  // grows the second entry up
    SymAddCodeRange(start, size, 0x3F0, 0x400);  // and down
    SymAddCodeRange(start, size, 0x900, 0x910);  // a third entry
    for (std::uint32_t a : {0x80u, 0x202u, 0x3F0u, 0x50Fu, 0x900u}) EXPECT_TRUE(SymInCodeRange(a, start, size)) << a;
    // Besides the outer edges this covers the holes between the entries, such as 0x203 to 0x3EF.
    for (std::uint32_t a : {0x7Fu, 0x203u, 0x3EFu, 0x510u, 0x910u}) EXPECT_FALSE(SymInCodeRange(a, start, size)) << a;
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    // The bounds run from the lowest start to the highest end and take in the holes.
    ASSERT_TRUE(SymCodeRangeBounds(start, size, low, high));
    EXPECT_EQ(low, 0x80u);
    EXPECT_EQ(high, 0x910u);

    // A block whose code is such a set is found through it.
    Add(kScopeFile, 0x80, 0x1000, "C.C");
    const std::uint32_t block = Add(kScopeBlock, start, size, "");
    g_symBounds.ldCodeStart = 0;
    g_symProgram.codeSize = 0x10000;
    EXPECT_EQ(SymFindFunctionScope(0x905), block);
    // Lies within the bounds but in none of the entries, so the block does not cover it.
    EXPECT_EQ(SymFindFunctionScope(0x600), 0u);
}

TEST(CodeRanges, AFullPoolIsReportedApartFromTheGrowth) {
    SymInitDatabase(4);
    std::uint32_t start = 0x100;
    std::uint32_t size = 0x10;
    // The large requests use up most of the pool, the single bytes the rest, so that no room is
    // left even for a small entry.
    while (SymPoolAlloc(30000, nullptr) != 0) {}
    while (SymPoolAlloc(1, nullptr) != 0) {}
    // The new range lies apart from 0x100 to 0x110 and cannot be merged, so it needs space from
    // the pool.
    const CodeRangeResult full = SymAddCodeRange(start, size, 0x400, 0x500);
    EXPECT_EQ(full.status, kCodeRangePoolFull);
    EXPECT_EQ(start, 0x100u);  // the set is left as it was
    EXPECT_EQ(size, 0x10u);
}

}  // namespace
