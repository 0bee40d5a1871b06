/*
 * Checks the DWARF 2 decoding layer from raw bytes up to whole fixture programs. The cursor is
 * tried on small byte strings first, since the readers above it work on such bytes. Entries and
 * line rows are then decoded from the fixture ELF files, each walk stepping from one unit or line
 * program to the next by the end offset just decoded. Hand-made or altered bytes cover what the
 * fixtures do not contain: bad lengths, unknown codes, cut tables and unusual line headers.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "loader/byte_cursor.h"
#include "loader/dwarf_abbrev.h"
#include "loader/dwarf_entries.h"
#include "loader/dwarf_lines.h"
#include "loader/elf_file.h"
#include "tests/loader/fixture_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each group of seven bits is added from the low end, and bit 6 of the last byte is the sign in
// the signed reading. C0 BB 78 gives 64 + 59 * 128 + 120 * 16384 = 1973696 unsigned; less 2^21
// that is -123456 signed.
TEST(ByteCursor, Leb128AndBounds) {
    struct Case {
        Bytes bytes;
        std::uint64_t unsigned64;
        std::int64_t signed64;
        bool fits32;
    } cases[] = {
        {{0x00}, 0, 0, true},
        {{0x7F}, 127, -1, true},
        {{0x80, 0x01}, 128, 128, true},
        {{0xE5, 0x8E, 0x26}, 624485, 624485, true},
        {{0xC0, 0xBB, 0x78}, 1973696, -123456, true},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 0xFFFFFFFF, 0xFFFFFFFF, true},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, 0x7FFFFFFFF, -1, false},
    };
    for (const auto& c : cases) {
        // Reading moves a cursor, so each of the three readings starts from its own.
        ByteCursor a(c.bytes), b(c.bytes), d(c.bytes);
        EXPECT_EQ(a.Uleb64(), c.unsigned64);
        EXPECT_EQ(b.Sleb64(), c.signed64);
        EXPECT_TRUE(a.AtEnd() && !a.Failed());
        // The 32-bit read must fail when the value needs more bits: a fifth byte of 0x0F fills
        // bits 28 to 31, while 0x7F reaches bit 34.
        d.Uleb();
        EXPECT_EQ(d.Failed(), !c.fits32);
    }
    // Every byte says that another follows, and twelve are more than the ten a 64-bit value can
    // need.
    const Bytes endless(12, 0x80);
    ByteCursor overlong(endless);
    EXPECT_EQ(overlong.Uleb64(), 0u);
    EXPECT_TRUE(overlong.Failed());
    const Bytes cut = {0x80};
    ByteCursor unfinished(cut);
    unfinished.Uleb();
    EXPECT_TRUE(unfinished.Failed());

    const Bytes three = {1, 2, 3};
    ByteCursor c(three);
    EXPECT_EQ(c.U16(), 0x0201);
    // One byte is left where two are wanted: the read gives 0 and marks the cursor failed instead
    // of returning half a value.
    EXPECT_EQ(c.U16(), 0);
    EXPECT_TRUE(c.Failed());
    ByteCursor s(three);
    // The three bytes hold no terminating zero, so the text would run past the end.
    s.CString();
    EXPECT_TRUE(s.Failed());
}

// The sections are views into `file`, so they stay valid only as long as its buffer does. Moving a
// Program keeps that buffer; a copy would still have views into the original's bytes.
struct Program {
    Bytes file;
    ElfImage image;
    DwarfSections sections;
};

Program Load(const std::string& name) {
    Program p;
    p.file = ReadFixture(name);
    // EXPECT rather than ASSERT, because gtest's fatal checks return without a value and cannot
    // stand in a function that returns one.
    EXPECT_EQ(ElfParse(p.file, p.image), ElfCheck::ok);
    // A section the file does not have becomes an empty span, so loops over it simply do not run.
    const auto bytes = [&](const char* n) {
        const ElfSection* s = p.image.Find(n);
        return s ? s->bytes : std::span<const std::uint8_t>{};
    };
    p.sections = {bytes(".debug_info"), bytes(".debug_abbrev"), bytes(".debug_str"), bytes(".debug_loc"),
                  bytes(".debug_line")};
    return p;
}

// Every unit's entries, walked to the end: names met and the deepest nesting.
TEST(DwarfEntries, EveryFixtureWalksToItsEndWithNamesResolved) {
    for (const auto& name : AllFixturePrograms()) {
        // This program has no .debug_info, so the unit count checked below would stay at zero.
        if (name == "demo-O0-nodebug") continue;
        SCOPED_TRACE(name);
        const Program p = Load(name);
        std::set<std::string> names;
        std::uint32_t offset = 0;
        int units = 0;
        while (offset < p.sections.info.size()) {
            DwarfUnitHeader unit;
            ASSERT_EQ(DwarfReadUnitHeader(p.sections.info, offset, unit), DwarfUnitCheck::ok);
            EXPECT_EQ(unit.version, 2);
            DwarfAbbrevTable abbrevs;
            ASSERT_TRUE(abbrevs.Read(p.sections.abbrev, unit.abbrevOffset, false));
            EXPECT_EQ(abbrevs.Find(0x7FFFFFFF), nullptr);
            DwarfEntryReader reader(p.sections, unit, abbrevs);
            // A null step, which closes a list of children, is neither the end nor an entry and is
            // passed over. An error must end the test here: the reader keeps answering error, so
            // the loop would never reach endOfUnit.
            for (DwarfStep step; (step = reader.Next()) != DwarfStep::endOfUnit;) {
                ASSERT_NE(step, DwarfStep::error) << std::hex << reader.offset;
                if (step != DwarfStep::entry) continue;
                // Attribute 0x03 is DW_AT_name; entries without one add nothing to the set.
                if (const DwarfAttribute* a = reader.Find(0x03)) names.insert(std::string(a->value.text));
            }
            offset = unit.end;
            ++units;
        }
        EXPECT_GE(units, 1);
        EXPECT_TRUE(names.count("main")) << "DWARF names carry no underscore";
        EXPECT_TRUE(names.count("int"));
    }
}

TEST(DwarfEntries, BrokenUnitsAndCodes) {
    const Program p = Load("demo-O0");
    DwarfUnitHeader unit;
    Bytes info(p.sections.info.begin(), p.sections.info.end());
    // The four length bytes are little-endian, giving 0x00FFFFF0.
    info[0] = 0xF0, info[1] = 0xFF, info[2] = 0xFF, info[3] = 0x00;  // a length past the section
    EXPECT_EQ(DwarfReadUnitHeader(info, 0, unit), DwarfUnitCheck::bad);
    info.assign(p.sections.info.begin(), p.sections.info.end());
    info[4] = 5;  // version 5: skipped whole
    EXPECT_EQ(DwarfReadUnitHeader(info, 0, unit), DwarfUnitCheck::unsupported);
    // Even for a version it cannot read, the header reader must set the end, or a caller could not
    // step over the unit. In this fixture the first unit fills the whole section.
    EXPECT_EQ(unit.end, p.sections.info.size());

    // An entry with an abbreviation code of 0x7FFFFFFF is an error, not a guess.
    info.assign(p.sections.info.begin(), p.sections.info.end());
    ASSERT_EQ(DwarfReadUnitHeader(info, 0, unit), DwarfUnitCheck::ok);
    const Bytes code = {0xFF, 0xFF, 0xFF, 0xFF, 0x07};
    // The code is written over the first entry in LEB128: four bytes of seven one-bits, then 7 <<
    // 28, make 0x7FFFFFFF.
    std::copy(code.begin(), code.end(), info.begin() + unit.firstEntry);
    DwarfAbbrevTable abbrevs;
    ASSERT_TRUE(abbrevs.Read(p.sections.abbrev, unit.abbrevOffset, false));
    DwarfSections s = p.sections;
    s.info = info;
    DwarfEntryReader reader(s, unit, abbrevs);
    EXPECT_EQ(reader.Next(), DwarfStep::error);
    // The error is lasting: a second call must not carry on from the middle of an unreadable
    // entry.
    EXPECT_EQ(reader.Next(), DwarfStep::error);

    // Abbreviation tables that end nowhere.
    const Bytes cutTable = {1, 0x11, 1, 0x03, 0x08};
    EXPECT_FALSE(abbrevs.Read(cutTable, 0, false));
    // The start offset itself lies behind the five bytes of the table.
    EXPECT_FALSE(abbrevs.Read(cutTable, 100, false));
    // Both code and attribute take two bytes: 80 01 is 128, and 81 40 is 1 + (0x40 << 7) = 0x2001.
    // The pair of zeros ends the attribute list, the last zero the table.
    const Bytes tableWithLongCodes = {0x80, 0x01, 0x11, 0, 0x81, 0x40, 0x08, 0, 0, 0};
    ASSERT_TRUE(abbrevs.Read(tableWithLongCodes, 0, false));
    ASSERT_NE(abbrevs.Find(128), nullptr);
    EXPECT_EQ(abbrevs.Specs(*abbrevs.Find(128))[0].attribute, 0x2001u);
}

// Runs the line programs of the section one after another and gathers (file, line, address). Names
// are copied into strings, so the result can outlive both the program and the Program it came
// from.
std::set<std::tuple<std::string, std::uint32_t, std::uint32_t>> DecodedRows(const Program& p) {
    std::set<std::tuple<std::string, std::uint32_t, std::uint32_t>> rows;
    std::uint32_t offset = 0;
    while (offset < p.sections.line.size()) {
        DwarfLineProgram program;
        const auto result = DwarfRunLineProgram(
            p.sections.line, offset, program,
            [&](const DwarfLineRow& r) { rows.emplace(std::string(program.FileName(r.file)), r.line, r.address); },
            [](std::uint32_t) {});
        EXPECT_EQ(result, DwarfLineResult::ok);
        // Without a usable length there is no next program to step to, so the loop must leave
        // before `end` is used.
        if (result == DwarfLineResult::badLength) break;
        offset = program.end;
    }
    return rows;
}

TEST(DwarfLines, EveryRowOfTheListingsIsDecoded) {
    for (const auto& name : AllFixturePrograms()) {
        if (name == "demo-O0-nodebug") continue;
        SCOPED_TRACE(name);
        const auto rows = DecodedRows(Load(name));
        const auto listing = ListingLines(name);
        ASSERT_FALSE(listing.empty());
        // The comparison goes one way: decoded rows that the listing does not show are allowed.
        for (const auto& [where, address] : listing) {
            EXPECT_TRUE(rows.count({where.first, where.second, address}))
                << where.first << ":" << where.second << " at " << std::hex << address;
        }
    }
}

// A hand-made version 2 program: header, then the opcodes given.
Bytes LineProgram(std::uint8_t lineRange, std::uint8_t opcodeBase, const Bytes& opcodes,
                  std::uint8_t minimumLength = 1) {
    // In order: minimum instruction length, default is_stmt, line base -5, line range, opcode
    // base.
    Bytes header = {minimumLength, 1, static_cast<std::uint8_t>(-5), lineRange, opcodeBase};
    const std::uint8_t lengths[] = {0, 0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1};
    // The header holds one operand count for each opcode below the base: twelve for base 13, nine
    // for base 10, none for base 0.
    for (unsigned i = 1; i < opcodeBase; ++i) header.push_back(i < 13 ? lengths[i] : 0);
    header.push_back(0);  // no include directories
    for (char ch : std::string("a.c")) header.push_back(static_cast<std::uint8_t>(ch));
    // The zeros end the name, give directory, time and size as 0, and close the file table.
    header.insert(header.end(), {0, 0, 0, 0, 0});
    Bytes p = {0, 0, 0, 0, 2, 0};
    const auto headerLength = static_cast<std::uint32_t>(header.size());
    for (int i = 0; i < 4; ++i) p.push_back(static_cast<std::uint8_t>(headerLength >> (8 * i)));
    p.insert(p.end(), header.begin(), header.end());
    p.insert(p.end(), opcodes.begin(), opcodes.end());
    // The length does not count its own four bytes and is known only now, so it replaces the zeros
    // put there at the start.
    const auto length = static_cast<std::uint32_t>(p.size() - 4);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(length >> (8 * i));
    return p;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> RunRows(const Bytes& section, DwarfLineResult& result) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> rows;
    DwarfLineProgram program;
    result = DwarfRunLineProgram(
        section, 0, program, [&](const DwarfLineRow& r) { rows.emplace_back(r.line, r.address); },
        [](std::uint32_t) {});
    return rows;
}

TEST(DwarfLines, OpcodeBaseLineRangeAndAddressSteps) {
    DwarfLineResult result;
    // Extended opcode: 0, five bytes follow, sub-opcode 2, then the address.
    const Bytes setAddress = {0, 5, 2, 0x00, 0x01, 0x00, 0x00};  // address 0x100
    Bytes ops = setAddress;
    // Opcode base 13: 10 and 11 take none, 12 one operand, and are skipped.
    ops.insert(ops.end(), {1, 10, 11, 12, 0x85, 0x01, 9, 6, 0, 1});
    auto rows = RunRows(LineProgram(14, 13, ops, 2), result);
    EXPECT_EQ(result, DwarfLineResult::ok);
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {{1, 0x100}, {1, 0x106}};
    EXPECT_EQ(rows, expected) << "fixed_advance_pc adds its operand as it is";

    // Special opcode 13 + 3 + 14: address += 1 * 2, line += -5 + 3.
    ops = setAddress;
    ops.insert(ops.end(), {3, 10, 13 + 3 + 14, 8, 1});
    rows = RunRows(LineProgram(14, 13, ops, 2), result);
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> special = {{9, 0x102}, {9, 0x102 + 242 / 14 * 2}};
    EXPECT_EQ(rows, special);

    // With opcode base 10 the same byte 13 is a special opcode.
    rows = RunRows(LineProgram(14, 10, {13}), result);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].first, 1u - 5 + 3);

    // A line range of 0 would be a divisor in every special opcode, and an opcode base of 0 leaves
    // no valid count of operand lengths. Both are refused before a row is given out.
    for (const Bytes& broken : {LineProgram(0, 13, {1}), LineProgram(14, 0, {1})}) {
        rows = RunRows(broken, result);
        EXPECT_EQ(result, DwarfLineResult::bad);
        EXPECT_TRUE(rows.empty());
    }
    Bytes longer = LineProgram(14, 13, {1});
    longer[0] = 0xFF;
    RunRows(longer, result);
    EXPECT_EQ(result, DwarfLineResult::badLength);
    // An extended opcode that claims more bytes than the program has.
    ops = {1, 0, 0x7F, 2};
    rows = RunRows(LineProgram(14, 13, ops), result);
    EXPECT_EQ(result, DwarfLineResult::bad);
    EXPECT_EQ(rows.size(), 1u) << "rows before the error stand";
}

}  // namespace
