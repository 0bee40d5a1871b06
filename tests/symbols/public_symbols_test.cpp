/*
 * Tests the public symbol table: lookup by name, lookup by address, definition, deletion and the
 * text made for an address. Symbols added with SymAddPublic can be found by name at once, but
 * address lookups need the index that SymSortIndex puts in order; SymDefinePublic inserts into a
 * sorted index and keeps it sorted. SymFindPublic gives a record number and SymFindAtOrBelow an
 * index position, both counted from 1 with 0 for none. SymPublicByRank and SymIndexSlot count from
 * 0, hence the - 1 where one feeds the other.
 */
#include "symbols/public_symbols.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "symbols/comb_sort.h"
#include "symbols/source_modules.h"
#include "symbols/symbol_database.h"
#include "store/symbol_handle.h"

namespace {

// Each test gets a fresh database with limit 4. The exact-names option is a global that one test
// switches off, so it is set both before and after.
class PublicSymbols : public ::testing::Test {
protected:
    void SetUp() override {
        SymInitDatabase(4);
        g_symExactNames = 1;
    }
    void TearDown() override { g_symExactNames = 1; }

    // A failed ASSERT leaves only this helper; the calling test goes on without the symbol.
    static void Add(const char* name, std::uint32_t address) { ASSERT_EQ(SymAddPublic(name, address, 2), 0); }

