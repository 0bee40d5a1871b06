/*
 * Checks the ELF parser from both sides. Every fixture must parse into the sections, segments and
 * entry address the other loader tests build on. Then one good file is damaged in a single place
 * per case, and the parser must answer with the exact reason.
 */
#include "loader/elf_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tests/loader/fixture_files.h"

namespace {

// Overwrites four bytes in place, low byte first as in the file; the vector must already reach to
// at + 4.
void Put32(std::vector<std::uint8_t>& f, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(std::vector<std::uint8_t>& f, std::size_t at, std::uint16_t v) {
    f[at] = static_cast<std::uint8_t>(v);
    f[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

TEST(ElfFile, EveryFixtureParsesWithItsSectionsAndEntry) {
    for (const auto& program : AllFixturePrograms()) {
        SCOPED_TRACE(program);
        const auto bytes = ReadFixture(program);
        ASSERT_FALSE(bytes.empty());
        ElfImage image;
        ASSERT_EQ(ElfParse(bytes, image), ElfCheck::ok);
        EXPECT_EQ(image.entry, 0x03E00000u);
        const ElfSection* text = image.Find(".text");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->address, 0x03E00000u);
        EXPECT_EQ(text->bytes.size(), text->size);
        EXPECT_NE(image.Find(".symtab"), nullptr);
        // Debug sections are expected in every program but the one built without them.
        EXPECT_EQ(image.Find(".debug_info") != nullptr, program != "demo-O0-nodebug");
        ASSERT_FALSE(image.segments.empty());
    }
}

TEST(ElfFile, BadFilesAreRefusedBeforeAnythingIsUsed) {
    const auto good = ReadFixture("demo-O0");
    // Offset 32 of the ELF header holds the file position of the section headers. The top byte is
    // widened to unsigned before the shift, which could otherwise run into the sign bit of an int.
    const std::uint32_t shoff = good[32] | good[33] << 8 | good[34] << 16 | static_cast<std::uint32_t>(good[35]) << 24;
    // The offsets follow the 32-bit ELF layout. A section header is 40 bytes, so shoff + 40 is
    // section 1, with its file offset at +16 and its size at +20; 52 + 16 is the file size in a
    // program header right behind the ELF header. Values such as 0xFFFFFF00 lie near the 32-bit
    // limit, where offset plus size can wrap to a small number.
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        ElfCheck expected;
    } cases[] = {
        {"not ELF", [](auto& f) { f[1] = 'X'; }, ElfCheck::notElf},
        {"empty", [](auto& f) { f.clear(); }, ElfCheck::notElf},
        {"header cut", [](auto& f) { f.resize(40); }, ElfCheck::truncated},
        {"64-bit", [](auto& f) { f[4] = 2; }, ElfCheck::notClass32},
        {"big-endian", [](auto& f) { f[5] = 2; }, ElfCheck::notLittleEndian},
        {"relocatable", [](auto& f) { Put16(f, 16, 1); }, ElfCheck::notExecutable},
        {"another machine", [](auto& f) { Put16(f, 18, 3); }, ElfCheck::notV850},
        {"the V850's older machine number", [](auto& f) { Put16(f, 18, 0x9080); }, ElfCheck::ok},
        {"file cut inside the section headers", [&](auto& f) { f.resize(shoff + 100); }, ElfCheck::truncated},
        {"file cut inside the program bytes", [](auto& f) { f.resize(0x1100); }, ElfCheck::badSection},
        {"section header table past the end", [](auto& f) { Put32(f, 32, 0xFFFFFF00); }, ElfCheck::truncated},
        {"program header table past the end", [](auto& f) { Put32(f, 28, 0x7FFFFFF0); }, ElfCheck::truncated},
        {"e_shstrndx out of range", [](auto& f) { Put16(f, 50, 17); }, ElfCheck::badStringTable},
        {"e_shstrndx equal to the section count",
         [](auto& f) { Put16(f, 50, static_cast<std::uint16_t>(f[48] | f[49] << 8)); }, ElfCheck::badStringTable},
        {"section offset past the end", [&](auto& f) { Put32(f, shoff + 40 + 16, 0xFFFFF000); }, ElfCheck::badSection},
        {"section size past the end", [&](auto& f) { Put32(f, shoff + 40 + 20, 0x7FFFFFFF); }, ElfCheck::badSection},
        {"name outside the name table", [&](auto& f) { Put32(f, shoff + 40, 0x10000); }, ElfCheck::badStringTable},
        {"segment past the end", [](auto& f) { Put32(f, 52 + 16, 0x10000000); }, ElfCheck::badSection},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils a fresh copy, so its result comes from its own damage alone.
        auto bytes = good;
        c.spoil(bytes);
        ElfImage image;
        EXPECT_EQ(ElfParse(bytes, image), c.expected);
    }
}

}  // namespace
