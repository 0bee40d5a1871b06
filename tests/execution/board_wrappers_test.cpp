/*
 * Tests the engine's calls to the board against a simulated one: filling memory, reading and
 * writing ports, and reporting link errors. Fills are requested through a FillRequest and checked
 * on the simulated bus or by target reads, including the bytes just outside the range. Errors
 * arrive in globals, namely a code, a text and a status message, and the tests tell by these
 * whether a failure aborts or is merely shown.
 */
#include "engine/error_words.h"
#include "execution/board_wrappers.h"
#include "execution/target_init.h"

#include <array>
#include <vector>

#include "support/board_fixture.h"
#include "engine/messages.h"
#include "execution/io_ports.h"
#include "platform/driver_errors.h"
#include "sim/memory_map.h"
#include "target/link_errors.h"
#include "execution/target_memory.h"

namespace {

constexpr uint32_t kRam = 0x03E00000;

using BoardWrappersTest = BoardFixture;

TEST_F(BoardWrappersTest, AFillWithOneItemCoversTheWholeLength) {
    FillRequest fill;
    fill.start = kRam + 0x1000;
    fill.length = 0x18000;  // more than one piece
    // The item size is left at its default, which fills bytes: the odd last address, 0x1000 +
    // 0x18000 - 1 = 0x18FFF, holds 0xAB too.
    fill.itemCount = 1;
    fill.items[0] = 0xAB;
    EXPECT_EQ(BrdFillMemory(fill), 0);
    EXPECT_EQ(Bus().Peek(kRam + 0xFFF), 0x00);
    EXPECT_EQ(Bus().Peek(kRam + 0x1000), 0xAB);
    EXPECT_EQ(Bus().Peek(kRam + 0x11000), 0xAB);
    EXPECT_EQ(Bus().Peek(kRam + 0x18FFF), 0xAB);
    EXPECT_EQ(Bus().Peek(kRam + 0x19000), 0x00);
}

TEST_F(BoardWrappersTest, AFillWithSeveralItemsRepeatsThePatternFromTheStart) {
    FillRequest fill;
    fill.start = kRam + 0x100;
    fill.length = 16;
    fill.itemCount = 3;
    fill.items = {0x1111, 0x2222, 0x3333};
    fill.itemSize = 1;  // halfwords
    EXPECT_EQ(BrdFillMemory(fill), 0);
    // The length counts bytes: 16 make 8 halfwords, so the third round of the pattern stops after
    // 0x2222. The ninth value is memory the fill must leave alone.
    const std::array<uint16_t, 9> expected{0x1111, 0x2222, 0x3333, 0x1111, 0x2222, 0x3333, 0x1111, 0x2222, 0};
    for (uint32_t i = 0; i < expected.size(); ++i) EXPECT_EQ(TgtReadHalf(kRam + 0x100 + 2 * i), expected[i]) << i;
}

TEST_F(BoardWrappersTest, AFillOfHalfwordsOrWordsWritesExactlyItsBytes) {
    // The board fills whole aligned units; a range that starts or ends
    // between them got the byte before its start overwritten, or its last
    // bytes left out.
    struct Case {
        uint32_t offset, length, item;
        uint16_t itemSize;
    };
    // The cases cover odd starts, an odd end after an aligned start (0x60 + 7), a range shorter
    // than one item (2 bytes of a word) and a long range of more than 0x10000 bytes.
    for (const Case c : {Case{0x31, 15, 0xABCD, 1}, Case{0x11, 14, 0x11223344, 2}, Case{0x60, 7, 0x1234, 1},
                         Case{0x43, 2, 0x55667788, 2}, Case{0x52, 0x10007, 0xA1B2C3D4, 2}}) {
        SCOPED_TRACE(c.offset);
        const uint32_t start = kRam + c.offset;
        // Four marker bytes on each side, hence length + 8, show any write outside the range.
        Bus().Load(start - 4, std::vector<uint8_t>(c.length + 8, 0xEE));
        FillRequest fill;
        fill.start = start;
        fill.length = c.length;
        fill.itemCount = 1;
        fill.items[0] = c.item;
        fill.itemSize = c.itemSize;
        EXPECT_EQ(BrdFillMemory(fill), 0);
        const uint32_t width = c.itemSize == 1 ? 2 : 4;
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(Bus().Peek(start - 4 + i), 0xEE) << "before " << i;
            EXPECT_EQ(Bus().Peek(start + c.length + i), 0xEE) << "after " << i;
        }
        for (uint32_t i = 0; i < c.length; ++i) {
            // The item's low byte comes first, and its phase counts from the start of the range,
            // not from an aligned address: 0xABCD from 0x31 puts CD at 0x31 and AB at 0x32.
            ASSERT_EQ(Bus().Peek(start + i), static_cast<uint8_t>(c.item >> (8 * (i % width)))) << i;
        }
    }
}

TEST_F(BoardWrappersTest, PortsAreReadAtEveryAccess) {
    PortWrite32(v850sim::kIoBase + 0x10, 0x12345678);
    // Little-endian: the byte at +0x10 is the lowest, so 0x12345678 becomes 0x1234569A and the
    // halfword at +0x12 stays 0x1234.
    PortWrite8(v850sim::kIoBase + 0x10, 0x9A);
    EXPECT_EQ(PortRead32(v850sim::kIoBase + 0x10), 0x1234569Au);
    EXPECT_EQ(PortRead16(v850sim::kIoBase + 0x12), 0x1234);
    std::array<uint8_t, 8> eight{};
    PortRead64(v850sim::kIoBase + 0x10, eight.data());
    EXPECT_EQ(eight[0], 0x9A);
    // A live register answers anew every time: nothing is cached.
    const uint32_t first = PortRead32(v850sim::kIoFreeRunCounter);
    EXPECT_NE(PortRead32(v850sim::kIoFreeRunCounter), first);
    EXPECT_EQ(g_engineError, 0);
}

TEST_F(BoardWrappersTest, ABoardErrorBecomesTheBoardTextAndAStatusMessage) {
    g_statusMessageCode = 0;
    EXPECT_EQ(BrdReportError(0), 0);
    EXPECT_EQ(g_engineError, 0);
    EXPECT_EQ(BrdReportError(kLinkCpuHung), kLinkCpuHung);
    EXPECT_EQ(g_engineError, kLinkCpuHung);
    // The board text is kept in code page 932 and converted to UTF-8 for the comparison.
    EXPECT_EQ(Cp932ToUtf8(g_boardText.data()), "CPUがハングアップしました");
    EXPECT_EQ(g_statusMessageCode, 0x1000);
    // Cleared first, so that a code stored by BrdNoteError would be noticed.
    g_engineError = 0;
    BrdNoteError(kDrvCommunicationError);
    EXPECT_EQ(g_engineError, 0);  // a single access shows its text but does not abort
    EXPECT_EQ(Cp932ToUtf8(g_boardText.data()), "通信異常が発生しました");
}

TEST_F(BoardWrappersTest, ALostConnectionLastsUntilTheBoardIsInitialised) {
    EXPECT_FALSE(BrdConnectionLost());
    // The connection counts as lost by the link's last error alone, so setting that field is
    // enough to simulate the failure.
    g_link.lastError = kLinkSequenceFailed;
    EXPECT_TRUE(BrdConnectionLost());
    EXPECT_EQ(TgtReadWord(kRam), 0u);  // the link answers nothing while it keeps the error
    BrdInit(1);
    EXPECT_FALSE(BrdConnectionLost());
}

}  // namespace