    // Names in index order, deleted ones left out.
    static std::vector<std::string> Ordered() {
        std::vector<std::string> names;
        for (std::uint32_t p = 0; p < SymPublicCount(); ++p) {
            const PublicSymbol* r = SymPublicByRank(p);
            // A deleted symbol keeps a slot in the index and is known by this address, so a rank
            // may still lead to one.
            if (r->address != kSymDeletedAddress) names.emplace_back(SymPublicName(*r));
        }
        return names;
    }
};

// The rule is gap * 10 / 13 with one exception: 12 would give 9, and 11 is taken instead. The 10
// that follows 14 in the first sequence stays as it is.
TEST(CombSort, GapSequencesFollowTheFixedRule) {
    auto sequence = [](std::uint32_t count) {
        std::vector<std::uint32_t> gaps;
        std::uint32_t gap = count;
        do {
            gap = SymCombNextGap(gap);
            gaps.push_back(gap);
        } while (gap != 1);
        return gaps;
    };
    EXPECT_EQ(sequence(100), (std::vector<std::uint32_t>{76, 58, 44, 33, 25, 19, 14, 10, 7, 5, 3, 2, 1}));
    EXPECT_EQ(sequence(12), (std::vector<std::uint32_t>{11, 8, 6, 4, 3, 2, 1}));
    // The order of the two steps shows in the result: dividing first gives 7692 * 10 = 76920,
    // multiplying first would give 76923.
    EXPECT_EQ(SymCombNextGap(100000), 76920u);  // (gap / 13) * 10 from 65,536 on
}

// The looser comparisons can only match names that lie in the same chain, so the hash must leave
// out what they ignore. The last name shows that '@' does not count either.
TEST_F(PublicSymbols, NamesHashIntoOneBucketWhateverTheirUnderscoresAndCase) {
    for (const char* name : {"main", "_main", "MAIN", "__main", "m@ain"}) EXPECT_EQ(SymNameHash(name), 2173) << name;
}

// In the default mode the text may lack an underscore that the stored name has, but not the other
// way round. kSymModeUnderscored wants the stored name to have one, so main is not found with it,
// and kSymModeExact skips nothing.
TEST_F(PublicSymbols, ThreeComparisonKinds) {
    Add("main", 0x100);
    Add("_foo", 0x200);
    Add("__foo", 0x300);
    Add("_bar", 0x400);
    SymSortIndex();
    struct Case {
        const char* text;
        int mode;
        std::uint32_t record;  // 1-based, 0 none
    };
    for (const Case& c : {
             Case{"main", kSymModeDefault, 1},
             Case{"_main", kSymModeDefault, 0},  // a leading '_' in the text needs one stored
             Case{"_foo", kSymModeDefault, 2},
             Case{"foo", kSymModeDefault, 2},  // the stored '_' is skipped
             Case{"bar", kSymModeDefault, 4},
             Case{"bar", kSymModeUnderscored, 4},
             Case{"main", kSymModeUnderscored, 0},
             Case{"_foo", kSymModeExact, 2},
             Case{"foo", kSymModeExact, 0},
             Case{"MAIN", kSymModeDefault, 0},  // names compare exactly by default
             Case{"", kSymModeDefault, 0},
         }) {
        EXPECT_EQ(SymFindPublic(c.text, c.mode), c.record) << c.text << " mode " << c.mode;
    }
    // Text _foo finds a stored __foo too, when it comes first in its chain.
    SymInitDatabase(4);
    // The same two names in the opposite order; record 1 is now the one with two underscores.
    Add("__foo", 0x300);
    Add("_foo", 0x200);
    EXPECT_EQ(SymFindPublic("_foo", kSymModeDefault), 1u);
    EXPECT_EQ(SymFindPublic("__foo", kSymModeDefault), 1u);
}

TEST_F(PublicSymbols, CaseIsFoldedWhenTheOptionIsOffAndUnderscoreFlagComparesAsStored) {
    Add("_Main", 0x100);
    g_symExactNames = 0;
    EXPECT_EQ(SymFindPublic("MAIN", kSymModeDefault), 1u);
    EXPECT_EQ(SymFindPublic("_main", kSymModeDefault), 1u);
    // From here the default mode no longer skips the stored underscore, so MAIN misses _Main,
    // while _MAIN still finds it because case is still folded.
    g_symBounds.underscoreNames = true;
    EXPECT_EQ(SymFindPublic("MAIN", kSymModeDefault), 0u);
    EXPECT_EQ(SymFindPublic("_MAIN", kSymModeUnderscored), 1u);
    std::uint32_t address = 0;
    EXPECT_EQ(SymLookupAddressUnprefixed("__main", address), 1);
    EXPECT_EQ(address, 0x100u);
}

// A position is that of the last symbol at or below the address, so 0x1FF still belongs to a.
// Above the highest symbol there is no match: 0x301 gives 0 although c lies just below it.
TEST_F(PublicSymbols, AtOrBelowLookupKeepsToTheBounds) {
    Add("c", 0x300);
    Add("a", 0x100);
    Add("b", 0x200);
    SymSortIndex();
    EXPECT_EQ(Ordered(), (std::vector<std::string>{"a", "b", "c"}));
    struct Case {
        std::uint32_t address;
        std::uint32_t position;
    };
    for (const Case& c : {Case{0xFF, 0}, Case{0x100, 1}, Case{0x1FF, 1}, Case{0x200, 2}, Case{0x300, 3}, Case{0x301, 0},
                          Case{0xFFFFFFFF, 0}}) {
        EXPECT_EQ(SymFindAtOrBelow(c.address), c.position) << std::hex << c.address;
    }
    // 1 means below the lowest symbol, 2 above the highest, 0 within the bounds.
    EXPECT_EQ(SymRangeCheck(0xFF), 1);
    EXPECT_EQ(SymRangeCheck(0x301), 2);
    EXPECT_EQ(SymRangeCheck(0x200), 0);
}

TEST_F(PublicSymbols, EqualAddressesKeepTheCombSortsOrder) {
    // Twelve records, every other one at the same address: the order the fixed
    // gap rule leaves them in is what listings show.
    std::vector<std::uint32_t> addresses;
    for (std::uint32_t i = 0; i < 12; ++i) {
        // The even records tie at 0x500; the odd ones run down from 0xFF0 to 0xF50, so they arrive
        // in reverse order and have to be moved past the ties.
        const std::uint32_t a = (i % 2 == 0) ? 0x500 : 0x1000 - i * 0x10;
        addresses.push_back(a);
        Add(("s" + std::to_string(i)).c_str(), a);
    }
    SymSortIndex();
    // The reference: the same comb sort on a plain array of record numbers.
    std::vector<std::uint32_t> order(12);
    for (std::uint32_t i = 0; i < 12; ++i) order[i] = i;
    // A comb sort is not stable, so the order of equal addresses depends on the exact gaps and
    // swaps. The comparison is strict: slots with equal addresses are not exchanged.
    SymCombSort(
        12, [&](std::uint32_t i, std::uint32_t j) { return addresses[order[j]] < addresses[order[i]]; },
        [&](std::uint32_t i, std::uint32_t j) { std::swap(order[i], order[j]); });
    for (std::uint32_t p = 0; p < 12; ++p) EXPECT_EQ(*SymIndexSlot(p), order[p]) << p;
    // Checked on its own, because the comparison above would also pass if both sorts went wrong in
    // the same way.
    for (std::uint32_t p = 1; p < 12; ++p) EXPECT_LE(SymPublicByRank(p - 1)->address, SymPublicByRank(p)->address);
}

TEST_F(PublicSymbols, DefineInsertsInOrderAndDeleteRecomputesBothBounds) {
    Add("mid", 0x200);
    Add("top", 0x300);
    SymSortIndex();
    // No SymSortIndex follows: defining a symbol puts it in its place in the index and moves the
    // bounds along.
    ASSERT_EQ(SymDefinePublic("LOW", 0x10, 0), 0);
    EXPECT_EQ(SymIndexSortState(), kSymIndexSorted);
    EXPECT_EQ(g_symBounds.lowestPublic, 0x10u);
    ASSERT_EQ(SymDefinePublic("HIGH", 0x400, 0), 0);
    ASSERT_EQ(SymDefinePublic("TOP2", 0x300, 0), 0);  // behind the equal one
    ASSERT_EQ(SymDefinePublic("IN", 0x250, 0), 0);
    EXPECT_EQ(Ordered(), (std::vector<std::string>{"LOW", "mid", "IN", "top", "TOP2", "HIGH"}));
    EXPECT_EQ(g_symBounds.highestPublic, 0x400u);

    EXPECT_EQ(SymDeletePublic("HIGH"), 0);
    // With HIGH gone the upper bound falls back to top and TOP2 at 0x300, which puts 0x400 out of
    // range for the next lookup.
    EXPECT_EQ(g_symBounds.highestPublic, 0x300u);
    EXPECT_EQ(SymFindAtOrBelow(0x400), 0u);
    EXPECT_EQ(SymDeletePublic("LOW"), 0);
    EXPECT_EQ(g_symBounds.lowestPublic, 0x200u);
    // The name no longer exists, so a second deletion reports 1.
    EXPECT_EQ(SymDeletePublic("LOW"), 1);
    EXPECT_EQ(SymFindPublic("LOW", kSymModeDefault), 0u);
    EXPECT_EQ(Ordered(), (std::vector<std::string>{"mid", "IN", "top", "TOP2"}));

    // Defined again: a new record, above the deleted ones' slots at the end.
    ASSERT_EQ(SymDefinePublic("HIGH", 0x500, 0), 0);
    EXPECT_EQ(Ordered(), (std::vector<std::string>{"mid", "IN", "top", "TOP2", "HIGH"}));
    // Six records were made before this one, and the number of the deleted HIGH, 4, is not used
    // again.
    EXPECT_EQ(SymFindPublic("HIGH", kSymModeDefault), 7u);
    EXPECT_EQ(SymPublicName(*SymPublicByRank(SymFindAtOrBelow(0x600 - 0x100) - 1)), "HIGH");
}

// An empty table has no bounds to widen, so the first symbol must set both.
TEST_F(PublicSymbols, DefineIntoAnEmptyTableSetsBothBounds) {
    ASSERT_EQ(SymDefinePublic("ONE", 0x3E00400, 0), 0);
    EXPECT_EQ(g_symBounds.lowestPublic, 0x3E00400u);
    EXPECT_EQ(g_symBounds.highestPublic, 0x3E00400u);
    EXPECT_EQ(SymFindAtOrBelow(0x3E00400), 1u);
    // Once every symbol is deleted, the next one sets both bounds again.
    ASSERT_EQ(SymDeletePublic("ONE"), 0);
    EXPECT_EQ(SymFindAtOrBelow(0x3E00400), 0u);
    // TWO lies below the old address of ONE. If the bounds were merely widened, the upper one
    // would stay at 0x3E00400.
    ASSERT_EQ(SymDefinePublic("TWO", 0x100, 0), 0);
    EXPECT_EQ(g_symBounds.lowestPublic, 0x100u);
    EXPECT_EQ(g_symBounds.highestPublic, 0x100u);
    // The deleted record does not take the first position; the live symbol comes before it.
    EXPECT_EQ(SymFindAtOrBelow(0x100), 1u);
    EXPECT_EQ(SymPublicName(*SymPublicByRank(0)), "TWO");
}

TEST_F(PublicSymbols, FormatAddressWritesNameAndOffset) {
    Add("main", 0x1000);
    Add("end", 0x2000);  // an address above the highest symbol has none
    SymSortIndex();
    const SymbolHandle name = SymMakeName("main");
    struct Case {
        std::int32_t offset;
        const char* text;
    };
    // The offset is signed and written in hex without leading zeros, and a zero offset is left
    // out.
    for (const Case& c : {Case{0, "main"}, Case{0x10, "main+10"}, Case{-4, "main-4"}, Case{0x12345, "main+12345"},
                          Case{0x10000, "main+10000"}}) {
        EXPECT_STREQ(SymFormatAddress(name, c.offset, false, 0), c.text);
    }
    EXPECT_STREQ(SymFormatAddress(name, 0, true, 0x1000), "                  : 00001000 main");
    // With a line starting at the address: the file and the line in front.
    ASSERT_EQ(SymBeginModule("main.c", ""), 0);
    ASSERT_EQ(SymAddLine(12, 0x1000), 0);
    SymEndModule();
    SymSortIndex();
    // File and line are looked up for the address argument, 0x1000; the offset of 2 affects only
    // the name part.
    EXPECT_STREQ(SymFormatAddress(name, 2, true, 0x1000), "MAIN.C      :  12 : 00001000 main+2");
    EXPECT_STREQ(SymAddressToText(0x1004, true), "main+4");
    // Without the offset flag only an address at which a symbol starts has a text; others give
    // null.
    EXPECT_EQ(SymAddressToText(0x1004, false), nullptr);
    EXPECT_STREQ(SymAddressToText(0x1000, false), "main");
}

TEST_F(PublicSymbols, LongNamesStayInsideTheFormatBuffer) {
    const std::string longName(3000, 'n');
    ASSERT_EQ(SymAddPublic(longName, 0x2000, 0), 0);
    // Raises the upper bound above 0x2004, which would otherwise be out of range and have no text.
    ASSERT_EQ(SymAddPublic("end", 0x3000, 0), 0);
    SymSortIndex();
    const char* text = SymAddressToText(0x2004, true);
    ASSERT_NE(text, nullptr);
    // Strictly less, because the terminating NUL needs a byte of the buffer as well.
    EXPECT_LT(std::string(text).size(), kSymFormatBufferSize);
    EXPECT_EQ(SymFindPublic(longName, kSymModeExact), 1u);
}

TEST_F(PublicSymbols, AddingFailsOnceTheRecordPagesAreFull) {
    // Two pages per chunk of the limit: 8 pages of 1365 records at L = 4.
    int result = 0;
    // Counts successes only and doubles as the address, so the last symbol lies at added - 1 and
    // its 1-based position is added.
    std::uint32_t added = 0;
    while ((result = SymAddPublic("s" + std::to_string(added), added, 0)) == 0) ++added;
    EXPECT_EQ(result, 1);
    EXPECT_LE(added, 8u * kSymPublicsPerPage);
    // A refused symbol must leave the table usable: it can still be sorted and searched from the
    // first record to the last.
    SymSortIndex();
    EXPECT_EQ(SymFindPublic("s0", kSymModeDefault), 1u);
    EXPECT_EQ(SymFindAtOrBelow(added - 1), added);
}

// The name chains have to go along with the records, or main would still be found. The index
// counts as never sorted again, not as sorted and empty.
TEST_F(PublicSymbols, ResetEmptiesTheTable) {
    Add("main", 0x100);
    SymSortIndex();
    SymResetDatabase();
    EXPECT_EQ(SymPublicCount(), 0u);
    EXPECT_EQ(SymFindPublic("main", kSymModeDefault), 0u);
    EXPECT_EQ(SymIndexSortState(), kSymIndexNeverSorted);
    EXPECT_EQ(SymFindAtOrBelow(0x100), 0u);
}

}  // namespace
