// The line assembler: hand-checked lines, its refusals, and the round trip
// through the disassembler over the instruction corpus (assembled by GNU as)
// and over every first halfword.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "codec/assembler.h"
#include "codec/codec.h"
#include "codec/codec_hooks.h"
#include "corpus.h"

namespace {

// Operand values as the disassembler writes them: hexadecimal, with an
// optional '-' and "0x". The debugger's command-mode evaluator reads the same
// texts at its default radix.
bool HexValue(const char* text, int32_t& value) {
    const bool negative = *text == '-';
    const char* digits = negative ? text + 1 : text;
    char* end = nullptr;
    const unsigned long magnitude = std::strtoul(digits, &end, 16);
    if (end == digits || *end != 0 || magnitude > 0xFFFFFFFFul) return false;
    value = static_cast<int32_t>(negative ? 0u - static_cast<uint32_t>(magnitude) : static_cast<uint32_t>(magnitude));
    return true;
}

// LDSR and STSR of a system register the V850E/MS1 lacks show an empty name.
bool NamesUnknownSystemRegister(const std::string& text) {
    return (text.rfind("LDSR\t", 0) == 0 && text.back() == ',') || (text.rfind("STSR\t", 0) == 0 && text[5] == ',');
}

class AssemblerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_disHooks = {};
        g_disHooks.evalNumber = HexValue;
    }
    void TearDown() override { g_disHooks = {}; }

    // The halfwords of a line at an address; empty when it is refused.
    static std::vector<uint16_t> Assemble(const std::string& line, uint32_t address = 0) {
        g_disInstruction = {};
        g_disInstruction.address = address;
        if (AsmAssembleLine(line.c_str()) != 0) return {};
        const DisInstruction& in = g_disInstruction;
        std::vector<uint16_t> out{in.half[0]};
        if (in.secondFlag) out.push_back(in.half[1]);
        for (int i = 0; i < in.extraHalves; ++i) out.push_back(in.half[2 + i]);
        return out;
    }

    // The disassembler's text for halfwords at an address ("" when it decodes nothing).
    static std::string Disassemble(const uint16_t (&halves)[4], uint32_t address) {
        std::memcpy(g_disInstruction.half, halves, sizeof halves);
        char text[kDisTextBytes];
        DisDisassemble(address, text);
        return std::strcmp(text, "????") == 0 ? "" : text;
    }
};

TEST_F(AssemblerTest, HandCheckedLines) {
    struct Case {
        const char* line;
        uint32_t address;
        std::vector<uint16_t> halves;  // empty: refused
    };
    const std::vector<Case> cases = {
        {"mov 5, r10", 0, {0x5205}},
        {"mov 0x12345, r10", 0, {0x062A, 0x2345, 0x0001}},
        {"mov -0x8000, r1", 0, {0x0E20, 0x8000}},
        {"MOV R1, R2", 0, {0x1001}},
        {"nop", 0, {0x0000}},
        {"setfz r5", 0, {0x2FE2, 0x0000}},
        {"sasfnz r5", 0, {0x2FEA, 0x0200}},
        {"setf r5", 0, {}},
        {"sld.w 6[ep], r1", 0, {}},
        {"sld.b 200[ep], r1", 0, {}},
        {"sld.w 8[ep], r1", 0, {0x0D04}},
        {"sst.w r1, 8[ep]", 0, {0x0D05}},
        {"jarl 0x400000, lp", 0, {}},
        {"jarl 0x1000, lp", 0x800, {0xFF80, 0x0800}},
        {"jr 0x3E00000", 0x3E00010, {0x07BF, 0xFFF0}},
        {"ld.w 4[sp], r6", 0, {0x3723, 0x0005}},
        {"ld.h 4[sp], r6", 0, {0x3723, 0x0004}},
        {"ld.h 3[sp], r6", 0, {}},
        {"ld.bu 3[r1], r2", 0, {0x17A1, 0x0003}},
        {"br 0x100", 0x100, {0x0585}},
        {"bne 0x0F0", 0x100, {0xFD8A}},
        {"bne 0x200", 0x100, {}},
        {"set1 r1, [r2]", 0, {0x0FE2, 0x00E0}},
        {"set1 3, 4[gp]", 0, {0x1FC4, 0x0004}},
        {"set1 8, 4[gp]", 0, {}},
        {"addi -0x8000, r1, r2", 0, {0x1601, 0x8000}},
        {"addi 0x8000, r1, r2", 0, {}},
        {"ori 0xFFFF, r1, r2", 0, {0x1681, 0xFFFF}},
        {"ori -1, r1, r2", 0, {}},
        {"movhi 0x10000, r0, r1", 0, {}},
        {"trap 0x1F", 0, {0x07FF, 0x0100}},
        {"trap 0x20", 0, {}},
        {"mov r1, r0", 0, {}},
        {"prepare 0xFFF, 4, sp", 0, {0x0789, 0xFFE3}},
        {"prepare 1, 0, 0x12345678", 0, {0x0780, 0x003B, 0x5678, 0x1234}},
        {"prepare 1, 0, 0x20000", 0, {0x0780, 0x0033, 0x0002}},
        {"prepare 1, 0, -2", 0, {0x0780, 0x002B, 0xFFFE}},
        {"dispose 4, 1, r31", 0, {0x0648, 0x003F}},
        {"mulu 0x1FF, r1, r2", 0, {0x0FFF, 0x127E}},
        {"mul -1, r1, r2", 0, {0x0FFF, 0x127C}},
        {"setfv r0", 0, {0x07E0, 0x0000}},
        {"cmovnz r1, r2, r3", 0, {0x17E1, 0x1B34}},
        {"cmovt r1, r2, r3", 0, {0x17E1, 0x1B2A}},
        {"ldsr r1, psw", 0, {0x2FE1, 0x0020}},
        {"stsr eipc, r1", 0, {0x0FE0, 0x0040}},
        {"jmp [lp]", 0, {0x007F}},
        {"add", 0, {}},
        {"add 1, r1, r2, r3", 0, {}},
        {"frobnicate r1", 0, {}},
        {"add 1, r32", 0, {}},
        {"add 1, r1x", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Assemble(c.line, c.address), c.halves);
    }
}

