// Broken load modules: each is answered with a message (44 for a file whose
// structure or debug information is broken), nothing reaches the board, the
// symbol database is left empty and consistent, and nothing hangs.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "loader/dwarf_abbrev.h"
#include "loader/byte_cursor.h"
#include "loader/dwarf_entries.h"
#include "symbols/scope_records.h"
#include "symbols/source_modules.h"
#include "symbols/type_table.h"
#include "tests/loader/load_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& f, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

const ElfSection& Section(const Bytes& file, const char* name) {
    static ElfImage image;
    EXPECT_EQ(ElfParse(file, image), ElfCheck::ok);
    return *image.Find(name);
}

// The .debug_info offset of the first entry with the tag, and of its DW_AT_type value.
std::pair<uint32_t, uint32_t> FirstEntryWithType(const Bytes& file, uint32_t tag) {
    ElfImage image;
    ElfParse(file, image);
    DwarfSections s{
        image.Find(".debug_info")->bytes, image.Find(".debug_abbrev")->bytes, image.Find(".debug_str")->bytes, {}, {}};
    DwarfUnitHeader unit;
    DwarfReadUnitHeader(s.info, 0, unit);
    DwarfAbbrevTable abbrevs;
    abbrevs.Read(s.abbrev, unit.abbrevOffset, false);
    DwarfEntryReader r(s, unit, abbrevs);
    for (DwarfStep step; (step = r.Next()) == DwarfStep::entry || step == DwarfStep::endOfChildren;) {
        if (step != DwarfStep::entry || r.tag != tag) continue;
        // The type reference is the last four bytes of a ref4 value: find it by walking the specs again.
        const DwarfAbbrev* a = nullptr;
        ByteCursor c(s.info, r.offset);
        a = abbrevs.Find(c.Uleb());
        std::size_t at = c.Position();
        for (const auto& field : abbrevs.Specs(*a)) {
            if (field.attribute == 0x49 && field.form == 0x13) return {r.offset, static_cast<uint32_t>(at)};
            // Only the forms GCC gives a typedef come before its type here.
            at += field.form == 0x0E || field.form == 0x13 || field.form == 0x06 ? 4 : field.form == 0x05 ? 2 : 1;
            if (field.form == 0x08) {
                while (s.info[at - 1] != 0) ++at;
            }
        }
    }
    ADD_FAILURE() << "no such entry";
    return {0, 0};
}

class BadInput : public LoadFixture {};

TEST_F(BadInput, BrokenFilesAreRefusedAndLeaveBoardAndDatabaseAlone) {
    const Bytes demo = ReadFixture("demo-O0");
    const Bytes types = ReadFixture("types-O0");
    const uint32_t shoff = demo[32] | demo[33] << 8 | demo[34] << 16 | static_cast<uint32_t>(demo[35]) << 24;
    const uint32_t info = Section(demo, ".debug_info").offset;
    const auto typedefAt = FirstEntryWithType(types, 0x16);
    const uint32_t typesInfo = Section(types, ".debug_info").offset;
    struct Case {
        const char* what;
        const Bytes& base;
        std::function<void(Bytes&)> spoil;
        const char* message;  // text of the message expected, or null for a load that succeeds
    } cases[] = {
        {"truncated file", demo, [](Bytes& f) { f.resize(3000); }, "デバッグ情報のフォーマットが不正です"},
        {"section offset past the end", demo, [&](Bytes& f) { Put32(f, shoff + 40 + 16, 0x00FFFFF0); },
         "デバッグ情報のフォーマットが不正です"},
        {"e_shstrndx out of range", demo, [](Bytes& f) { f[50] = 99; }, "デバッグ情報のフォーマットが不正です"},
        {"64-bit", demo, [](Bytes& f) { f[4] = 2; }, "デバッグ情報のフォーマットが不正です"},
        {"big-endian", demo, [](Bytes& f) { f[5] = 2; }, "デバッグ情報のフォーマットが不正です"},
        {"relocatable", demo, [](Bytes& f) { f[16] = 1; }, "デバッグ情報のフォーマットが不正です"},
        {"built for another machine", demo, [](Bytes& f) { f[18] = 3; }, "デバッグ情報のフォーマットが不正です"},
        {"unit longer than its section", demo, [&](Bytes& f) { Put32(f, info, 0x00FFFFFF); },
         "デバッグ情報のフォーマットが不正です"},
        {"abbreviation code 0x7FFFFFFF", demo,
         [&](Bytes& f) {
             const Bytes code = {0xFF, 0xFF, 0xFF, 0xFF, 0x07};
             std::copy(code.begin(), code.end(), f.begin() + info + 11);
         },
         "デバッグ情報のフォーマットが不正です"},
        {"typedef of itself", types, [&](Bytes& f) { Put32(f, typesInfo + typedefAt.second, typedefAt.first); },
         "デバッグ情報のフォーマットが不正です"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = c.base;
        c.spoil(file);
        const std::string name = "bad" + std::to_string(n++) + ".elf";
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        Bus().Load(0x03E00000, Bytes(0x1000, 0xAA));
        Pc() = 0x1234;
        Line(("L " + name).c_str());
        const std::string out = Output();
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(g_ldLoadError, 1u);
        EXPECT_EQ(g_ldLastName[0], 0) << "a failed load forgets its name";
        for (uint32_t a = 0x03E00000; a < 0x03E01000; a += 4) ASSERT_EQ(Bus().Read32(a), 0xAAAAAAAAu) << std::hex << a;
        EXPECT_EQ(Pc(), 0x1234u);
        ExpectDatabaseEmptyAndReusable("demo-O0-nodebug");
    }
}

// A broken line program is told, keeps the lines before it, and the load stands.
TEST_F(BadInput, ALineProgramWithLineRangeZeroLeavesTheRestOfTheLoad) {
    Bytes file = ReadFixture("demo-O0");
    const uint32_t line = Section(file, ".debug_line").offset;
    file[line + 13] = 0;  // line_range of the first (only) program
    std::ofstream("range0.elf", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    Line("L range0.elf");
    const std::string out = Output();
    EXPECT_NE(out.find("デバッグ情報のフォーマットが不正です"), std::string::npos) << out;
    EXPECT_EQ(g_ldLoadError, 0u);
    EXPECT_NE(SymScopeCount(), 0u);
    ExpectSectionsOnBoard("demo-O0");
}

}  // namespace
