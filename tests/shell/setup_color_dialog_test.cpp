// The colour dialog: which colour a list entry edits, the bars' steps and
// bounds, OK against Cancel on the private copy, and the preview's rows.
#include <QListWidget>
#include <QScrollBar>
#include <QTest>

#include "app/setup_color_dialog.h"
#include "shell/shell_fixture.h"

namespace {

// Opens the colour dialog on a layout whose colours all differ, so that a colour read back tells
// which record and slot it came from. Selecting a list entry loads its colour into the three bars,
// moving a bar changes the dialog's private copy, and OK carries that copy into g_layout. The
// tests read each stage separately, with BarColour, CopyColour and g_layout itself. A row has to
// be selected before a bar is moved, since the bars edit the current entry.
struct ColourDialogTest : ShellFixture {
    ColourDialogTest() {
        // Every colour of every kind distinct: kind k's slot s is k * 16 + s.
        for (int k = 0; k < kColourRecords; ++k) {
            g_layout[k].backColour = static_cast<uint32_t>(k * 16 + 1);
            g_layout[k].textColour = static_cast<uint32_t>(k * 16 + 2);
            // The numbers fit in the red byte: kind 12's mark colour, the largest one the tests
            // look up, is 12 * 16 + 3 = 195, with green and blue at 0.
            g_layout[k].markColour = static_cast<uint32_t>(k * 16 + 3);
        }
        // The active kind decides the entry on which the dialog opens; the watch window is entry
        // 0.
        g_activeKind = kKindWatch;
    }
    // Bar 0 is red in the low byte, bar 1 green, bar 2 blue: bars at 0x10, 0x20 and 0x30 give
    // 0x302010.
    static uint32_t BarColour(const SetupColorDialog& d) {
        return static_cast<uint32_t>(d.Bar(0)->value()) | static_cast<uint32_t>(d.Bar(1)->value()) << 8 |
               static_cast<uint32_t>(d.Bar(2)->value()) << 16;
    }
};

TEST_F(ColourDialogTest, AnEntrySelectsItsKindAndColourAndTheLastTheCodeLineNumbers) {
    SetupColorDialog dialog(nullptr);
    ASSERT_EQ(dialog.List()->count(), kColourEntries);
    EXPECT_EQ(dialog.List()->item(0)->text(), "Watch Window");
    EXPECT_EQ(dialog.List()->item(1)->text(), "Watch Text");
    EXPECT_EQ(dialog.List()->item(26)->text(), "Code Line No.");
    // Entries come in pairs, background then text, so entry 2 is kind 1's background (0x11) and
    // entry 13 is kind 6's text (98). Entry 26 stands outside the pairs and edits kind 12's mark
    // colour.
    const struct {
        int entry;
        uint32_t colour;
    } cases[] = {{0, 0x01},         {1, 0x02},         {2, 0x11},        {13, 6 * 16 + 2},
                 {24, 12 * 16 + 1}, {25, 12 * 16 + 2}, {26, 12 * 16 + 3}};
    for (const auto& c : cases) {
        dialog.List()->setCurrentRow(c.entry);
        EXPECT_EQ(BarColour(dialog), c.colour) << "entry " << c.entry;
        EXPECT_EQ(dialog.CopyColour(c.entry), c.colour);
    }
}

TEST_F(ColourDialogTest, TheDialogOpensOnTheActiveKindsWindowEntry) {
    // kKindCode1 opens on entry 24, the pair that both code windows share.
    for (const auto& [active, entry] : {std::pair{kKindMemory, 2}, {kKindCode1, 24}, {kKindCommand, 22}}) {
        g_activeKind = active;
        SetupColorDialog dialog(nullptr);
        EXPECT_EQ(dialog.List()->currentRow(), entry) << "kind " << active;
    }
}

TEST_F(ColourDialogTest, TheBarsStepByOneAndSixteenAndStayWithin0And255) {
    SetupColorDialog dialog(nullptr);
    dialog.List()->setCurrentRow(1);
    QScrollBar* red = dialog.Bar(0);
    using A = QAbstractSlider::SliderAction;
    // A page step is 16 and stops at the ends: 250 + 16 would be 266 and gives 255, 10 - 16 gives
    // 0.
    const struct {
        int from;
        A action;
        int to;
    } cases[] = {
        {100, A::SliderSingleStepAdd, 101}, {100, A::SliderSingleStepSub, 99}, {100, A::SliderPageStepAdd, 116},
        {100, A::SliderPageStepSub, 84},    {250, A::SliderPageStepAdd, 255},  {10, A::SliderPageStepSub, 0},
        {255, A::SliderSingleStepAdd, 255}, {0, A::SliderSingleStepSub, 0},    {100, A::SliderToMinimum, 0},
        {100, A::SliderToMaximum, 255},
    };
    for (const auto& c : cases) {
        red->setValue(c.from);
        red->triggerAction(c.action);
        EXPECT_EQ(red->value(), c.to) << c.from << " action " << c.action;
        EXPECT_EQ(dialog.CopyColour(1) & 0xFF, static_cast<uint32_t>(c.to)) << "the copy follows the bar";
    }
    dialog.Bar(1)->setValue(0x34);
    dialog.Bar(2)->setValue(0x56);
    // The last case left red at 255, so the copy is now 0x5634FF.
    EXPECT_EQ(dialog.CopyColour(1), 0x563400u | static_cast<uint32_t>(red->value()));
    EXPECT_EQ(g_layout[kKindWatch].textColour, 0x02u) << "the table waits for OK";
}

TEST_F(ColourDialogTest, OkWithTheCodeEntryGivesBothCodeWindowsAndTheMarksTheNewColours) {
    // The whole table is kept, so that the comparison after Cancel covers every window's record
    // and not just the edited ones.
    const LayoutTable before = g_layout;
    {
        SetupColorDialog dialog(nullptr);
        dialog.List()->setCurrentRow(25);
        dialog.Bar(0)->setValue(0xAA);
        dialog.List()->setCurrentRow(26);
        dialog.Bar(2)->setValue(0xBB);
        dialog.List()->setCurrentRow(0);
        dialog.Bar(1)->setValue(0xCC);
        dialog.List()->setCurrentRow(24);
        dialog.EndDialog(kIdCancel);
    }
    EXPECT_EQ(g_layout.windows, before.windows) << "Cancel keeps the table";

    SetupColorDialog dialog(nullptr);
    dialog.List()->setCurrentRow(25);
    dialog.Bar(0)->setValue(0xAA);
    dialog.List()->setCurrentRow(26);
    dialog.Bar(2)->setValue(0xBB);
    // Leaves the edited entries before OK is pressed: OK has to store the edits of all entries,
    // not only the one selected at that moment.
    dialog.List()->setCurrentRow(24);
    QTest::mouseClick(static_cast<QWidget*>(dialog.Control(kIdOk)), Qt::LeftButton);
    // Each bar replaces one byte. The text was 0xC2 and its red becomes 0xAA; the mark was 0xC3,
    // keeps that red and gains blue, giving 0xBB00C3.
    const uint32_t text = 0xAA, mark = 0xBB0000u | (12 * 16 + 3);
    for (const int kind : {kKindCode, kKindCode1}) {
        EXPECT_EQ(g_layout[kind].backColour, 12u * 16 + 1) << kind;
        EXPECT_EQ(g_layout[kind].textColour, text) << kind;
        EXPECT_EQ(g_layout[kind].markColour, mark) << kind;
    }
    // The history and command windows take the mark colour from the code entry too, while their
    // text colours stay their own.
    EXPECT_EQ(g_layout[kKindHistory].markColour, mark);
    EXPECT_EQ(g_layout[kKindCommand].markColour, mark);
    EXPECT_EQ(g_layout[kKindHistory].textColour, before[kKindHistory].textColour);
    EXPECT_EQ(g_layout[kKindWatch], before[kKindWatch]);
}

TEST_F(ColourDialogTest, OkRepaintsTheWindowWithItsNewTextColour) {
    TextWindow* watch = Add(kKindWatch, {"abc"});
    SetupColorDialog dialog(nullptr);
    dialog.List()->setCurrentRow(1);
    for (int c = 0; c < 3; ++c) dialog.Bar(c)->setValue(c == 1 ? 255 : 0);
    QTest::mouseClick(static_cast<QWidget*>(dialog.Control(kIdOk)), Qt::LeftButton);
    EXPECT_EQ(g_layout[kKindWatch].textColour, 0x00FF00u);
    // The cell's glyph pixels now come in the new text colour.
    const QImage& image = watch->Canvas()->Image();
    // Only the three cells of "abc" in the top row are scanned, and a single pure green pixel is
    // enough.
    bool green = false;
    for (int y = 0; y < watch->Canvas()->CellHeight() && !green; ++y)
        for (int x = 0; x < 3 * watch->Canvas()->CellWidth() && !green; ++x)
            green = image.pixel(x, y) == qRgb(0, 255, 0);
    EXPECT_TRUE(green);
}

TEST_F(ColourDialogTest, ThePreviewInvertsRowTwoAndNumbersTheCodeRows) {
    g_layout[kKindWatch].backColour = 0x102030;
    g_layout[kKindWatch].textColour = 0xF0E0D0;
    SetupColorDialog dialog(nullptr);
    dialog.resize(dialog.size());
    dialog.List()->setCurrentRow(0);
    const ColourPreview* preview = dialog.Preview();
    ASSERT_GE(preview->RowTexts().size(), 3u);
    EXPECT_TRUE(preview->RowTexts()[0].starts_with("VELDRAN"));
    EXPECT_TRUE(preview->RowTexts()[2].starts_with("  VELDRAN"));
    // The same reference is read again after entry 24 is selected, so Image has to hand out the
    // live picture and not a copy.
    const QImage& image = preview->Image();
    // Near the right edge, clear of the short texts at the left, a pixel shows the row's
    // background.
    const int right = image.width() - 3;
    EXPECT_EQ(image.pixel(right, preview->RowTops()[0] + 1), qRgb(0x30, 0x20, 0x10));
    // Inverting subtracts each byte from 0xFF: the background's 0x30, 0x20, 0x10 become 0xCF,
    // 0xDF, 0xEF.
    EXPECT_EQ(image.pixel(right, preview->RowTops()[2] + 1), qRgb(0xCF, 0xDF, 0xEF)) << "the cursor line is inverted";

    dialog.List()->setCurrentRow(24);
    ASSERT_GE(preview->RowTexts().size(), 3u);
    EXPECT_TRUE(preview->RowTexts()[0].starts_with("0001|VELDRAN"));
    EXPECT_TRUE(preview->RowTexts()[2].starts_with("0003|  VELDRAN"));
    // Row 1 is sampled because row 2 is the inverted one; x = 1 lies in the line number, left of
    // the bar.
    EXPECT_EQ(image.pixel(1, preview->RowTops()[1] + 1), qRgb(12 * 16 + 1, 0, 0)) << "numbers on the background";
}

}  // namespace
