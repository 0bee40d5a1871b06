#include "symbols/symbol_database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/string_pool.h"
#include "store/symbol_handle.h"

namespace {

// A module that keeps one text in the pool across a reset, the way the break
// points keep their saved list and the watches their expressions.
struct KeptText {
    std::uint32_t handle = 0;
    std::string aside;
};
KeptText g_kept;
std::vector<std::string> g_order;

void SetAsideKept() {
    std::vector<std::uint8_t> buffer(kSymPoolEntryMax);
    g_kept.aside.assign(buffer.begin(), buffer.begin() + SymPoolCopy(g_kept.handle, buffer));
    g_order.push_back("aside");
}
void TakeBackKept() {
    g_kept.handle = SymStoreText(static_cast<std::uint32_t>(g_kept.aside.size()),
                                 reinterpret_cast<const std::uint8_t*>(g_kept.aside.data()));
    g_order.push_back("back");
}
void SetAsideSecond() { g_order.push_back("aside2"); }
void TakeBackSecond() { g_order.push_back("back2"); }

TEST(SymbolDatabase, ResetKeepingHistoryKeepsWhatItsKeepersHold) {
    SymInitDatabase(4);
    ASSERT_TRUE(SymAddResetKeeper({SetAsideKept, TakeBackKept}));
    ASSERT_TRUE(SymAddResetKeeper({SetAsideSecond, TakeBackSecond}));

    // Fill the pool so that the kept text lies far from where a fresh pool starts.
    for (int i = 0; i < 3; ++i) SymPoolAlloc(30'000, nullptr);
    const std::string text = "E 00001000,1,PRINTF \"hit\"\r\n";
    g_kept.handle =
        SymStoreText(static_cast<std::uint32_t>(text.size()), reinterpret_cast<const std::uint8_t*>(text.data()));
    const SymbolHandle name = SymMakeName("main_function");
    g_symBounds.underscoreNames = true;
    g_symBounds.highestPublic = 0x2000;
    g_symBounds.ldCodeStart = 0x1000;

    SymResetKeepHistory();

    EXPECT_EQ(g_order, (std::vector<std::string>{"aside", "aside2", "back2", "back"}));
    std::vector<std::uint8_t> buffer(256);
    const std::uint16_t n = SymPoolCopy(g_kept.handle, buffer);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + n), text);
    EXPECT_NE(SymPoolPointer(SymHistoryRing()), nullptr);
    EXPECT_EQ(SymPoolBlockCount(), 1);
    EXPECT_EQ(SymPoolPointer(name), nullptr);  // its block went with the reset
    EXPECT_FALSE(g_symBounds.underscoreNames);
    EXPECT_EQ(g_symBounds.highestPublic, 0u);
    EXPECT_EQ(g_symBounds.lowestPublic, 0xFFFFFFFFu);
    EXPECT_EQ(g_symBounds.ldCodeStart, 0u);
}

}  // namespace
