#include "execution/frame_base.h"

#include <gtest/gtest.h>

#include <map>

namespace {

std::map<uint32_t, uint16_t> g_code;

uint16_t ReadHalf(uint32_t address) {
    const auto it = g_code.find(address);
    return it != g_code.end() ? it->second : 0xFFFF;
}

void Place(uint32_t at, std::initializer_list<uint16_t> halves) {
    g_code.clear();
    for (const uint16_t h : halves) {
        g_code[at] = h;
        at += 2;
    }
}

// level7 of the calls program at -O0: add -4, sp; st.w r29, 0[sp]; add -16, sp;
// mov sp, r29; st.w r6, 8[r29]; then its body.
TEST(FrameBase, FollowsTheProloguesThatTheCompilerWrites) {
    Place(0x100, {0x1A5C, 0xEF63, 0x0001, 0x1A50, 0xE803, 0x377D, 0x0009, 0x0000});
    EXPECT_EQ(StkEntryStackPointer(0x100, 0x100, 0x1000, ReadHalf), 0x1000u);  // at the entry
    EXPECT_EQ(StkEntryStackPointer(0x100, 0x102, 0x1000 - 4, ReadHalf), 0x1000u);
    EXPECT_EQ(StkEntryStackPointer(0x100, 0x10E, 0x1000 - 20, ReadHalf), 0x1000u);  // in the body
    // addi -176, sp, sp and prepare {r20 - r29, r31}, 2.
    Place(0x200, {0x1E03, 0xFF50, 0x0780 | (2 << 1), 0xFFE1, 0x0000});
    EXPECT_EQ(StkEntryStackPointer(0x200, 0x208, 0x2000, ReadHalf), 0x2000u + 176 + 4 * 11 + 8);
}

}  // namespace