TEST_F(AssemblerTest, DecodeAddressMovesOverTheFirstTwoHalfwords) {
    Assemble("mov 5, r10", 0x100);
    EXPECT_EQ(g_disInstruction.address, 0x102u);
    Assemble("mov 0x12345, r10", 0x100);
    EXPECT_EQ(g_disInstruction.address, 0x104u);
    Assemble("setfz r5", 0x100);
    EXPECT_EQ(g_disInstruction.address, 0x104u);
    Assemble("setf r5", 0x100);
    EXPECT_EQ(g_disInstruction.address, 0x100u);
}

TEST_F(AssemblerTest, LongAndOddLinesAreRefusedWithoutHarm) {
    EXPECT_TRUE(Assemble(std::string(1023, 'a')).empty());
    EXPECT_TRUE(Assemble("add " + std::string(1000, '1') + ", r1").empty());
    EXPECT_TRUE(Assemble("add ,,,,,,,,,,,,").empty());
    EXPECT_TRUE(Assemble("ld.w [[[[[[[[[[").empty());
    EXPECT_TRUE(Assemble("").empty());
    // A register letter that ends the line is read without a look past its
    // NUL (the asm fuzz target found the over-read); the line is long enough
    // to be an allocation of its own.
    EXPECT_TRUE(Assemble("add 0x0000000001,r").empty());
}

// Every instruction of the corpus, in the disassembler's own text, assembles
// to the bytes GNU as made of it. The only exceptions are LDSR and STSR of
// system registers the CPU lacks, which the disassembler shows without a name
// (a reviewed difference) and so cannot be typed back.
TEST_F(AssemblerTest, CorpusRoundTripsThroughTheDisassembler) {
    for (const char* name : {"all", "random"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> bytes = ReadCorpusFile(std::string(name) + ".bin");
        ASSERT_FALSE(bytes.empty());
        bytes.resize(bytes.size() + 8, 0);
        const std::vector<ListedInstruction> listing = ReadListing(std::string(name) + ".lst");
        int total = 0, agreed = 0, unnamed = 0;
        std::vector<std::string> failures;
        for (const ListedInstruction& insn : listing) {
            uint16_t halves[4];
            for (int i = 0; i < 4; ++i)
                halves[i] = static_cast<uint16_t>(bytes[insn.address + 2 * i] | bytes[insn.address + 2 * i + 1] << 8);
            const std::string text = Disassemble(halves, insn.address);
            if (text.empty()) continue;  // no instruction of this CPU
            ++total;
            const std::vector<uint16_t> got = Assemble(text, insn.address);
            const std::vector<uint16_t> want(halves, halves + insn.bytes / 2);
            if (got == want)
                ++agreed;
            else if (NamesUnknownSystemRegister(text))
                ++unnamed;
            else
                failures.push_back(text);
        }
        std::cout << name << ": " << agreed << " of " << total << " instructions assemble back to GNU as's bytes, "
                  << unnamed << " name a system register the CPU lacks\n";
        EXPECT_EQ(agreed + unnamed, total);
        for (std::size_t i = 0; i < failures.size() && i < 20; ++i) ADD_FAILURE() << failures[i];
    }
}

// Whatever the disassembler shows assembles back to an instruction it shows
// the same way, for every first halfword with second halfwords that reach
// every decoder's fields; and to the very same bytes unless the encoding has
// bits the instruction ignores (SETF with bit 4 set, for one).
TEST_F(AssemblerTest, EveryDisassembledEncodingAssemblesBack) {
    const uint16_t seconds[] = {0x0000, 0x0001, 0x0020, 0x0040, 0x00E0, 0x0100, 0x0144, 0x0160,
                                0x0200, 0x0222, 0x0240, 0x0242, 0x02C0, 0x0300, 0x0320, 0x0342,
                                0x1234, 0x7FFE, 0x8001, 0xA00B, 0xFFE3, 0xFFF3, 0xFFFB, 0xFFFF};
    const uint32_t address = 0x03E10000;
    int checked = 0, same = 0;
    std::vector<std::string> failures;
    for (uint32_t first = 0; first <= 0xFFFF && failures.size() < 20; ++first) {
        for (uint16_t second : seconds) {
            const uint16_t halves[4] = {static_cast<uint16_t>(first), second, 0x5678, 0x9ABC};
            const std::string text = Disassemble(halves, address);
            if (text.empty() || NamesUnknownSystemRegister(text)) continue;
            const int length = g_disInstruction.halfwords();
            ++checked;
            const std::vector<uint16_t> got = Assemble(text, address);
            if (got == std::vector<uint16_t>(halves, halves + length)) {
                ++same;
                continue;
            }
            uint16_t again[4] = {};
            for (std::size_t i = 0; i < got.size() && i < 4; ++i) again[i] = got[i];
            if (!got.empty() && Disassemble(again, address) == text) continue;
            char hex[48];
            std::snprintf(hex, sizeof hex, " (%04X %04X)", static_cast<unsigned>(first), second);
            failures.push_back(text + hex);
        }
    }
    std::cout << same << " of " << checked << " disassembled encodings assemble to the same bytes\n";
    EXPECT_GT(checked, 100000);
    for (const std::string& f : failures) ADD_FAILURE() << f;
}

}  // namespace
