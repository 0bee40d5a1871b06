// Hostile definition files: each limit of the language or of the stores is a
// message in the pane, never a write past a buffer, a crash or an exit.
#include <functional>

#include "io_fixture.h"
#include "ioview/core/io_pane_input.h"
#include "ioview/core/io_parse_error.h"
#include "ioview/core/io_parser.h"
#include "ioview/core/io_tree.h"

namespace {

// Feeds generated definition files to the loader and compares the outcome with one exact message.
// Each case goes through Load and, where showFirst is set, on to IoShowCursorEntry, which parses
// the details of the first register; the message is then checked both as the pane's error text and
// as row 0 of the grid. Repeat and Register build the texts, and their line layout fixes the
// expected line numbers. The later tests cover accepted lengths, clipping at the grid's edge and
// the cutting of double-byte text.
std::string Repeat(const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

// A register whose details are `details`.
std::string Register(const std::string& details, const std::string& attributes = "size word;") {
    return "R : \"r\" = { " + attributes + " } , {\r\n" + details + "};\r\n";
}

struct Hostile {
    const char* name;
    // A function, so that a large file is built when its case runs, not when the parameter list
    // is.
    std::function<std::string()> text;
    const char* error;       // the pane's line; when empty, the file loads
    bool showFirst = false;  // the error comes when the first register is shown
};

class IoHostileFile : public IoFileTest, public testing::WithParamInterface<Hostile> {};

TEST_P(IoHostileFile, EndsInAMessage) {
    const Hostile& c = GetParam();
    const std::uint32_t lines = Load(c.text());
    if (c.showFirst) {
        ASSERT_NE(lines, 0u) << Error();
        IoShowCursorEntry(1);
    } else {
        EXPECT_EQ(lines, 0u);
    }
    IoPaneRedraw(true);
    EXPECT_EQ(Error(), c.error);
    EXPECT_EQ(Cp932ToUtf8(IoThePane()->grid.RowText(0)), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IoHostileFile,
    testing::Values(
        Hostile{"SymbolTableFull", [] { return Repeat("#define A 1\r\n", 99); },
                "LVDR850IZA1.IO:99: 記述が誤っています"},
        Hostile{"NameAreaFull",
                [] {
                    std::string text;
                    // Each line has 1010 characters, under the 1024 that LongLine shows refused,
                    // so it is the names' total that fails: eight take 8000 characters and the
                    // ninth does not fit.
                    for (char c = 'a'; c < 'k'; ++c) text += "#define " + std::string(1000, c) + " 1\r\n";
                    return text;
                },
                "LVDR850IZA1.IO:9: 記述が誤っています"},
        Hostile{"DivisionByZero", [] { return "#if 1 / 0\r\n#endif\r\n" + Register(""); },
                "LVDR850IZA1.IO:1: 記述が誤っています"},
        Hostile{"RemainderByZero", [] { return Register("") + "#if 7 % (1 - 1)\r\n#endif\r\n"; },
                "LVDR850IZA1.IO:3: 記述が誤っています"},
        Hostile{"LongLine", [] { return Register("") + std::string(1024, ' ') + "\r\n"; },
                "LVDR850IZA1.IO:3: 記述が誤っています"},
        Hostile{"DeepNesting", [] { return Repeat("#if 1\r\n", 99) + Repeat("#endif\r\n", 99); },
                "LVDR850IZA1.IO:99: 記述が誤っています"},
        Hostile{"LongTitleClause",
                [] {
                    // Each string has 40 characters, well within the 128 a single string may have;
                    // it is the clause of four, 160 characters, that is too long.
                    return Register("flag (0) \"f\" = title : " + Repeat("\"" + std::string(40, 't') + "\", ", 4) +
                                    "0:\"a\";\r\n");
                },
                "LVDR850IZA1.IO:2: 文字列が長過ぎます"},
        Hostile{"LongBracketText",
                [] { return Register("value (0) \"v\" = put:[" + std::string(129, 'x') + "];\r\n"); },
                "LVDR850IZA1.IO:2: 文字列が長過ぎます"},
        Hostile{"BitPastTheWord", [] { return Register("value (0-32) \"v\" = put:[%x];\r\n"); },
                "LVDR850IZA1.IO:2: 記述が誤っています"},
        Hostile{"TooManyEntries", [] { return Repeat("R : \"r\" = { } , { };\r\n", 9000); },
                "LVDR850IZA1.IO:8192: I/Oウインドウの内部エラー"},
        Hostile{"TooManyFields", [] { return Register(Repeat("value (0) \"v\" = put:[%x];\r\n", 10100)); },
                "LVDR850IZA1.IO:10082: I/Oウインドウの内部エラー", true},
        Hostile{"TooManyChoices",
                [] { return Register("flag (0) \"f\" = " + Repeat("0:\"a\",\r\n", 33000) + "1:\"b\";\r\n"); },
                "LVDR850IZA1.IO:32770: I/Oウインドウの内部エラー", true},
        Hostile{"TooManyStrings",
                [] {
                    std::string text;
                    for (int i = 0; i < 4500; ++i)
                        text += "R" + std::to_string(i) + " : \"" + std::string(120, 't') + "\" = { } , { };\r\n";
                    return text;
                },
                "LVDR850IZA1.IO:4136: I/Oウインドウの内部エラー"},
        Hostile{"BinaryFile",
                [] {
                    std::string bytes;
                    // The odd factor makes each block of 256 bytes hold each value once, in a
                    // fixed order, so the case is repeatable; the first byte is NUL.
                    for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 7919) & 0xFF);
                    return bytes;
                },
                "LVDR850IZA1.IO:1: 記述が誤っています"},
        Hostile{"UnterminatedComment", [] { return Register("") + "/* never ends\r\nR2 : \"r\" = { } , { };\r\n"; },
                "LVDR850IZA1.IO:3: '*/' がありません"},
        Hostile{"UnterminatedCommentInside", [] { return "R : \"r\" = { /* never ends\r\n} , { };\r\n"; },
                "LVDR850IZA1.IO:1: '*/' がありません"},
        Hostile{"UnterminatedTextEntry", [] { return std::string("%T : \"t\" = { \"a\" str(0,4)\r\nCR\r\n"); },
                "LVDR850IZA1.IO:3: '}' がありません"},
        Hostile{"UnterminatedString", [] { return std::string("R : \"r\r\n"); }, "LVDR850IZA1.IO:1: '\"' がありません"},
        Hostile{"DeepGroups", [] { return Repeat("$G : \"g\" = {\r\n", 200); },
                "LVDR850IZA1.IO:101: 記述が誤っています"}),
    [](const testing::TestParamInfo<Hostile>& param) { return std::string(param.param.name); });

TEST_F(IoFileTest, AStringOf128BytesPassesAnd129Fail) {
    EXPECT_EQ(Load(Register("value (0) \"v\" = put:[" + std::string(128, 'x') + "];\r\n")), 1u);
    EXPECT_EQ(IoParseEntryDetails(1, true), 0);
    // A title clause of 127 bytes of pairs passes.
    EXPECT_EQ(Load(Register("flag (0) \"f\" = title : \"" + std::string(62, 'a') + "\", \"" + std::string(63, 'b') +
                            "\", 0:\"a\";\r\n")),
              1u);
    EXPECT_EQ(IoParseEntryDetails(1, true), 0);
}

// Contents past 200 columns or rows are clipped to the grid.
TEST_F(IoFileTest, CellsOutsideTheGridAreNotWritten) {
    // A selection field reaching past column 200, then 300 fields.
    std::string fields = "flag : S (0-4) \"s\" = " + Repeat("1:\"aaaaaaaaaa\", ", 30) + "0:\"b\";\r\n";
    // The remainder keeps the bit within 0 to 31, since bit 32 is refused; field 299 gets bit 11.
    for (int i = 0; i < 300; ++i)
        fields += "value (" + std::to_string(i % 32) + ") \"" + std::string(128, 'n') + "\" = put:[%x];\r\n";
    ASSERT_EQ(Load("R : \"" + std::string(128, 't') + "\" = { size long; valid 1, 1; } , {\r\n" + fields + "};\r\n" +
                   "%T : \"t\" = { str(0,500) \"" + std::string(128, 'x') + "\" str(1,60000) str(2,60000) };\r\n"),
              2u);
    ASSERT_TRUE(IoShowCursorEntry(1));
    IoPaneRedraw(true);
    // Four heading rows and 301 fields would need 305 rows.
    EXPECT_EQ(IoThePane()->grid.ContentRows(), kIoGridSize);
    EXPECT_EQ(IoThePane()->grid.ContentColumns(), kIoGridSize);
    EXPECT_EQ(IoThePane()->grid.RowText(4).size(), 200u);
    EXPECT_FALSE(IoThePane()->grid.RowText(199).empty());
    EXPECT_FALSE(IoPanePageCopy().empty());
    ASSERT_TRUE(IoShowCursorEntry(2));
    g_ioViewer.paneActive = 1;
    IoPaneRedraw(true);
    EXPECT_EQ(IoThePane()->grid.RowText(0), " 12345678");
    // Right passes over the literal text, field 1, and selects field 2, although the 500 columns
    // of field 0 push it outside the grid.
    IoPaneKeyDown(IoPaneKey::kRight, false);
    EXPECT_EQ(g_ioViewer.shown.firstStrField, 2u);
}

// The shared text keeps 8 characters, a double-byte one whole or not at all.
TEST_F(IoFileTest, TheSharedTextNeverSplitsACharacter) {
    ASSERT_EQ(Load("%T : \"t\" = { str(0,8) };\r\n"), 1u);
    ASSERT_TRUE(IoShowCursorEntry(1));
    // The limit is twice the field's width plus one: 2 × 8 + 1 = 17.
    EXPECT_EQ(IoBeginEdit(IoEditTarget::kText).limit, 17u);
    // The double-byte character would take bytes 8 and 9, so it is dropped whole, and the xyz
    // after it does not move up into the free place.
    EXPECT_EQ(IoCommitEdit("abcdefg\x88\xA0xyz"), 0);
    std::array<char, 32> text{};
    IoReadTextField(0, text);
    EXPECT_STREQ(text.data(), "abcdefg");
    // The work buffers cut too, at a character boundary.
    std::array<char, 4> small{};
    IoWriteTextField(0, "ab\x88\xA0");
    IoReadTextField(0, small);
    EXPECT_STREQ(small.data(), "ab");
}

TEST_F(IoFileTest, ADoubleByteErrorCharacterIsShownWhole) {
    ASSERT_EQ(Load("R ;\r\n"), 0u);
    IoDbClearError();
    // 0x8140 carries both bytes of one character, the lead byte high: the full-width space that
    // the message shows.
    IoDbSetErrorAt(kIoErrMissing, 0x8140, 7);
    EXPECT_EQ(Error(), "LVDR850IZA1.IO:7: '　' がありません");
}

}  // namespace
