/*
 * Exercises the host's reads and writes of board memory: the map check, partial accesses at an
 * area's end, verified writes, blocks and the read cache. The Tgt functions are the side under
 * test, while Bus() reaches the simulated memory directly and shows what really arrived there.
 * g_mapError and g_engineError stay set once raised, so tests clear them before a step whose
 * outcome they check.
 */
#include "engine/error_words.h"
#include "execution/target_memory.h"

#include <array>
#include <numeric>
#include <vector>

#include "engine/run_state.h"
#include "support/board_fixture.h"
#include "engine/coroutine.h"
#include "engine/messages.h"

namespace {

constexpr uint32_t kRam = 0x03E00000;

class TargetMemoryTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        g_mapError = 0;
        std::array<uint8_t, 64> bytes;
        // A byte's value equals its offset from kRam, 00 to 3F, so a wrong address shows up as a
        // wrong value.
        std::iota(bytes.begin(), bytes.end(), uint8_t{0});
        Bus().Load(kRam, bytes);
    }
};

TEST_F(TargetMemoryTest, AccessesOfEveryWidthAndAlignment) {
    // Byte-wise the RAM holds 00 01 02 ... from kRam.
    for (uint32_t offset = 0; offset < 4; ++offset) {
        SCOPED_TRACE(offset);
        const uint32_t b = offset;
        EXPECT_EQ(TgtReadByte(kRam + offset), b);
        EXPECT_EQ(TgtReadHalf(kRam + offset), (b + 1) << 8 | b);
        // The low byte comes first: at offset 1 the half is 0x0201 and the word 0x04030201, with
        // no rounding down to an aligned address.
        EXPECT_EQ(TgtReadWord(kRam + offset), (b + 3) << 24 | (b + 2) << 16 | (b + 1) << 8 | b);
    }
    TgtWriteHalf(kRam + 0x21, 0xBEEF);
    // The word covers 0x27 to 0x2A as 11 22 33 44. Its neighbours 0x26 and 0x2B must keep their
    // old values, which the array below checks.
    TgtWriteWord(kRam + 0x27, 0x44332211);
    TgtWriteByte(kRam + 0x30, 0x99);
    const std::array<uint8_t, 16> expected{0x20, 0xEF, 0xBE, 0x23, 0x24, 0x25, 0x26, 0x11,
                                           0x22, 0x33, 0x44, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F};
    for (uint32_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Bus().Peek(kRam + 0x20 + i), expected[i]) << i;
    EXPECT_EQ(Bus().Peek(kRam + 0x30), 0x99);
    EXPECT_EQ(TgtReadWord(kRam + 0x21), 0x2423BEEFu);
    EXPECT_EQ(g_engineError, 0);
}

TEST_F(TargetMemoryTest, OutsideTheMapNothingReachesTheBoard) {
    struct Case {
        uint32_t address;
        bool mapped;
    };
    for (const Case c :
         {Case{0x0001FFFF, true}, Case{0x00020000, false}, Case{0x03E7FFFF, true}, Case{0x03E80000, false},
          Case{0x03FFBFFF, false}, Case{0x03FFF000, true}, Case{0x04000000, false}}) {
        SCOPED_TRACE(c.address);
        g_mapError = 0;
        EXPECT_EQ(TgtIsMapped(c.address) != 0, c.mapped);
        EXPECT_EQ(g_mapError, c.mapped ? 0 : kMapErrorUnmapped);
    }
    g_mapError = 0;
    EXPECT_EQ(TgtReadByte(0x03E80000), 0xFF);
    EXPECT_EQ(TgtReadHalf(0x03E80000), 0xFFFF);
    EXPECT_EQ(TgtReadWord(0x00020000), 0xFFFFFFFFu);
    EXPECT_EQ(g_mapError, kMapErrorUnmapped);
    // kRam lies in the second pair, index 1, hence 3. A result of 1 means either the first pair or
    // an empty map.
    EXPECT_EQ(TgtIsMapped(kRam + 4), 3);  // 1 + twice the pair's index
}

TEST_F(TargetMemoryTest, AnAccessOverAnAreasEndTakesOnlyItsMappedBytes) {
    // The map ends where the board's RAM goes on, so a byte that reached the
    // board past the end would show on the bus.
    g_targetConfig = TargetConfig{};
    g_targetConfig.map = {kRam, kRam + 0x1F};
    g_targetConfig.mapWords = 2;
    const uint32_t end = kRam + 0x1F;
    struct Case {
        uint32_t address;
        int width;
        uint32_t read;  // what the read gives: the mapped bytes, 0xFF beyond
    };
    // With end - 1 and four bytes, 1E and 1F are mapped and the two bytes beyond read as FF,
    // giving 0xFFFF1F1E.
    for (const Case c : {Case{end, 2, 0xFF1F}, Case{end - 1, 4, 0xFFFF1F1E}, Case{end - 2, 4, 0xFF1F1E1D}}) {
        SCOPED_TRACE(c.address);
        // The reload at the end of the previous round goes through the bus, past the read cache,
        // so without this the read could still return old bytes.
        TgtDropReadCache();
        g_mapError = 0;
        EXPECT_EQ(c.width == 2 ? TgtReadHalf(c.address) : TgtReadWord(c.address), c.read);
        EXPECT_EQ(g_mapError, kMapErrorUnmapped);
        Engine([&] {
            EXPECT_FALSE(c.width == 2 ? TgtWriteHalfVerify(c.address, 0xA5A5)
                                      : TgtWriteWordVerify(c.address, 0xA5A5A5A5));
        });
        // The write reports failure yet has stored its mapped part; a false result does not mean
        // that memory is unchanged.
        for (uint32_t a = c.address; a <= end; ++a) EXPECT_EQ(Bus().Peek(a), 0xA5) << a;
        for (uint32_t a = end + 1; a < end + 4; ++a) EXPECT_EQ(Bus().Peek(a), a - kRam) << a;
        std::vector<uint8_t> bytes(64);
        std::iota(bytes.begin(), bytes.end(), uint8_t{0});
        Bus().Load(kRam, bytes);
        g_engineError = 0;
        Output();
    }
}

