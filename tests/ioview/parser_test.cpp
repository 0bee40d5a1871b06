// Pass 1, the detail parse, the help reader and the database's tree on small
// definition files.
#include <array>

#include "io_fixture.h"
#include "ioview/core/io_parse_error.h"
#include "ioview/core/io_store.h"
#include "ioview/core/io_tree.h"

namespace {

// A group of two registers, then a register, each with the smallest body.
const std::string kTwoLevels = Lines({
    "$G : \"group\" = {",
    "  A : \"reg a\" = { size byte; address 0x10; } , { };",
    "  B : \"reg b\" = { size word; address 0x12; } , { };",
    "};",
    "R : \"reg r\" = { } , { };",
});

// Checks what the two parse passes leave in the stores, on definition files small enough to count
// by hand. Load runs the first pass, which numbers entries from 1 in file order and fills the
// tree; IoParseEntryDetails then fills the field and choice records for one entry, so those are
// read only after it. IoExpandEntry and IoDbLineToEntry take a list line, which shifts as groups
// open, while IoEntryByIndex takes the fixed entry number. The failing files are checked for their
// exact message.
TEST_F(IoFileTest, TheTreeAsLines) {
    ASSERT_EQ(Load(kTwoLevels), 2u);
    EXPECT_EQ(Name(IoDbLineToEntry(1)), "G");
    EXPECT_EQ(Name(IoDbLineToEntry(2)), "R");
    EXPECT_EQ(IoExpandEntry(1), 4u);
    EXPECT_EQ(Name(IoDbLineToEntry(2)), "A");
    EXPECT_EQ(Name(IoDbLineToEntry(4)), "R");
    EXPECT_EQ(IoDbLineToEntry(5), 0u);
    EXPECT_EQ(IoCollapseEntry(1), 2u);
    // The list lines: a group's sign, names at 2 × depth + 3.
    EXPECT_EQ(IoFormatEntryLine(1, 0), " + G");
    IoExpandEntry(1);
    EXPECT_EQ(IoFormatEntryLine(1, 0), " - G");
    EXPECT_EQ(IoFormatEntryLine(2, 0), "     A");
    IoSetViewSettings(kIoLongNames);
    EXPECT_EQ(IoFormatEntryLine(2, 0), "     reg a");
}

TEST_F(IoFileTest, ThreeGroupsAndReveal) {
    ASSERT_EQ(Load(Lines({
                  "$G1 : \"one\" = { A : \"a\" = { } , { }; };",
                  "$G2 : \"two\" = { B : \"b\" = { } , { }; C : \"c\" = { } , { }; };",
                  "$G3 : \"three\" = { $G4 : \"four\" = { D : \"d\" = { } , { }; }; };",
              })),
              3u);
    EXPECT_EQ(IoExpandEntry(2), 5u);
    EXPECT_EQ(Name(IoDbLineToEntry(3)), "B");
    IoCollapseEntry(2);
    // D lies inside two collapsed groups.
    std::uint32_t line = 0;
    // Both groups are opened: G1, G2, G3, G4 and D give five lines, with D on the last.
    EXPECT_EQ(IoRevealEntry(8, line), 5u);
    EXPECT_EQ(Name(8), "D");
    EXPECT_EQ(line, 5u);
    std::uint32_t position = 0;
    EXPECT_EQ(IoParentEntry(8, position), 7u);
    EXPECT_EQ(IoParentEntry(5, position), 3u);
    // Positions count from 0 within the group, so C, the second child of G2, is at 1.
    EXPECT_EQ(position, 1u);
    // An entry number that does not exist leaves the list as it is and sets the line to 0, which
    // is no line.
    EXPECT_EQ(IoRevealEntry(99, line), 5u);
    EXPECT_EQ(line, 0u);
}

TEST_F(IoFileTest, AttributesOfARegister) {
    ASSERT_EQ(Load(Lines({
                  "R : \"r\" = {",
                  "  size long; default 0x55; read; write;",
                  "  offset 0x124, 0x40;",
                  "  valid 0xF0 : never, 0x0F;",
                  "} , {",
                  "  value (7-4,0) \"a\" = put:[%02x], get:[H:4-7];",
                  "  value (4-7,0) \"b\" = put:[plain];",
                  "  value (31) \"c\" = get:[D];",
                  "};",
              })),
              1u);
    const IoRegisterEntry* r = IoEntryByIndex(1);
    // With basePio at 0x300, offset 0x124 gives 0x324 and not the sum 0x424; the second address is
    // taken without the base.
    EXPECT_EQ(r->address, 0x324u);
    EXPECT_EQ(r->address2, 0x40u);
    EXPECT_EQ(r->size, 4u);
    EXPECT_EQ(r->value, 0x55u);
    EXPECT_EQ(r->readMask, 0xF0u);
    EXPECT_EQ(r->writeMask, 0x0Fu);
    EXPECT_EQ(r->flags, kIoSecondAddress | kIoNeverRead | kIoValueInvalid);
    ASSERT_EQ(IoParseEntryDetails(1, true), 0);
    ASSERT_EQ(IoEntryByIndex(1)->fieldCount, 3u);
    // Bits 7 to 4 give 0xF0 and bit 0 adds 1; the order of a range's ends makes no difference.
    EXPECT_EQ(IoFieldRecord(0)->mask, 0xF1u);
    EXPECT_EQ(IoFieldRecord(1)->mask, 0xF1u);
    // The stored conversion has gained the l modifier and upper-case digits, while a text without
    // a conversion stays as it was.
    EXPECT_EQ(Pool(IoFieldRecord(0)->putFormatRef), "%02lX");
    EXPECT_EQ(Pool(IoFieldRecord(0)->getFormatRef), "H:4-7");
    EXPECT_EQ(Pool(IoFieldRecord(1)->putFormatRef), "plain");
    EXPECT_EQ(IoFieldRecord(2)->putFormatRef, 0u);
    EXPECT_EQ(IoFieldRecord(2)->row, 6u);
}

TEST_F(IoFileTest, FlagFieldsTitlesChoicesAndHelp) {
    ASSERT_EQ(
        Load(Lines({
            "R : \"r\" = { size byte; } , {",
            "  flag : Sel (0-1) \"mode\" = title : \"head one\", \"head two\", 0:\"stop\", 1:\"run\", 2:\"fast\";",
            "  help = \"first\", \"the second line\";",
            "  flag (2) \"en\" = 0:\"off\", 1:\"on\";",
            "};",
            "help = \"entry help\";",
        })),
        1u);
    const IoRegisterEntry* r = IoEntryByIndex(1);
    EXPECT_EQ(r->helpLines, 1u);
    EXPECT_EQ(r->helpWidth, 10u);
    ASSERT_EQ(IoParseEntryDetails(1, true), 0);
    const IoField* mode = IoFieldRecord(0);
    EXPECT_EQ(mode->kind, kIoSelectionField);
    // Field rows start at 4. The two titles take rows 4 and 5, so the field is on row 6 and the
    // next field on row 7.
    EXPECT_EQ(mode->firstTitleRow, 4u);
    EXPECT_EQ(mode->row, 6u);
    EXPECT_EQ(mode->firstChoice, 0u);
    EXPECT_EQ(mode->choiceEnd, 3u);
    EXPECT_EQ(mode->helpLines, 2u);
    EXPECT_EQ(mode->helpWidth, 15u);
    EXPECT_EQ(mode->helpRow, 7u);
    // The offset adds up each earlier label and two blanks: stop gives 4 + 2, run gives 3 + 2, so
    // fast starts at 11.
    EXPECT_EQ(IoChoiceRecord(2)->columnOffset, 11u);
    EXPECT_EQ(IoChoiceRecord(1)->next, 2u);
    EXPECT_EQ(IoFieldRecord(1)->kind, kIoFlagField);
    EXPECT_EQ(IoFieldRecord(1)->row, 7u);
    // The fields of an entry share one numbering of choices; choiceEnd is one past the last, so
    // the next field starts at 3.
    EXPECT_EQ(IoFieldRecord(1)->firstChoice, 3u);

    // The help reader reads the strings again from the text.
    std::array<char, 8> cut{};
    IoSeekHelp(mode->helpOffset);
    EXPECT_EQ(IoReadHelpString(cut), 0);
    EXPECT_STREQ(cut.data(), "first");
    // A result of 0 means another string follows, 1 that this was the last; seven characters and
    // the NUL fill the buffer.
    EXPECT_EQ(IoReadHelpString(cut), 1);
    EXPECT_STREQ(cut.data(), "the sec");
    IoSeekHelp(r->helpOffset);
    std::array<char, 200> whole{};
    EXPECT_EQ(IoReadHelpString(whole), 1);
    EXPECT_STREQ(whole.data(), "entry help");
}

TEST_F(IoFileTest, TextEntriesShareOneText) {
    ASSERT_EQ(Load(Lines({
                  "R : \"r\" = { } , { };",
                  "%T : \"text\" = { \"Name: \" str(0,8) CR \"Copy: \" strd(1,4), str(2,3) };",
                  "%U : \"more\" = { str(9,8) };",
              })),
              3u);
    ASSERT_EQ(IoParseEntryDetails(2, true), 0);
    const IoRegisterEntry* t = IoEntryByIndex(2);
    EXPECT_EQ(t->flags, kIoTextEntry);
    EXPECT_EQ(t->fieldCount, 5u);
    EXPECT_EQ(t->firstStrField, 1u);
    EXPECT_EQ(IoFieldRecord(1)->column, 7u);
    EXPECT_EQ(IoFieldRecord(3)->kind, kIoStrdField);
    EXPECT_EQ(IoFieldRecord(3)->row, 1u);
    // Columns start at 1: the six characters of the literal and the four of the strd field put the
    // last field at 11.
    EXPECT_EQ(IoFieldRecord(4)->column, 11u);
    IoWriteTextField(0, "ABC");
    std::array<char, 16> text{};
    IoReadTextField(9, text);
    EXPECT_STREQ(text.data(), "ABC");
    // At most 8 characters, never half a double-byte one.
    IoWriteTextField(0, "1234567\x82\xA0");
    IoReadTextField(0, text);
    EXPECT_STREQ(text.data(), "1234567");
}

TEST_F(IoFileTest, NamesAndStringsAtTheirLimits) {
    const std::string longName(200, 'n');
    ASSERT_EQ(Load(longName + " : \"" + std::string(128, 's') + "\" = { } , { };\r\n"), 1u);
    EXPECT_EQ(Name(1), std::string(128, 'n'));
    EXPECT_EQ(Pool(IoEntryByIndex(1)->titleRef), std::string(128, 's'));
    EXPECT_EQ(Load("R : \"" + std::string(129, 's') + "\" = { } , { };\r\n"), 0u);
    EXPECT_EQ(Error(), "LVDR850IZA1.IO:1: 文字列が長過ぎます");
}

struct BadFile {
    const char* name;
    std::string text;
    const char* error;
};

class IoBadFile : public IoFileTest, public testing::WithParamInterface<BadFile> {};

TEST_P(IoBadFile, ShowsItsError) {
    EXPECT_EQ(Load(GetParam().text), 0u);
    EXPECT_EQ(IoDbLineCount(), 0u);
    EXPECT_EQ(Error(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IoBadFile,
    testing::Values(
        BadFile{"MissingSemicolon", Lines({"// a register", "", "R : \"r\" = {", "  default 5 } , { };"}),
                "LVDR850IZA1.IO:4: ';' がありません"},
        BadFile{"OnlyComments", Lines({"// nothing", "/* at", "   all */", ""}), "対応するI/Oウインドウがありません"},
        BadFile{"BadSize", Lines({"R : \"r\" = {", "  size", "  huge; } , { };"}),
                "LVDR850IZA1.IO:3: 記述が誤っています"},
        BadFile{"BadValidName", Lines({"R : \"r\" = { valid 1 : often, 1; } , { };"}),
                "LVDR850IZA1.IO:1: 記述が誤っています"},
        BadFile{"EmptyGroup", Lines({"$G : \"g\" = { };"}), "LVDR850IZA1.IO:1: 記述が誤っています"},
        BadFile{"LeftOver", Lines({"R : \"r\" = { } , { };", "}"}), "LVDR850IZA1.IO:2: 記述が誤っています"},
        BadFile{"LinesAfterABlockComment", Lines({"/* one", "two */ R : \"r\" = { } , { };", "R2 ;"}),
                "LVDR850IZA1.IO:3: ':' がありません"},
        BadFile{"SlashesInAString", Lines({"R : \"a // b\" = { } , { }", "X"}), "LVDR850IZA1.IO:2: ';' がありません"},
        BadFile{"OpenTextEntry", Lines({"%T : \"t\" = { \"a\" str(0,4)", "CR"}), "LVDR850IZA1.IO:3: '}' がありません"},
        BadFile{"PreprocessorError", Lines({"#if 1 2", "#endif"}), "LVDR850IZA1.IO:1: 記述が誤っています"}),
    [](const testing::TestParamInfo<BadFile>& param) { return std::string(param.param.name); });

TEST_F(IoFileTest, NoDefinitionFile) {
    EXPECT_EQ(IoLoadDefinitions(), 0u);
    EXPECT_EQ(Error(), "I/O定義ファイルが見つかりません");
}

TEST_F(IoFileTest, TheFileIsFoundInAnyCase) { EXPECT_EQ(Load(kTwoLevels, "lvdr850iza1.io"), 2u); }

TEST_F(IoFileTest, ErrorsOfTheDetailParseNameTheFileLine) {
    ASSERT_EQ(Load(Lines({"A : \"a\" = { } , { };", "", "B : \"b\" = { } , {", "   help = \"too early\";", "};"})), 2u);
    // Pass 1 takes a help before any field; showing the register does not.
    EXPECT_EQ(IoParseEntryDetails(1, true), 0);
    EXPECT_EQ(IoParseEntryDetails(2, true), -1);
    EXPECT_EQ(Error(), "LVDR850IZA1.IO:4: 記述が誤っています");
    EXPECT_EQ(IoDbLineCount(), 0u);
}

TEST_F(IoFileTest, DetailsOfAGroupAreAnInternalError) {
    ASSERT_EQ(Load(kTwoLevels), 2u);
    EXPECT_EQ(IoParseEntryDetails(1, false), -1);
    EXPECT_EQ(Error(), "I/Oウインドウの内部エラー");
}

TEST_F(IoFileTest, ASecondLoadNumbersFromOneAgain) {
    ASSERT_EQ(Load(kTwoLevels), 2u);
    const IoRegisterEntry* first = IoEntryByIndex(1);
    ASSERT_EQ(Load(Lines({"S : \"s\" = { } , { };"})), 1u);
    // The entry records keep their place across these loads, so a pointer held over the second one
    // shows the new entry.
    EXPECT_EQ(IoEntryByIndex(1), first);
    EXPECT_EQ(Name(1), "S");
    EXPECT_EQ(IoEntryByIndex(2), nullptr);
}

TEST_F(IoFileTest, AStringThatWouldPassItsPageStartsTheNext) {
    IoPoolReset();
    std::uint32_t reference = 0;
    ASSERT_TRUE(IoDbStoreString(std::string(100, 'a'), reference));
    EXPECT_EQ(reference, 0u);
    // Its NUL would end at byte 32,769.
    ASSERT_TRUE(IoDbStoreString(std::string(kSymPageBytes - 101, 'b'), reference));
    // From offset 101, kSymPageBytes - 101 characters and their NUL would end one byte past the
    // page. A reference keeps the page above its low 16 bits and the offset in them, so page 1,
    // offset 0 is 1 << 16.
    EXPECT_EQ(reference, 1u << 16);
    IoPoolReset();
    ASSERT_TRUE(IoDbStoreString(std::string(100, 'a'), reference));
    ASSERT_TRUE(IoDbStoreString(std::string(kSymPageBytes - 102, 'b'), reference));
    // One character fewer ends exactly at the page's end, so the string stays in page 0, right
    // after the first one's 100 characters and NUL.
    EXPECT_EQ(reference, 101u);
}

}  // namespace
