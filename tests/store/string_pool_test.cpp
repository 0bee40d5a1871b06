/*
 * Exercises the string pool, which keeps length-prefixed entries in numbered blocks and names each
 * by a 32-bit handle: block number in the high half, offset in the low half. New entries go behind
 * the last one until a block is full, then a further block is opened, up to a number set by the
 * chunk limit. A handle of 0 reports a refused request. The fixture initialises the database
 * before each test, since the pool is global and the expected offsets and block numbers count from
 * a fresh one.
 */
#include "store/string_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "symbols/symbol_database.h"

namespace {

class StringPoolTest : public testing::Test {
protected:
    void SetUp() override { SymInitDatabase(4); }

    static std::uint32_t Store(const std::string& text) {
        return SymPoolAlloc(static_cast<std::uint32_t>(text.size()),
                            reinterpret_cast<const std::uint8_t*>(text.data()));
    }
    // The buffer has room for the longest entry, so a shortened result comes from the pool and not
    // from this helper.
    static std::string Read(std::uint32_t handle) {
        std::vector<std::uint8_t> buffer(kSymPoolEntryMax);
        const std::uint16_t n = SymPoolCopy(handle, buffer);
        return {buffer.begin(), buffer.begin() + n};
    }
    static std::uint16_t Offset(std::uint32_t handle) { return handle & 0xFFFF; }
    static std::uint16_t Block(std::uint32_t handle) { return handle >> 16; }
};

TEST_F(StringPoolTest, ResetReservesTheFirstAreaAndTheHistoryRing) {
    EXPECT_EQ(SymHistoryRing(), 4096u);
    const std::uint32_t handle = Store("abc");
    // The first entry lies behind both reservations in block 0, so no stored entry gets handle 0,
    // which is left free to mean failure.
    EXPECT_EQ(handle, 4096u + kSymHistoryRingBytes);
    EXPECT_EQ(Read(handle), "abc");
}

TEST_F(StringPoolTest, LengthPrefixes) {
    struct Case {
        std::size_t length;
        std::vector<std::uint8_t> prefix;
    };
    // Lengths up to 127 take one byte. Longer ones take two, high byte first with its top bit set:
    // 300 is 0x012C and becomes 0x81 0x2C.
    for (const Case& c : {Case{0, {0x00}}, Case{127, {0x7F}}, Case{128, {0x80, 0x80}}, Case{300, {0x81, 0x2C}},
                          Case{32765, {0xFF, 0xFD}}}) {
        SCOPED_TRACE(c.length);
        const std::string text(c.length, 'q');
        const std::uint32_t handle = Store(text);
        ASSERT_NE(handle, 0u);
        const std::uint8_t* entry = SymPoolPointer(handle);
        EXPECT_EQ(std::vector<std::uint8_t>(entry, entry + c.prefix.size()), c.prefix);
        std::uint16_t length = 0;
        EXPECT_EQ(SymPoolEntry(entry, length), entry + c.prefix.size());
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(Read(handle), text);
    }
}

TEST_F(StringPoolTest, EntryThatPassesTheBlockLimitStartsANewBlock) {
    const std::uint32_t first = Store("x");
    // "x" takes two bytes, its prefix and its text, so the block is filled up to the offset plus
    // 2. A null source reserves the space without giving any text.
    const std::uint32_t room = kSymPoolBlockLimit - (Offset(first) + 2);
    // Exactly up to the limit still fits, even with its two-byte prefix ending past it.
    const std::uint32_t fits = SymPoolAlloc(room, nullptr);
    EXPECT_EQ(Block(fits), 0);
    const std::uint32_t next = Store("y");
    EXPECT_EQ(Block(next), 1);
    // The reservations exist in block 0 alone; later blocks are used from their first byte.
    EXPECT_EQ(Offset(next), 0);
    // A 200-byte entry at fill 32,600 would end at 32,802 with its prefix: new block.
    SymPoolAlloc(32'600 - 2, nullptr);
    const std::uint32_t moved = Store(std::string(200, 'z'));
    EXPECT_EQ(Block(moved), 2);
}

TEST_F(StringPoolTest, AllocationsOverThePageLimitAreRefused) {
    const std::uint16_t blocks = SymPoolBlockCount();
    // One byte more than the longest length in the prefix test.
    EXPECT_EQ(Store(std::string(32'766, 'a')), 0u);
    EXPECT_EQ(SymPoolAlloc(40'000, nullptr), 0u);
    // This length would become 0 if it were cut to 16 bits before the check.
    EXPECT_EQ(SymPoolAlloc(0x10000, nullptr), 0u);
    EXPECT_EQ(SymStoreText(32'766, reinterpret_cast<const std::uint8_t*>(std::string(32'766, 'a').data())), 0u);
    // A refusal must come before a new block is opened.
    EXPECT_EQ(SymPoolBlockCount(), blocks);
}

TEST_F(StringPoolTest, Appending) {
    const std::uint32_t shortEntry = Store("short");
    const std::uint8_t more[] = {'!', '?'};
    // Refused even though this is the newest entry with free space behind it: its length of 5 has
    // a one-byte prefix.
    EXPECT_EQ(SymPoolAppend(shortEntry, 2, more), 0u);

    const std::uint32_t older = Store(std::string(200, 'o'));
    const std::uint32_t newest = Store(std::string(200, 'n'));
    // The newest entry has nothing behind it, so it grows in place and keeps its handle.
    EXPECT_EQ(SymPoolAppend(newest, 2, more), newest);
    EXPECT_EQ(Read(newest), std::string(200, 'n') + "!?");

    // Growing this one in place would overwrite the entry behind it, so it is copied to the start
    // of a new block and callers must go on with the returned handle.
    const std::uint32_t moved = SymPoolAppend(older, 2, more);
    EXPECT_EQ(Offset(moved), 0);
    EXPECT_EQ(Block(moved), Block(older) + 1);
    EXPECT_EQ(Read(moved), std::string(200, 'o') + "!?");

    // Handle 0 stands for no entry yet, so the bytes become a new one.
    const std::uint32_t created = SymPoolAppend(0, 2, more);
    EXPECT_EQ(Read(created), "!?");

    // The total may not reach 32,767 bytes.
    const std::uint32_t big = Store(std::string(32'000, 'b'));
    const std::string tail(766, 't');
    // 32,000 + 767 is 32,767 and is refused; 766 gives 32,766 and passes.
    EXPECT_EQ(SymPoolAppend(big, 767, reinterpret_cast<const std::uint8_t*>(tail.data())), 0u);
    EXPECT_NE(SymPoolAppend(big, 766, reinterpret_cast<const std::uint8_t*>(tail.data())), 0u);
}

TEST_F(StringPoolTest, StoreTextJoinsPiecesIntoOneEntry) {
    std::string text;
    for (int i = 0; i < 9000; ++i) text += static_cast<char>('a' + i % 26);
    const std::uint32_t handle =
        SymStoreText(static_cast<std::uint32_t>(text.size()), reinterpret_cast<const std::uint8_t*>(text.data()));
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(Read(handle), text);
    const std::uint32_t small = SymStoreText(5, reinterpret_cast<const std::uint8_t*>("hello"));
    EXPECT_EQ(SymPoolPointer(small)[0], 5);
    EXPECT_EQ(Read(SymStoreText(0, nullptr)), "");
}

TEST_F(StringPoolTest, PoolStopsAtTenBlocksPerChunk) {
    int stored = 0;
    while (SymPoolAlloc(30'000, nullptr) != 0) ++stored;
    // The limit of 4 chunks allows 4 x 10 blocks. Two entries of 30,000 bytes do not share a
    // block, so each stored one stands for a block.
    EXPECT_EQ(SymPoolBlockCount(), 40);
    EXPECT_EQ(stored, 39);  // block 0 starts with the two reservations of the reset
    // One-byte entries use up the space left in the last block; otherwise the short text below
    // could still fit.
    while (SymPoolAlloc(1, nullptr) != 0) {}
    EXPECT_EQ(Store("late"), 0u);
    SymResetDatabase();
    EXPECT_NE(Store("again"), 0u);
}

TEST_F(StringPoolTest, CopyIsBoundedByTheBuffer) {
    const std::uint32_t handle = Store("0123456789");
    std::uint8_t buffer[4] = {};
    // The copy fills the whole buffer and adds no terminating zero.
    EXPECT_EQ(SymPoolCopy(handle, buffer), 4);
    EXPECT_EQ(std::string(buffer, buffer + 4), "0123");
    EXPECT_EQ(SymPoolCopy(0x00FF0000, buffer), 0);  // no such block
    EXPECT_EQ(SymPoolPointer(0x00FF0000), nullptr);
}

// Blocks taken in from outside keep their numbers; entries in them may claim
// any length, and a copy still stops at the block's end.
TEST_F(StringPoolTest, PlacedBlocksKeepTheirNumbersAndCopiesStayInside) {
    SymPageRef page = SymAllocZeroPage();
    page[0x7FF0] = 0x85;  // a two-byte prefix claiming 0x500 bytes
    page[0x7FF1] = 0x00;
    std::memcpy(page + 0x7FF2, "ABCDEFGHIJKLM", 13);
    page[0x7FFF] = 0x81;  // a two-byte prefix whose second byte lies beyond the block
    const SymPageRef pages[] = {page};
    EXPECT_FALSE(SymPoolPlaceBlocks(0, pages, 0x100));   // block 0 is open
    EXPECT_FALSE(SymPoolPlaceBlocks(40, pages, 0x100));  // beyond 10·L
    // Blocks 1 and 2 were never opened, yet the count becomes 4: it is the highest block number
    // plus one.
    ASSERT_TRUE(SymPoolPlaceBlocks(3, pages, kSymPageBytes));
    EXPECT_EQ(SymPoolBlockCount(), 4);
    EXPECT_EQ(SymPoolFill(), kSymPageBytes);
    // The entry claims 1,280 bytes, but its text starts at 0x7FF2 and the block ends at 0x7FFF, so
    // 14 bytes are copied, the last being the 0x81 set above.
    EXPECT_EQ(Read(0x00037FF0), "ABCDEFGHIJKLM\x81");  // up to the block's last byte
    EXPECT_EQ(Read(0x00037FFF), "");
    // The placed block is full: the next entry opens block 4.
    EXPECT_EQ(Block(Store("next")), 4);
    EXPECT_FALSE(SymPoolPlaceBlocks(4, pages, 0));
}

}  // namespace
