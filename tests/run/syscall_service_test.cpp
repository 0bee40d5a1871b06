#include "execution/syscall_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "execution/syscall_files.h"
#include "support/run_fixture.h"
#include "execution/target_memory.h"

namespace {

constexpr uint32_t kHook = 0x03E0003C;  // tavik_syscall in sysio-O0
constexpr uint32_t kExitLoop = 0x03E00038;
constexpr uint32_t kResult = 0x03E05780;
constexpr uint32_t kBlock = kRam + 0x40000;  // a parameter block of the tests
constexpr uint32_t kName = kRam + 0x40100;
constexpr uint32_t kBuffer = kRam + 0x41000;

class SyscallTest : public RunFixture {
protected:
    void TearDown() override {
        SyscCloseAll();
        RunFixture::TearDown();
    }
    void LoadSysio() {
        std::ifstream in(std::string(VELDRAN_TEST_DATA) + "/run/sysio-O0.bin", std::ios::binary);
        const std::vector<uint8_t> image{std::istreambuf_iterator<char>(in), {}};
        ASSERT_EQ(image.size(), 2329u);
        Bus().Load(kRam, image);
    }
    void PokeText(uint32_t address, const std::string& text) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        bytes.push_back(0);
        Bus().Load(address, bytes);
    }
    void PokeBlock(uint32_t w0, uint32_t w1, uint32_t w2) {
        const std::array<uint32_t, 3> words{w0, w1, w2};
        Bus().Load(kBlock, std::span(reinterpret_cast<const uint8_t*>(words.data()), sizeof words));
    }
    int32_t Call(uint8_t code, uint32_t w0, uint32_t w1, uint32_t w2) {
        PokeBlock(w0, w1, w2);
        TgtDropReadCache();  // the block changed behind the link's back
        int32_t result = 0;
        Engine([&] { result = SyscHostFileCall(code, kBlock); });
        return result;
    }
    int32_t Open(const std::string& name, uint32_t flags) {
        PokeText(kName, name);
        return Call(kSyscOpen, kName, flags, 0);
    }
    uint32_t Word(uint32_t address) { return Bus().Read32(address); }
};

TEST_F(SyscallTest, SysioIsServedFromStartToEnd) {
    LoadSysio();
    ASSERT_TRUE(Line("SYSC 3e0003c")) << Output();
    ASSERT_TRUE(Line("SYSC"));
    EXPECT_EQ(Output(), "\nSYSTEM CALL = ON Entry Point=03E0003C");
    ASSERT_TRUE(Line("G 3e00038")) << Output();
    EXPECT_EQ(Pc(), kExitLoop);
    EXPECT_EQ(Word(kResult), 0xFFFu);
    // Each CR of a string is followed by a line feed; single characters go as they are.
    EXPECT_EQ(Output(), "\nsysio: start\r\n\n[#]\r\nsysio: all services answered\r\n\n\n03E00038 \tBR\t3E00038");
    std::ifstream out("out.txt", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(out), {}};
    ASSERT_EQ(bytes.size(), 10100u);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        ASSERT_EQ(bytes[i], static_cast<uint8_t>((i % 10000) * 7 + 3)) << i;
    }
    EXPECT_EQ(SyscOpenFileCount(), 0);
}

TEST_F(SyscallTest, FileCallsThroughParameterBlocks) {
    WriteFile("six.bin", std::string(6000, 'x'));
    const int32_t h = Open("six.bin", 0);
    ASSERT_GE(h, 0);
    EXPECT_EQ(Call(kSyscRead, h, kBuffer, 10000), 6000);
    EXPECT_EQ(Bus().Read8(kBuffer), 'x');
    EXPECT_EQ(Bus().Read8(kBuffer + 5999), 'x');
    EXPECT_EQ(Call(kSyscSeek, h, 10, 0), 10);
    // Forged handles: another slot, a host descriptor's value, a wild number.
    for (uint32_t forged : {uint32_t(h) + 1, 3u, 16u, 0x80000000u}) {
        SCOPED_TRACE(forged);
        EXPECT_EQ(Call(kSyscRead, forged, kBuffer, 10), -1);
        EXPECT_EQ(Call(kSyscWrite, forged, kBuffer, 10), -1);
        EXPECT_EQ(Call(kSyscClose, forged, 0, 0), 0);
    }
    for (int i = 1; i < kSyscFileSlots; ++i) ASSERT_GE(Open("six.bin", 0), 0);
    EXPECT_EQ(Open("six.bin", 0), -1);  // the 17th
    EXPECT_EQ(SyscOpenFileCount(), kSyscFileSlots);
    EXPECT_EQ(Call(kSyscClose, 0xFFFFFFFF, 0, 0), 0);
    EXPECT_EQ(SyscOpenFileCount(), 0);
    // Create and write; a name with '\' separators; a name without its NUL.
    std::filesystem::create_directory("dir");
    PokeText(kName, "dir\\w.bin");
    const int32_t w = Call(kSyscCreate, kName, 0, 0);
    ASSERT_GE(w, 0);
    PokeText(kBuffer, "hello");
    EXPECT_EQ(Call(kSyscWrite, w, kBuffer, 5), 5);
    EXPECT_EQ(Call(kSyscClose, w, 0, 0), 1);
    std::ifstream written("dir/w.bin");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "hello");
    Bus().Load(kName, std::vector<uint8_t>(kSyscStringMax + 1, 'a'));
    Bus().Load(kName + kSyscStringMax + 1, std::vector<uint8_t>{0});
    EXPECT_EQ(Call(kSyscCreate, kName, 0, 0), -1);
    EXPECT_EQ(SyscOpenFileCount(), 0);
}

