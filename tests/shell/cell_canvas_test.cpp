// The cell canvas's pictures of characters: drawn once per colours, found
// again by their bytes, forgotten when too many colours come, and a
// double-byte character cut by its run's end.
#include <QImage>

#include "gui/cell_canvas.h"
#include "shell/shell_fixture.h"

namespace {

// "A漢B" in code page 932.
constexpr char kText[] = "A\x8A\xBF\x42";

QImage CellsOf(const GuiCellCanvas& canvas, int column, int row, int cells) {
    return canvas.Image().copy(column * canvas.CellWidth(), row * canvas.CellHeight(), cells * canvas.CellWidth(),
                               canvas.CellHeight());
}

TEST(CellCanvas, APictureForgottenForManyColoursIsDrawnAgainAlikeAndACutKanjiKeepsItsLeftHalf) {
    TestApplication();
    GuiCellCanvas canvas;
    canvas.resize(40 * canvas.CellWidth(), 6 * canvas.CellHeight());
    const QColor text(0x20, 0x40, 0x60), back(0xF0, 0xE0, 0xD0);
    canvas.DrawRun(0, 0, 6, kText, 7, text, back);
    // More colour pairs than the canvas keeps pictures for.
    for (int n = 0; n < 100; ++n) canvas.DrawRun(0, 1, 6, kText, 7, QColor(n, 0, 0), QColor(0, 0, 255 - n));
    canvas.DrawRun(0, 2, 6, kText, 7, text, back);
    EXPECT_EQ(CellsOf(canvas, 0, 2, 6), CellsOf(canvas, 0, 0, 6));
    EXPECT_EQ(canvas.RowText(2).substr(0, 6), std::string(kText) + "  ");

    const QImage blank = CellsOf(canvas, 4, 0, 2);
    for (int y = 0; y < blank.height(); ++y)
        for (int x = 0; x < blank.width(); ++x) ASSERT_EQ(blank.pixel(x, y), back.rgb()) << x << "," << y;
    EXPECT_NE(CellsOf(canvas, 1, 0, 2), CellsOf(canvas, 4, 0, 2)) << "the kanji is drawn";

    // A run of one cell holds only the kanji's left half.
    canvas.DrawRun(10, 3, 1, "\x8A\xBF", 7, text, back);
    EXPECT_EQ(CellsOf(canvas, 10, 3, 1), CellsOf(canvas, 1, 0, 1));
    EXPECT_EQ(CellsOf(canvas, 11, 3, 1), CellsOf(canvas, 20, 5, 1)) << "the cell beyond the run is not drawn";
}

}  // namespace
