/*
 * Turns names into 32-bit handles and back. A short name is packed into the handle itself, first
 * character in the highest byte; other names are stored in the string pool and get its handle.
 * Packed values lie at or above kSymPackedNameFloor and pool handles below it, which is how the
 * two kinds are told apart.
 */
#include "store/symbol_handle.h"

#include <gtest/gtest.h>

#include <string>

#include "store/string_pool.h"
#include "symbols/symbol_database.h"

namespace {

class SymbolHandleTest : public testing::Test {
protected:
    void SetUp() override { SymInitDatabase(4); }
    static std::string Text(SymbolHandle handle, std::uint16_t* length = nullptr) {
        char buffer[kSymNameBufferMin];
        const std::uint16_t n = SymNameText(handle, buffer);
        if (length != nullptr) *length = n;
        // The result is built up to the first zero byte, so this relies on SymNameText ending the
        // text.
        return buffer;
    }
};

TEST_F(SymbolHandleTest, PackingTable) {
    struct Case {
        const char* name;
        SymbolHandle packed;  // 0: the name goes into the pool
    };
    // A leading underscore becomes the top bit of the first byte, so "_abcd" still fits: 'a' is
    // 0x61 and turns into 0xE1. Characters from 0x80 up already have that bit and go to the pool.
    // "\x01" would pack to 0x01000000, which also reads as a handle in pool block 0x100.
    for (const Case c : {Case{"abcd", 0x61626364}, Case{"ab", 0x61620000}, Case{"a", 0x61000000}, Case{"_", 0x80000000},
                         Case{"_x", 0xF8000000}, Case{"_abcd", 0xE1626364}, Case{"R10", 0x52313000}, Case{"abcde", 0},
                         Case{"_abcde", 0}, Case{"", 0}, Case{"\x85x", 0}, Case{"_\x85", 0}, Case{"\x01", 0}}) {
        SCOPED_TRACE(c.name);
        const SymbolHandle handle = SymMakeName(c.name);
        if (c.packed != 0) {
            EXPECT_EQ(handle, c.packed);
        } else {
            EXPECT_NE(handle, 0u);
            EXPECT_LT(handle, kSymPackedNameFloor);
        }
        std::uint16_t length = 0;
        EXPECT_EQ(Text(handle, &length), c.name);
        // The reported length counts the terminating zero.
        EXPECT_EQ(length, std::string(c.name).size() + 1);
    }
}

TEST_F(SymbolHandleTest, EmptyNameIsOnePoolByte) {
    const SymbolHandle handle = SymMakeName("");
    std::uint16_t length = 0;
    SymPoolEntry(SymPoolPointer(handle), length);
    EXPECT_EQ(length, 1);
}

TEST_F(SymbolHandleTest, NameTextIsCutToTheBuffer) {
    const std::string longName(1000, 'n');
    const SymbolHandle handle = SymMakeName(longName);
    char buffer[kSymNameBufferMin];
    EXPECT_EQ(SymNameText(handle, buffer), kSymNameBufferMin);
    EXPECT_EQ(std::string(buffer), longName.substr(0, kSymNameBufferMin - 1));
    char tiny[3];
    // The restored underscore takes a place too: '_', 'a' and the terminating zero fill the three
    // bytes.
    EXPECT_EQ(SymNameText(0xE1626364, tiny), 3);
    EXPECT_EQ(std::string(tiny), "_a");
}

TEST_F(SymbolHandleTest, FullPoolGivesNoName) {
    while (SymPoolAlloc(1000, nullptr) != 0) {}
    while (SymPoolAlloc(1, nullptr) != 0) {}
    EXPECT_EQ(SymMakeName("longer_name"), 0u);
    // A packed name needs no pool space, so it still succeeds.
    EXPECT_EQ(SymMakeName("abc"), 0x61626300u);
    EXPECT_EQ(SymMakeName(std::string(40'000, 'x')), 0u);
}

}  // namespace