TEST_F(TargetMemoryTest, MappedLengthStopsAtTheEndOfThePair) {
    EXPECT_EQ(TgtMappedLength(kRam, 0x100, false), 0x100u);
    // From 03E7FFF0 to the pair's last byte 03E7FFFF there are 0x10 bytes. The third argument
    // decides whether the shortening raises g_mapError.
    EXPECT_EQ(TgtMappedLength(0x03E7FFF0, 0x100, false), 0x10u);
    EXPECT_EQ(g_mapError, 0);
    EXPECT_EQ(TgtMappedLength(0x03E7FFF0, 0x100, true), 0x10u);
    EXPECT_EQ(g_mapError, kMapErrorUnmapped);
    EXPECT_EQ(TgtMappedLength(0x03E80000, 4, false), 0u);
}

TEST_F(TargetMemoryTest, AnEmptyMapMapsEverything) {
    g_targetConfig = TargetConfig{};
    EXPECT_EQ(TgtIsMapped(0x20000), 1);
    EXPECT_EQ(TgtIsMapped(0xFFFFFFFF), 1);
    EXPECT_EQ(g_mapError, 0);
}

TEST_F(TargetMemoryTest, VerifiedWrites) {
    EXPECT_TRUE(TgtWriteWordVerify(kRam + 0x41, 0xCAFEF00D));
    EXPECT_TRUE(TgtWriteHalfVerify(kRam + 0x45, 0x1234));
    EXPECT_TRUE(TgtWriteByteVerify(kRam + 0x47, 0x56));
    // The three writes touch each other: the first leaves CA at 0x44, the second 34 12 at 0x45,
    // the third 56 at 0x47. Read low byte first, that is 0x561234CA.
    EXPECT_EQ(TgtReadWord(kRam + 0x44), 0x561234CAu);
    EXPECT_EQ(g_engineError, 0);
    EXPECT_EQ(Output(), "");
    // The ROM does not take the value: message 8.
    Engine([] { EXPECT_FALSE(TgtWriteWordVerify(0x100, ~TgtReadWord(0x100))); });
    // The word written was the complement of the ROM's own, so it differs in every bit and the
    // comparison cannot succeed by chance.
    EXPECT_EQ(g_engineError, 1);
    EXPECT_EQ(Output(), "\n Ｖｅｒｉｆｙエラー");
    g_engineError = 0;
    // Nor does an address outside the map.
    EXPECT_FALSE(TgtWriteByteVerify(0x03E80000, 0x12));
    EXPECT_EQ(g_engineError, 1);
}

TEST_F(TargetMemoryTest, ReadsComeFromTheLinkCacheUntilACommandEnds) {
    EXPECT_EQ(TgtReadByte(kRam + 5), 5);
    Bus().Write8(kRam + 5, 0x77);  // behind the host's back, as a peripheral would
    // Still 5, because the first read put the byte in the cache and the bus write does not touch
    // the cache. Once the command below has ended, the board is read afresh.
    EXPECT_EQ(TgtReadByte(kRam + 5), 5);
    Line("MAP");
    EXPECT_EQ(TgtReadByte(kRam + 5), 0x77);
}

TEST_F(TargetMemoryTest, Blocks) {
    std::array<uint8_t, 300> out;
    std::iota(out.begin(), out.end(), uint8_t{0x80});
    // The odd start and a length above 256 test an unaligned transfer whose size does not fit in
    // one byte. The pattern wraps from FF to 00 on the way.
    TgtWriteBlock(out.data(), kRam + 0x101, static_cast<uint16_t>(out.size()));
    std::array<uint8_t, 300> in{};
    TgtReadBlock(in.data(), kRam + 0x101, static_cast<uint16_t>(in.size()));
    EXPECT_EQ(in, out);
    EXPECT_EQ(g_engineError, 0);
}

TEST_F(TargetMemoryTest, TheWindowSideSeesNoDataWhileTheProgramRuns) {
    g_targetRunState = 1;
    // Starts as zeros while the RAM holds 00 to 07, so eight FF bytes can come neither from the
    // board nor from an untouched buffer.
    std::array<uint8_t, 8> in{};
    TgtReadBlock(in.data(), kRam, static_cast<uint16_t>(in.size()));
    g_targetRunState = 0;
    EXPECT_EQ(in, (std::array<uint8_t, 8>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

}  // namespace
