// A window's grid of text cells. Drawing happens at once into the canvas's
// own image, outside paint events, which only copy the image to the screen
// (and put the caret over it). Each glyph stands in its own cell, a
// double-byte character in two, whatever the font's own advances. Draws made
// inside a `Batch` ask for one update of the area they cover together. The
// canvas also keeps the characters and attributes drawn, cell by cell, for
// the test probe.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gui/glyph_cache.h"

class GuiCellCanvas : public QWidget {
public:
    explicit GuiCellCanvas(QWidget* parent = nullptr);

    // The font of the cells; the cell size follows its height and average width.
    void SetCellFont(const QFont& font);
    const QFont& CellFont() const { return font_; }
    int CellWidth() const { return cellWidth_; }
    int CellHeight() const { return cellHeight_; }
    // Whole and partial cells that the widget's size holds.
    int Columns() const;
    int Rows() const;

    // Draws `cells` cells from column `column` of row `row`: the background
    // first, then the characters of `text` (code page 932) from the run's
    // start, one glyph per cell; the rest of the run stays background.
    void DrawRun(int column, int row, int cells, std::string_view text, uint8_t attribute, QColor foreground,
                 QColor background);
    // A one-pixel line along the bottom of a row, from column `first` up to `end`.
    void DrawRowRule(int row, int first, int end, QColor colour);
    // Moves rows first..end-1 by `delta` rows (negative: up), as a scroll does.
    void ScrollRows(int first, int end, int delta);
    void Clear(QColor background);

    // While one lives, the canvas's draws gather their areas, and the last
    // one to end asks for one update of all of them.
    class Batch {
    public:
        explicit Batch(GuiCellCanvas& canvas);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        GuiCellCanvas& canvas_;
    };

    // The caret: a bar across the bottom of a cell, or none (column < 0).
    void SetCaret(int column, int row);

    // What was drawn: a row's characters (code page 932, blanks where nothing
    // was drawn) and attributes.
    std::string RowText(int row) const;
    std::vector<uint8_t> RowAttributes(int row) const;
    const QImage& Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Cell {
        char byte = ' ';
        uint8_t attribute = 0;
    };
    void GrowTo(int width, int height);
    // One glyph's part in a run: its picture's rows and how many of each
    // row's pixels go into the run.
    struct Piece {
        const QRgb* from;
        int stride;
        int pixels;
    };
    void BlitPieces(int x, int y);
    // An update of the area now, or with the batch's.
    void Changed(const QRect& area);
    Cell* CellAt(int column, int row);

    QFont font_;
    GuiGlyphCache glyphs_;
    std::vector<Piece> pieces_;
    int batchDepth_ = 0;
    QRect batchArea_;
    int cellWidth_ = 8;
    int cellHeight_ = 16;
    int ascent_ = 12;
    QImage image_;
    QColor clearColour_ = Qt::white;
    std::vector<Cell> cells_;
    int gridColumns_ = 0;
    int gridRows_ = 0;
    int caretColumn_ = -1;
    int caretRow_ = -1;
};