TEST_F(SyscallTest, ConsoleOutputCannotDriveTheTerminal) {
    Engine([] {
        for (uint8_t c :
             {uint8_t('a'), uint8_t(0x1B), uint8_t('['), uint8_t('\t'), uint8_t(0x07), uint8_t(0x7F), uint8_t('\n')}) {
            SyscPutTargetChar(c);
        }
    });
    EXPECT_EQ(Output(), "a^[[\t^G^?\n");
}

// Each row: the string at r2, what the console shows of it.
TEST_F(SyscallTest, PutsPrintsTheWholeStringAndEndsEveryCarriageReturnWithALineFeed) {
    const std::string longer(10000, 'x');  // longer than a file name may be
    const std::pair<std::string, std::string> cases[] = {{"ab\r", "ab\r\n"}, {longer, longer}};
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(text.substr(0, 8));
        // At the hook: r1 = 0xFE02, r2 = the string; the program then runs on.
        Poke16(kRam + 0x100, {kNop, kJmpLp});
        PokeText(kName, text);
        ASSERT_TRUE(Line("SYSC 3e00100"));
        PokeJarl(kRam + 0xF0, kRam + 0x100);
        Pc() = kRam + 0xF0;
        Reg(1) = 0xFE02;
        Reg(2) = kName;
        ASSERT_TRUE(Line("T")) << Output();  // a step onto the entry is served but not resumed
        EXPECT_EQ(Output(), shown + "\n03E00100 \tNOP");
    }
}

// ESC asked for the stop, but the program made its next system call before
// the break reached the board: it stands at the entry with the call made.
// The call is served (a resume from the entry would skip it) and the stop is
// the forced break that was asked for; the program stays.
TEST_F(SyscallTest, AStopAskedForThatMeetsASystemCallServesItAndStops) {
    Poke16(kRam + 0x100, {kNop, kJmpLp});
    ASSERT_TRUE(Line("SYSC 3e00100"));
    Pc() = kRam + 0x100;
    Reg(1) = 0xFE00;  // put a character
    Reg(2) = 'Z';
    Engine([] {
        g_boardRunState = kBoardStopRequested;
        EXPECT_EQ(RunRequestStop(), 0);  // stopped at once
        RunShowStopReason(true);
    });
    EXPECT_EQ(Output(), "Z");
    EXPECT_EQ(Status(), "強制ブレーク");
    EXPECT_EQ(Pc(), kRam + 0x100u);
    EXPECT_EQ(g_boardRunState, kBoardIdle);
}

TEST_F(SyscallTest, EntryCommandAndAUserBreakPointAtTheEntry) {
    LoadSysio();
    EXPECT_FALSE(Line("SYSC 3e00000"));  // the halfword there is no NOP
    EXPECT_EQ(Output(), "\n アドレス指定が誤りです");
    EXPECT_EQ(g_syscEntry, 0u);
    ASSERT_TRUE(Line("SYSC 3e0003c"));
    EXPECT_FALSE(Line("SYSC 3e00000"));
    Output();
    EXPECT_EQ(g_syscEntry, kHook);
    // With a user break point at the entry every call is a visible stop,
    // served already.
    ASSERT_TRUE(Line("BP 3e0003c"));
    ASSERT_TRUE(Line("G ,/W")) << Output();
    EXPECT_EQ(Pc(), kHook);
    EXPECT_EQ(Reg(1), 0xFE02u);
    EXPECT_EQ(Output(), "\nsysio: start\r\n\n\n03E0003C \tNOP");
    EXPECT_EQ(Status(), "ﾌﾞﾚｰｸ No.= 1");
    ASSERT_TRUE(Line("SYSC OFF"));
    EXPECT_EQ(BoardBreaksAt(kHook), 1);  // the user's break point stays on the board
    ASSERT_TRUE(Line("SYSC"));
    EXPECT_EQ(Output(), "\nSYSTEM CALL = OFF");
}

}  // namespace
