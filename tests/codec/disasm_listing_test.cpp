// Listing lines and symbol annotations on hand-made code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "codec/codec.h"
#include "codec/codec_hooks.h"
#include "corpus.h"

namespace {

// Writes the low byte first, so 0x5205 becomes the bytes 05 52, in the order an instruction fetch
// expects.
std::vector<uint8_t> Halfwords(std::initializer_list<uint16_t> halves) {
    std::vector<uint8_t> bytes;
    for (uint16_t h : halves) {
        bytes.push_back(static_cast<uint8_t>(h));
        bytes.push_back(static_cast<uint8_t>(h >> 8));
    }
    return bytes;
}

// DisFormatLine takes its address from g_listAddress and moves it past the instruction. The
// callers read the new value there after this returns.
std::string Listing(uint32_t base) {
    char line[kDisTextBytes];
    g_listAddress = base;
    DisFormatLine(line);
    return line;
}

TEST(DisassemblerListing, HandChecks) {
    // next is the base plus the instruction's length, which checks the step as well as the text.
    struct Case {
        std::initializer_list<uint16_t> halves;
        const char* line;
        uint32_t next;
    };
    // Zeros fill a case up to at least four halfwords because the decoder reads that many even for
    // a short instruction. The code column holds two halfwords and marks a longer instruction with
    // two dots. A 32-bit value is stored low half first: 0x1234, 0x5678 reads as 56781234. MUL and
    // MULU here carry the same nine one-bits, shown as -1 when signed and 1FF when unsigned. An
    // undefined encoding advances by two bytes.
    const Case cases[] = {
        {{0x0620, 0x1234, 0x5678, 0, 0}, "03E00000 06201234..  MOV\t56781234,r0", 0x03E00006},
        {{0x5205, 0, 0, 0}, "03E00000 5205        MOV\t5,r10", 0x03E00002},
        {{0x3723, 0x0005, 0, 0}, "03E00000 37230005    LD.W\t4[r3],r6", 0x03E00004},
        {{0x2FE2, 0x0000, 0, 0}, "03E00000 2FE20000    SETFE\tr5", 0x03E00004},
        {{0xF840, 0, 0, 0}, "03E00000 F840        DBTRAP", 0x03E00002},
        {{0x0000, 0, 0, 0}, "03E00000 0000        NOP", 0x03E00002},
        {{0x07E1, 0x0100, 0, 0}, "03E00000 07E10100    TRAP\t1", 0x03E00004},
        {{0x0FE2, 0x00E0, 0, 0}, "03E00000 0FE200E0    SET1\tr1,[r2]", 0x03E00004},
        {{0x17FF, 0x1A7C, 0, 0}, "03E00000 17FF1A7C    MUL\t-1,r2,r3", 0x03E00004},
        {{0x17FF, 0x1A7E, 0, 0}, "03E00000 17FF1A7E    MULU\t1FF,r2,r3", 0x03E00004},
        {{0x0FE5, 0x0000, 0, 0}, "03E00000 0FE50000    SETFT\tr1", 0x03E00004},
        {{0x0788, 0x003B, 0x5678, 0x1234}, "03E00000 0788003B..  PREPARE\t1,4,12345678", 0x03E00008},
        {{0x17E1, 0x0001, 0, 0}, "03E00000 17E10001    LD.HU\t0[r1],r2", 0x03E00004},
        {{0x07E0, 0x0400, 0, 0}, "03E00000 07E0        ????", 0x03E00002},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = Halfwords(c.halves);
        InstallMemoryHooks(bytes, 0x03E00000);
        // This must run before g_listAddress is checked, since formatting the line is what
        // advances it.
        EXPECT_EQ(Listing(0x03E00000), c.line);
        EXPECT_EQ(g_listAddress, c.next) << c.line;
    }
}

TEST(DisassemblerListing, UnreadableMemoryShowsThreeQuestionMarks) {
    // A two-byte instruction six bytes before the end: all four halfwords are read.
    const std::vector<uint8_t> bytes = Halfwords({0x0000, 0x0000, 0x0000, 0x0000, 0x0000});
    // Ten bytes are readable. A fetch at 4 needs bytes 4 to 11 and fails, although the NOP itself
    // would fit; a fetch at 2 needs bytes 2 to 9 and just succeeds. A failed fetch still reports
    // one halfword.
    InstallMemoryHooks(bytes, 0);
    char text[kDisTextBytes];
    EXPECT_EQ(DisInstructionText(4, text), 1);
    EXPECT_STREQ(text, "???");
    EXPECT_EQ(DisInstructionText(2, text), 1);
    EXPECT_STREQ(text, "NOP");
    // The map error is left clear for the next reader.
    EXPECT_EQ(g_disHooks.mapError(), 0);
    // Here even the first halfword lies outside the memory.
    EXPECT_EQ(DisInstructionText(0x8000, text), 1);
    EXPECT_STREQ(text, "???");
}

struct Symbol {
    uint32_t address;
    const char* name;
};
// Addresses must ascend, because PublicAtOrBelow keeps the last match. The second and third names
// are both 29 bytes long, one more than the annotation holds; the third is an underscore followed
// by two-byte characters.
const Symbol kSymbols[] = {{0x100, "_main"},
                           {0x200, "_a_name_of_thirty_characters_"},
                           {0x300,
                            "_\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x8a\xd6\x90\x94\x96\xbc\x82\xf0\x8f\x91\x82\xad\x82\xc6"
                            "\x92\xb7\x82\xa2\x82\xcc"}};

// Stands in for the symbol lookup. It returns the nearest symbol at or below the address and puts
// that symbol's own address in start, which lets the caller tell an exact hit from one further
// down. Address 0x106 gives _main with start 0x100; an address under 0x100 gives false.
bool PublicAtOrBelow(DisSymbolKind kind, uint32_t address, uint32_t, uint32_t& start, char* name, std::size_t cap) {
    if (kind != DisSymbolKind::kPublic) return false;
    const Symbol* best = nullptr;
    for (const Symbol& s : kSymbols)
        if (s.address <= address) best = &s;
    if (best == nullptr) return false;
    start = best->address;
    std::snprintf(name, cap, "%s", best->name);
    return true;
}

// Unlike Listing, this returns the instruction text alone, without address and code columns, and
// with symbol lookup switched on.
std::string TextAt(const std::vector<uint8_t>& bytes, uint32_t address) {
    InstallMemoryHooks(bytes, 0);
    g_disHooks.symbolAtOrBelow = PublicAtOrBelow;
    char text[kDisTextBytes];
    DisInstructionText(address, text);
    return text;
}

TEST(DisassemblerListing, BranchTargetsNameTheirPublicSymbolOnlyExactly) {
    std::vector<uint8_t> bytes(0x400, 0);
    // BR +0x10 at 0xF0 lands on _main; BR +0x14 lands 4 bytes past it.
    bytes[0xF0] = 0x85;
    bytes[0xF1] = 0x0D;  // disp 0x10: bits 4-6 = 0, bits 11-15 = 1
    // Bits 4-6 hold 2, which counts as 4, and bits 11-15 add 0x10 as before.
    bytes[0xF2] = 0xA5;
    bytes[0xF3] = 0x0D;  // disp 0x14 from 0xF2 = 0x106
    EXPECT_EQ(TextAt(bytes, 0xF0), "BR\t100 _main ");
    // The lookup does find _main for 0x106, but its start is 0x100, so no name may be shown.
    EXPECT_EQ(TextAt(bytes, 0xF2), "BR\t106");
}

TEST(DisassemblerListing, LongNamesAreCutOnACharacterBoundaryAndMarked) {
    std::vector<uint8_t> bytes(0x400, 0);
    // JARL disp22, r31 from 0 to 0x200 and from 4 to 0x300.
    const uint16_t jarl[] = {0xFF80, 0x0200, 0xFF80, 0x02FC};
    // Copies the halfwords in the host's byte order, so this needs a little-endian host, where
    // Halfwords does not. The second displacement counts from its own address: 4 + 0x2FC = 0x300.
    std::memcpy(bytes.data(), jarl, sizeof jarl);
    // The first 28 of the 29 bytes stay, and the byte FE marks the cut.
    EXPECT_EQ(TextAt(bytes, 0), "JARL\t200 _a_name_of_thirty_characters\xFE ,r31");
    // 28 bytes would split the eighteenth character: the cut falls before it.
    const std::string cut = TextAt(bytes, 4);
    // 27 bytes are the underscore and thirteen whole two-byte characters.
    EXPECT_EQ(cut, std::string("JARL\t300 ") + std::string(kSymbols[2].name, 27) + "\xFE ,r31");
}

}  // namespace
