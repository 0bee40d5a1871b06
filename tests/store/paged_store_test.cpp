/*
 * Drives the chunk store that raw bytes and pages are carved from, checking how many chunks may be
 * open, where a request lands and how large the page tables become. The store is global, so each
 * test calls SymInitDatabase before it allocates, and those that count chunks or compare addresses
 * then call SymReleaseChunks to start from none.
 */
#include "store/paged_store.h"

#include <gtest/gtest.h>

#include "symbols/symbol_database.h"

namespace {

// Opens whole chunks until the store refuses one; returns how many it opened.
int ChunksUntilRefused() {
    int opened = 0;
    while (SymAllocBytes(kSymChunkBytes) != nullptr) ++opened;
    return opened;
}

TEST(PagedStore, ChunkLimitFromBlockLimitAndChunksOpened) {
    struct Case {
        std::uint32_t blockLimit;
        std::uint32_t limit;
        int chunks;  // a further chunk is refused once more than L are open
    };
    // Limit 8 lets a ninth chunk open, because a request is refused once nine are open; at 200 the
    // count stops at the limit itself. A block limit of 0 gives 4 and 5000 is cut to 200.
    for (const Case c : {Case{0, 4, 5}, Case{4, 4, 5}, Case{8, 8, 9}, Case{199, 199, 200}, Case{200, 200, 200},
                         Case{5000, 200, 200}}) {
        SCOPED_TRACE(c.blockLimit);
        SymInitDatabase(c.blockLimit);
        EXPECT_EQ(SymChunkLimit(), c.limit);
        // Initialisation has already opened the pool's first block, which would be missing from
        // the number counted below.
        SymReleaseChunks();
        EXPECT_EQ(ChunksUntilRefused(), c.chunks);
        EXPECT_EQ(SymChunkCount(), c.chunks);
        EXPECT_EQ(SymAllocPage(), nullptr);
    }
    SymResetDatabase();
    EXPECT_EQ(SymChunkCount(), 1);  // the pool's first block
}

TEST(PagedStore, UnusedTailOfAChunkIsAbandoned) {
    SymInitDatabase(4);
    SymReleaseChunks();
    std::uint8_t* first = SymAllocBytes(kSymChunkBytes - 100);
    ASSERT_NE(first, nullptr);
    // A request that ends exactly at the chunk's end still fits; the single byte after it needs a
    // second chunk.
    EXPECT_EQ(SymAllocBytes(100), first + kSymChunkBytes - 100);
    std::uint8_t* next = SymAllocBytes(1);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(SymChunkCount(), 2);
    EXPECT_EQ(SymAllocBytes(kSymChunkBytes - 1), next + 1);
    // Larger than a chunk, so it is refused although the limit would let more chunks open.
    EXPECT_EQ(SymAllocBytes(kSymChunkBytes + 1), nullptr);
}

TEST(PagedStore, EmptyRequestBeforeAnyChunkOpensOne) {
    SymInitDatabase(4);
    SymReleaseChunks();
    EXPECT_NE(SymAllocBytes(0), nullptr);
    EXPECT_EQ(SymChunkCount(), 1);
}

TEST(PagedStore, PagesAreCarvedBackToBack) {
    SymInitDatabase(4);
    SymReleaseChunks();
    SymPageRef page = SymAllocZeroPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(SymPagePointer(page)[kSymPageBytes - 1], 0);
    EXPECT_EQ(SymAllocLinePage(), page + kSymPageBytes);
    // The pages differ in size, so the third one starts after one ordinary page and one line page.
    EXPECT_EQ(SymAllocPage(), page + kSymPageBytes + kSymLinePageBytes);
    EXPECT_EQ(SymChunkCount(), 1);
}

TEST(PagedStore, TableCapacitiesFollowTheChunkLimit) {
    struct Case {
        std::uint32_t limit;
        SymTableCapacities expected;
    };
    // Most columns are plain multiples of the limit, 2, 4 or 10 times; the address index is a
    // third of it rounded up, so 10 gives 4 and 200 gives 67.
    for (const Case c : {Case{4, {8, 2, 16, 8, 8, 40, 40}}, Case{10, {20, 4, 40, 20, 20, 100, 100}},
                         Case{200, {400, 67, 800, 400, 400, 2000, 2000}}}) {
        SCOPED_TRACE(c.limit);
        const SymTableCapacities got = SymCapacitiesFor(c.limit);
        EXPECT_EQ(got.publicPages, c.expected.publicPages);
        EXPECT_EQ(got.addressIndexPages, c.expected.addressIndexPages);
        EXPECT_EQ(got.modulePages, c.expected.modulePages);
        EXPECT_EQ(got.typePages, c.expected.typePages);
        EXPECT_EQ(got.scopePages, c.expected.scopePages);
        EXPECT_EQ(got.poolBlocks, c.expected.poolBlocks);
        EXPECT_EQ(got.loaderTypeMapPages, c.expected.loaderTypeMapPages);
    }
    SymInitDatabase(10);
    EXPECT_EQ(g_symPages.publics.size(), 20u);
    EXPECT_EQ(g_symPages.addressIndex.size(), 4u);
    EXPECT_EQ(g_symPages.loaderTypeMap.size(), 100u);
}

}  // namespace
