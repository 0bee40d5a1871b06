// RD and WR on small hand-made images: the offset rule, the records WR
// writes, and every kind of bad input.
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "engine/command_cursor.h"
#include "engine/line_buffer.h"
#include "support/memory_fixture.h"
#include "engine/gui_request.h"
#include "engine/messages.h"
#include "engine/request.h"
#include "loader/gui_load.h"
#include "loader/image_common.h"
#include "loader/image_srec.h"
#include "symbols/symbol_database.h"

namespace {

// The messages are compared whole, so the leading newline and blank belong to them. This one ends
// a reading at the first record that is malformed, has a wrong sum or wraps past the top address.
constexpr const char* kBadRecord = "\n チェックサム エラー";
// Expected when the file runs out before an end record, even if every record in it was good, and
// for a file in which no record is found.
constexpr const char* kNoEnd = "\n ファイル フォーマットが不正です";
constexpr const char* kFormat = "\n コマンドのフォーマットが不正です";

// Builds one S-record line. The count byte covers the address, the data and the checksum, so it
// must stay within 255: with a 4-byte address at most 250 data bytes fit. The address goes out
// high byte first, cut to addressBytes. Record('7', 0, 4, {}) has count 05 and sum 05, whose
// complement FA gives "S70500000000FA".
std::string Record(char type, uint32_t address, int addressBytes, std::vector<uint8_t> data) {
    std::vector<uint8_t> b{static_cast<uint8_t>(addressBytes + data.size() + 1)};
    for (int i = addressBytes - 1; i >= 0; --i) b.push_back(static_cast<uint8_t>(address >> (8 * i)));
    b.insert(b.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (uint8_t x : b) sum += x;
    // The sum includes the count byte, and only its low eight bits survive the cast; adding all
    // bytes of a right record, checksum included, therefore gives FF in the low byte.
    b.push_back(static_cast<uint8_t>(~sum));
    std::string text = std::string("S") + type;
    char hex[3];
    for (uint8_t x : b) {
        std::snprintf(hex, sizeof hex, "%02X", x);
        text += hex;
    }
    return text + "\r\n";
}

// Binary mode keeps the CR LF pairs that the record tests compare. A file that can't be opened
// gives an empty string.
std::string Slurp(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ImageRecordTest : public MemoryFixture {
protected:
    // The output behind the "Read"/"Write" line, without the percentages.
    std::string Outcome(const std::string& line) {
        std::string out = Run(line.c_str());
        // A progress step is six characters: CR, a number three wide, a blank and '%'. With the
        // blank at `at`, the CR is at `at - 4`, and the size test keeps that index from wrapping
        // below zero. The loop ends at the first " %" of another shape, which then stays in the
        // result.
        for (std::size_t at; (at = out.find(" %")) != std::string::npos && at >= 4 && out[at - 4] == '\r';)
            out.erase(at - 4, 6);
        // The search starts at 1 to pass the newline in front of "Read" or "Write". If no second
        // newline follows, npos + 1 is 0 and nothing is erased. A refusal given before that line
        // comes back unchanged.
        if (out.rfind("\nRead ", 0) == 0 || out.rfind("\nWrite ", 0) == 0) out.erase(0, out.find('\n', 1) + 1);
        return out;
    }
};

TEST_F(ImageRecordTest, OffsetAppliesToEveryDataRecord) {
    WriteFile("PROG.S", Record('0', 0, 2, {'h', 'i'}) + Record('1', 0x100, 2, {1, 2, 3}) + Record('5', 2, 2, {}) +
                            Record('1', 0x200, 2, {4, 5}) + Record('9', 0, 2, {}));
    // The reported range runs from the lowest to the highest data byte, whatever gap lies between:
    // 3E00000 + 100 up to 3E00000 + 200 + 1. The S0 and S5 addresses take no part, or the start
    // would be 03e00000.
    EXPECT_EQ(Outcome("RD PROG.S,3E00000"), "\rComplete: 03e00100-03e00201");
    EXPECT_EQ(Get(kRamBase + 0x100, 3), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(Get(kRamBase + 0x200, 2), (std::vector<uint8_t>{4, 5}));
    // S2 and S3 with their end records; lower-case digits and an 's' are read too.
    WriteFile("two.mx", Record('2', 0xE00300, 3, {7}) + Record('8', 0, 3, {}));
    // An S2 address has only 24 bits, so the offset supplies the rest: E00300 + 3000000 = 3E00300.
    EXPECT_EQ(Outcome("RD two.mx,3000000"), "\rComplete: 03e00300-03e00300");
    WriteFile("three.s", "s30603e004000909\r\nS70500000000FA\r\n");
    EXPECT_EQ(Outcome("RD three.s"), "\rComplete: 03e00400-03e00400");
    EXPECT_EQ(Get(kRamBase + 0x400, 1)[0], 9);
}

TEST_F(ImageRecordTest, RecordsAreRecognisedWithoutTheirExtension) {
    std::string text;
    for (uint32_t i = 0; i < 4; ++i) text += Record('3', 0x3E00000 + 4 * i, 4, {1, 2, 3, 4});
    WriteFile("image.hex", text + Record('7', 0, 4, {}));
    // No address is given here, so the load can succeed only if the contents, not the .hex ending,
    // mark the file as records.
    EXPECT_EQ(Outcome("RD image.hex"), "\rComplete: 03e00000-03e0000f");
    WriteFile("raw.bin", std::string("\x11\x22\x33", 3));
    EXPECT_EQ(Run("RD raw.bin"), kFormat);  // a binary image needs its address
    EXPECT_EQ(Outcome("RD raw.bin,3E00010"), "\rComplete: 03e00010-03e00012");
    EXPECT_EQ(Get(kRamBase + 0x10, 3), (std::vector<uint8_t>{0x11, 0x22, 0x33}));
    EXPECT_EQ(Run("RD missing.s"), "\n 指定ファイルがありません");
    // The name is kept as typed.
    WriteFile("Mixed.S", Record('3', 0x3E00020, 4, {5}) + Record('7', 0, 4, {}));
    EXPECT_EQ(Outcome("RD Mixed.S"), "\rComplete: 03e00020-03e00020");
    EXPECT_EQ(Run("RD mixed.s"), "\n 指定ファイルがありません");
}

TEST_F(ImageRecordTest, BadRecordsStopTheReadingAndNothingBadIsWritten) {
    const std::string good = Record('3', 0x3E00000, 4, {0xAA});
    std::string badSum = Record('3', 0x3E00010, 4, {0xBB});
    // The text ends in two checksum digits, CR and LF, so size - 3 is the last checksum digit.
    // Flipping its low bit turns 4B into 4C: still a hex digit, so only the sum is wrong.
    badSum[badSum.size() - 3] ^= 1;
    const struct {
        std::string text;
        const char* outcome;
        const char* name = "bad.s";
        const char* line = "RD bad.s";
    } cases[] = {
        {"", kNoEnd},
        {"", kNoEnd, "empty.bin", "RD empty.bin,3E00010"},  // no range below its start
        {good + badSum + Record('7', 0, 4, {}), kBadRecord},
        {good, kNoEnd},
        {good + "S30603E0001001F\r\n" + Record('7', 0, 4, {}), kBadRecord},  // one digit too many
        {good + "S30603E00010BBF\r\n" + Record('7', 0, 4, {}), kBadRecord},  // one digit short
        {good + "S30303E0001001\r\n" + Record('7', 0, 4, {}), kBadRecord},   // count below the address
        {good + "S40603E00010BB47\r\n", kBadRecord},                         // S4 is not taken
        {good + "S3X603E00010BB47\r\n", kBadRecord},
        {good + "S30603E0G010BB47\r\n", kBadRecord},  // not a hex digit
        {good + "S1FF" + std::string(10000, '0') + "\r\n" + Record('7', 0, 4, {}), kBadRecord},
        {good + Record('3', 0xFFFFFFFF, 4, {1, 2}) + Record('7', 0, 4, {}), kBadRecord},  // wraps
        {std::string("\x7f"
                     "ELF\x01\x01\x01\0\0\0S\0\0\0\0\0",
                     16),
         kBadRecord},  // 16 bytes, all in the literal
        {std::string("\x01\x02\x03", 3), kNoEnd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        // Memory is cleared for each case, so that the AA of an earlier one can't pass for this
        // one's good record.
        Bus().ClearVolatile();
        WriteFile(c.name, c.text);
        EXPECT_EQ(Outcome(c.line), c.outcome);
        // The bad records with a readable address near the good one aim at offset 10, as does the
        // empty raw image, so a byte written in spite of the error would show here.
        EXPECT_EQ(Get(kRamBase + 0x10, 2), (std::vector<uint8_t>{0, 0}));
        // A good record before the error stays written.
        if (c.text.rfind(good, 0) == 0) {
            EXPECT_EQ(Get(kRamBase, 1)[0], 0xAA);
        }
    }
}

TEST_F(ImageRecordTest, WritesOutsideTheMapAreMapErrors) {
    // The second byte would fall on 3E80000, just past the map. The first byte still fits, yet it
    // must stay 0: the record is refused as a whole. The raw image below straddles the same edge,
    // four bytes on each side.
    WriteFile("high.s", Record('3', 0x3E7FFFF, 4, {1, 2}) + Record('7', 0, 4, {}));
    EXPECT_EQ(Outcome("RD high.s"), "\nバス／アドレス／マップエラー");
    EXPECT_EQ(Get(kRamBase + 0x7FFFF, 1)[0], 0);
    WriteFile("high.bin", std::string(8, '\x01'));
    EXPECT_EQ(Outcome("RD high.bin,3E7FFFC"), "\nバス／アドレス／マップエラー");
    EXPECT_EQ(Get(kRamBase + 0x7FFFC, 4), std::vector<uint8_t>(4, 0));
}

TEST_F(ImageRecordTest, WriteRecordsShortLastRecordAndTheOffset) {
    // 41 hex is 65 bytes: two full records of 32, and one byte over for the short record.
    PutCounting(kRamBase + 0x1000, 0x41);
    EXPECT_EQ(Outcome("WR PROG.S,3E01000,3E0103F"), "\rComplete: 03e01000-03e0103f");
    // Count 25 hex is 37: 4 address bytes, 32 data bytes and the checksum. No header record comes
    // before the first S3.
    std::string expected =
        "S3"
        "25"
        "03E01000"
        "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F"
        "F7\r\n";
    expected +=
        "S3"
        "25"
        "03E01020"
        "202122232425262728292A2B2C2D2E2F303132333435363738393A3B3C3D3E3F"
        "D7\r\n";
    const std::string text = Slurp("PROG.S");
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    EXPECT_EQ(text.substr(expected.size()), "S70500000000FA\r\n");
    // One byte more: a short record with that byte alone.
    EXPECT_EQ(Outcome("WR PROG.S,3E01000,3E01040"), "\rComplete: 03e01000-03e01040");
    EXPECT_EQ(Slurp("PROG.S").substr(expected.size()),
              "S30603E0104040"
              "86\r\nS70500000000FA\r\n");
    // The offset is subtracted on writing, 3E01000 - 3E01000 = 0, while the Complete line still
    // names the memory addresses.
    EXPECT_EQ(Outcome("WR PROG.S,3E01000,3E0101F,3E01000"), "\rComplete: 03e01000-03e0101f");
    EXPECT_EQ(Slurp("PROG.S").substr(0, 12), "S32500000000");
    // Whatever the name's case, S and MX choose records; others a raw image.
    EXPECT_EQ(Outcome("WR out.mX,3E01000,3E01001"), "\rComplete: 03e01000-03e01001");
    EXPECT_EQ(Slurp("out.mX").substr(0, 4), "S307");
    EXPECT_EQ(Outcome("WR out.img,3E01000,3E01001"), "\rComplete: 03e01000-03e01001");
    // The length is given because the text starts with a zero byte, which would otherwise end it
    // at once.
    EXPECT_EQ(Slurp("out.img"), std::string("\0\1", 2));
}

TEST_F(ImageRecordTest, WriteRefusals) {
    const struct {
        const char* line;
        const char* output;
    } cases[] = {
        {"WR PROG.S,3E01000,3E01000", "\n コマンドのフォーマットが不正です"},
        {"WR PROG.S,3E01000", "\n コマンドのフォーマットが不正です"},
        {"WR PROG.S", "\n コマンドのフォーマットが不正です"},
        {"WR PROG.S,3E01000,3E01010,0 x", "\n コマンドのフォーマットが不正です"},
        {"WR PROG.S,3E7F000,3E80010", "\nバス／アドレス／マップエラー"},
        {"WR no/such/dir/PROG.S,3E01000,3E01010", "\nWrite no/such/dir/PROG.S\n 指定ファイルがオープンできません"},
    };
    // Run is used instead of Outcome to show how far each command got: format and map errors come
    // before the "Write" line, and a file that can't be opened comes after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Run(c.line), c.output);
    }
    const std::string longName = "WR " + std::string(300, 'a') + ".s,3E01000,3E01010";
    EXPECT_EQ(Run(longName.c_str()), "\n コマンドのフォーマットが不正です");
}

TEST_F(ImageRecordTest, WriteRefusesASymbolicLinkAtTheName) {
    WriteFile("kept.txt", "kept");
    ASSERT_EQ(::symlink("kept.txt", "link.s"), 0);
    // The link's target exists and could be written, so the refusal is due to the link itself; the
    // next line checks that the target was left alone.
    EXPECT_EQ(Run("WR link.s,3E01000,3E01010"), "\nWrite link.s\n 指定ファイルがオープンできません");
    EXPECT_EQ(Slurp("kept.txt"), "kept");
}

TEST_F(ImageRecordTest, ReadFindsTheFileUnderTheHostNameOfItsKana) {
    // "ソア.bin" in code page 932: the first kana's second byte is '\'.
    WriteFile("\xE3\x82\xBD\xE3\x82\xA2.bin", std::string("\x11\x22\x33", 3));
    EXPECT_EQ(Outcome("RD \x83\x5C\x83\x41.bin,3E00600"), "\rComplete: 03e00600-03e00602");
    EXPECT_EQ(Get(kRamBase + 0x600, 3), (std::vector<uint8_t>{0x11, 0x22, 0x33}));
}

TEST_F(ImageRecordTest, WholeAddressSpaceProgressNeverDividesByZero) {
    // The total is 64 bits wide, since a full address space of 2^32 bytes would be 0 in 32 bits.
    // Fractions are cut off, as 300 / 7 gives 42, and an empty range counts as done.
    EXPECT_EQ(ImgPercent(0, 0x100000000ull), 0u);
    EXPECT_EQ(ImgPercent(0x80000000ull, 0x100000000ull), 50u);
    EXPECT_EQ(ImgPercent(3, 7), 42u);
    EXPECT_EQ(ImgPercent(0, 0), 100u);
    EXPECT_EQ(ImgPercent(199, 199), 100u);
}

// A file of 100 to 199 bytes has one byte a hundredth: the percentage came
// to 150 % at the end of one of 150 bytes.
TEST_F(ImageRecordTest, ReadProgressNeverPassesAHundred) {
    WriteFile("p.bin", std::string(150, '\x5A'));
    const std::string out = Run("RD p.bin,3E00600");
    EXPECT_NE(out.find("Complete: 03e00600-03e00695"), std::string::npos) << out;
    // Here `at` is the '%' itself, so the three-wide number starts at `at - 4` and the blank
    // before the sign is left out.
    for (std::size_t at = out.find('%'); at != std::string::npos; at = out.find('%', at + 1)) {
        ASSERT_GE(at, 4u) << out;
        EXPECT_LE(std::stoi(out.substr(at - 4, 3)), 100) << out;
    }
}

}  // namespace

namespace {

TEST_F(ImageRecordTest, EscStopsAWriteWithoutItsEndRecord) {
    link_.SetBaud(115200);  // the key poll sees the key once line time has passed
    g_engineKeyInput.ascii = 27;
    EXPECT_EQ(Outcome("WR big.s,3E00000,3E7FFFF"), "\rCancel" + std::string(25, ' '));
    const std::string text = Slurp("big.s");
    // Each data byte takes two hex digits, so a complete file would be longer than this even
    // without its headers and checksums.
    EXPECT_LT(text.size(), 0x80000u * 2);
    // 'S' is no hex digit and stands only at the start of a record, so a plain search can't hit
    // data.
    EXPECT_EQ(text.find("S7"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(ImageRecordTest, TheWindowSidesLoadRunsTheLoadCommand) {
    SymInitDatabase(4);
    LdInstallGuiLoad();
    const std::string elf = std::string(VELDRAN_TEST_DATA) + "/sim/build/demo-O2.elf";
    const std::string line = "L " + elf;
    // The window's request runs a command line of its own; this copy shows that the command buffer
    // is the same afterwards.
    const LineBuffer kept = g_commandBuffer;
    EXPECT_EQ(EngRunGuiRequest(line.c_str(), kGuiLoad), 0) << g_statusMessageCode << " " << Output();
    EXPECT_EQ(g_commandBuffer, kept);
    std::ifstream bin(std::string(VELDRAN_TEST_DATA) + "/sim/build/demo-O2.bin", std::ios::binary);
    const std::vector<uint8_t> image{std::istreambuf_iterator<char>(bin), {}};
    EXPECT_EQ(Get(kRamBase, image.size()), image);
    // The hook is global and would outlive this test, so it is taken out again.
    g_guiLoadCommand = nullptr;
}

}  // namespace
