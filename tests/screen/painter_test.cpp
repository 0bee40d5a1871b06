/*
 * Writes cells into the engine's text screen and checks the bytes a Painter would send to the
 * terminal for them. PaintRows compares the cells with what the painter has already sent and
 * queues only the differences; Take hands over the queued bytes and empties the queue.
 * ScrollRegion moves both the terminal's rows and the painter's record of them, so the two must
 * stay in step with the text screen.
 */
#include "term/fullscreen/painter.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/textscreen.h"
#include "testhost/headless_host.h"

namespace {

class PainterTest : public ::testing::Test {
protected:
    HeadlessHost host{4, 5};
    TextScreen& s = g_textScreen;

    // Writes one byte per cell, the character first and its attribute second, so a two-byte
    // character takes two cells. The text must fit in the row.
    void Put(uint16_t row, const std::string& bytes, uint8_t attribute = kAttrNormal) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            s.Cell(static_cast<uint16_t>(i), row)[0] = static_cast<uint8_t>(bytes[i]);
            s.Cell(static_cast<uint16_t>(i), row)[1] = attribute;
        }
    }
};

TEST_F(PainterTest, AttributesTakeTheConsoleColours) {
    const PaneColours k;
    struct Case {
        uint8_t attribute;
        CellColours colours;
    };
    // Attribute 96 has fixed colours that do not come from PaneColours, so they are spelled out
    // here.
    const Rgb invertedA{255, 255, 255}, invertedB{47, 47, 47};
    for (Case c :
         {Case{3, {k.a, k.c}}, Case{32, {k.c, k.a}}, Case{48, {k.c, k.a}}, Case{96, {invertedA, invertedB}},
          Case{112, {k.b, k.a}}, Case{7, {k.a, k.b}}, Case{15, {k.a, k.b}}, Case{2, {k.a, k.b}}, Case{6, {k.a, k.b}}}) {
        SCOPED_TRACE(int(c.attribute));
        const CellColours got = ColoursOfAttribute(c.attribute, k);
        EXPECT_EQ(got.background, c.colours.background);
        EXPECT_EQ(got.text, c.colours.text);
    }
}

TEST_F(PainterTest, NearestPaletteColour) {
    // Entries 16 to 231 are a 6x6x6 colour cube, so full red is 16 + 36 * 5 = 196. Greys may match
    // the ramp from 232 better: 128 is 8 + 10 * 12, entry 244.
    EXPECT_EQ(Nearest256({0, 0, 0}), 16);
    EXPECT_EQ(Nearest256({255, 255, 255}), 231);
    EXPECT_EQ(Nearest256({255, 0, 0}), 196);
    EXPECT_EQ(Nearest256({128, 128, 128}), 244);
    EXPECT_TRUE(TerminalHasTrueColour("truecolor"));
    EXPECT_TRUE(TerminalHasTrueColour("24bit"));
    EXPECT_FALSE(TerminalHasTrueColour(nullptr));
    EXPECT_FALSE(TerminalHasTrueColour("yes"));
}

TEST_F(PainterTest, ColoursAreSentAsTrueColourOrFromThePalette) {
    Put(2, "x", 112);
    Painter deep(20, 80, true), palette(20, 80, false);
    deep.PaintRows(2, 3);
    palette.PaintRows(2, 3);
    // 38 sets the text colour and 48 the background. The grey 208 is exactly 8 + 10 * 20 on the
    // grey ramp, hence entry 252 in the palette form below.
    EXPECT_NE(deep.Take().find("\x1b[0;38;2;0;0;0;48;2;208;208;208mx"), std::string::npos);
    EXPECT_NE(palette.Take().find("\x1b[0;38;5;16;48;5;252mx"), std::string::npos);
}

TEST_F(PainterTest, CodePage932IsSentAsUtf8AndControlBytesNever) {
    Put(2, "A\x88\x9f\xb1\x1b[2J\x9b\x07\x80");  // A, a kanji, a half-width kana, ESC, CSI, BEL
    Painter painter(20, 80, true);
    painter.PaintRows(2, 3);
    const std::string out = painter.Take();
    EXPECT_NE(out.find("A\xe4\xba\x9c"), std::string::npos);  // 0x889F is U+4E9C
    EXPECT_NE(out.find("\xef\xbd\xb1"), std::string::npos);   // 0xB1 is U+FF71
    // The escape byte is replaced by "?", so the rest of the sequence shows as plain text.
    EXPECT_NE(out.find("?[2J"), std::string::npos);
    // Every ESC left is one of the painter's own sequences, never "ESC [2J".
    EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(out.find('\x07'), std::string::npos);
    // C2 9B is the UTF-8 form of U+009B, which some terminals take as the start of a control
    // sequence just like ESC [.
    EXPECT_EQ(out.find("\xc2\x9b"), std::string::npos);
}

TEST_F(PainterTest, APairCutByTheTerminalEdgeShowsABlank) {
    // The dashes fill columns 0 to 78, so the lead byte lands in column 79, the last one, and its
    // trail byte falls outside the terminal.
    Put(2, std::string(79, '-') + "\x88\x9f");
    Painter painter(20, 80, true);
    painter.PaintRows(2, 3);
    const std::string out = painter.Take();
    EXPECT_EQ(out.find("\xe4\xba\x9c"), std::string::npos);
    EXPECT_NE(out.find(std::string(79, '-') + " "), std::string::npos);
}

TEST_F(PainterTest, BreakRowsAreUnderlinedAndUnchangedRowsNotResent) {
    Put(3, "  12 x = 1;", 15);
    Painter painter(20, 80, true);
    painter.PaintRows(0, 10);
    EXPECT_NE(painter.Take().find("\x1b[0;4;"), std::string::npos);
    painter.PaintRows(0, 10);
    EXPECT_EQ(painter.Take(), "");
    ConSetCellAttr(5, 3, kAttrNormal);
    painter.PaintRows(0, 10);
    const std::string out = painter.Take();
    // Terminal rows and columns count from 1, so screen row 3 is addressed as row 4, and the row
    // is sent again from its first column.
    EXPECT_NE(out.find("\x1b[4;1H"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[0;4;"), std::string::npos);
}

TEST_F(PainterTest, RegionScrollMovesWhatIsShown) {
    Put(7, "one");
    Put(8, "two");
    Painter painter(20, 80, true);
    painter.PaintRows(0, 20);
    // Discards the first paint, so that the next Take holds the scroll alone.
    painter.Take();
    painter.ScrollRegion(7, 3, true);
    // Rows 7 to 9 become the region 8;10 and move up by one. The colours go first because many
    // terminals fill the opened row with the current background; the last sequence restores the
    // full region, without which later scrolls would stay confined to these rows.
    EXPECT_EQ(painter.Take(), "\x1b[0;38;2;208;208;208;48;2;0;0;0m\x1b[8;10r\x1b[1S\x1b[r");
    // The screen moves the same way; nothing needs sending again.
    Put(7, "two");
    Put(8, "   ");
    Put(9, "   ");
    painter.PaintRows(0, 20);
    const std::string out = painter.Take();
    EXPECT_EQ(out.find("two"), std::string::npos);
}

}  // namespace
