/*
 * Keeps a grid of text cells twice: as pixels in an off-screen image and as a byte and attribute
 * per cell, which the row readers return. Drawing and scrolling change the image at once, growing
 * it as needed, and report the touched area; painting only copies the image to the widget and lays
 * the caret over it. Reported areas go to Qt directly, or are gathered while a batch is open and
 * sent when the outermost one ends. Image and grid grow separately and never shrink, so text
 * outside a narrowed window is still there when it widens.
 */
#include "gui/cell_canvas.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <span>

#include "gui/gui_text.h"
#include "platform/cp932.h"

namespace {
constexpr int kCaretHeight = 2;
}  // namespace

GuiCellCanvas::GuiCellCanvas(QWidget* parent) : QWidget(parent) {
    // Qt then erases nothing before a paint, so paintEvent has to cover every pixel of the area it
    // is given.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    SetCellFont(font());
}

// Only the measures and the glyph pictures change here: the image keeps the pixels drawn in the
// old cell size until the text is drawn again. The lower bound of 1 keeps the divisions in Columns
// and Rows from dividing by zero.
void GuiCellCanvas::SetCellFont(const QFont& font) {
    font_ = font;
    const QFontMetrics metrics(font_);
    cellWidth_ = std::max(1, metrics.averageCharWidth());
    cellHeight_ = std::max(1, metrics.height());
    ascent_ = metrics.ascent();
    glyphs_.SetFont(font_, cellWidth_, cellHeight_, ascent_);
    update();
}

// Rounds up, so a column cut by the right edge counts: 805 pixels at 8 per cell give 101. Rows
// rounds down and counts whole rows only.
int GuiCellCanvas::Columns() const { return (width() + cellWidth_ - 1) / cellWidth_; }

int GuiCellCanvas::Rows() const { return height() / cellHeight_; }

// Each side grows on its own and neither shrinks; the old picture stays at the top left and the
// new part takes the last clear colour. The 32-bit format is what lets the blitters treat pixels
// as QRgb.
void GuiCellCanvas::GrowTo(int width, int height) {
    if (width <= image_.width() && height <= image_.height()) return;
    QImage grown(std::max(width, image_.width()), std::max(height, image_.height()), QImage::Format_RGB32);
    grown.fill(clearColour_);
    QPainter p(&grown);
    p.drawImage(0, 0, image_);
    image_ = std::move(grown);
}

// Null for a negative place; any other place is made to exist. Growth moves the cells, so a
// pointer from an earlier call is dead after it.
GuiCellCanvas::Cell* GuiCellCanvas::CellAt(int column, int row) {
    if (column < 0 || row < 0) return nullptr;
    if (column >= gridColumns_ || row >= gridRows_) {
        const int columns = std::max(gridColumns_, column + 1), rows = std::max(gridRows_, row + 1);
        std::vector<Cell> grown(static_cast<std::size_t>(columns) * rows);
        // Rows are copied one at a time because a wider grid changes every row's start: from 80 to
        // 100 columns, row 2 moves from index 160 to 200.
        for (int r = 0; r < gridRows_; ++r)
            std::copy_n(cells_.begin() + static_cast<std::ptrdiff_t>(r) * gridColumns_, gridColumns_,
                        grown.begin() + static_cast<std::ptrdiff_t>(r) * columns);
        cells_ = std::move(grown);
        gridColumns_ = columns;
        gridRows_ = rows;
    }
    return &cells_[static_cast<std::size_t>(row) * gridColumns_ + column];
}

GuiCellCanvas::Batch::Batch(GuiCellCanvas& canvas) : canvas_(canvas) { ++canvas_.batchDepth_; }

GuiCellCanvas::Batch::~Batch() {
    // Batches nest: only the end of the outermost one sends the gathered area, and clears it for
    // the next.
    if (--canvas_.batchDepth_ == 0 && !canvas_.batchArea_.isEmpty()) {
        canvas_.update(canvas_.batchArea_);
        canvas_.batchArea_ = QRect();
    }
}

void GuiCellCanvas::Changed(const QRect& area) {
    if (batchDepth_ == 0)
        update(area);
    else
        batchArea_ |= area;
}

namespace {

// Each piece's rows into the image below one another, the width of a cell
// known to the compiler, so that a cell's row is a few moves.
template <int kWidth, class Pieces>
void BlitFixed(const Pieces& pieces, QRgb* to, qsizetype stride, int height) {
    for (const auto& piece : pieces) {
        const QRgb* from = piece.from;
        QRgb* at = to;
        // A piece must be exactly one or two cells wide, as DrawRun makes them: whatever is not
        // one cell is copied as two.
        if (piece.pixels == kWidth) {
#pragma GCC unroll 4
            for (int y = 0; y < height; ++y, from += piece.stride, at += stride)
                std::memcpy(at, from, kWidth * sizeof(QRgb));
        } else {
#pragma GCC unroll 4
            for (int y = 0; y < height; ++y, from += piece.stride, at += stride)
                std::memcpy(at, from, 2 * kWidth * sizeof(QRgb));
        }
        to += piece.pixels;
    }
}

template <class Pieces>
void BlitAny(const Pieces& pieces, QRgb* to, qsizetype stride, int height) {
    for (const auto& piece : pieces) {
        const QRgb* from = piece.from;
        QRgb* at = to;
        for (int y = 0; y < height; ++y, from += piece.stride, at += stride)
            std::memcpy(at, from, static_cast<std::size_t>(piece.pixels) * sizeof(QRgb));
        to += piece.pixels;
    }
}

}  // namespace

// The image must already reach the end of the pieces, for nothing is clipped here. The stride is
// counted in pixels, not bytes, to step QRgb pointers.
void GuiCellCanvas::BlitPieces(int x, int y) {
    QRgb* pixels = reinterpret_cast<QRgb*>(image_.bits());
    const qsizetype stride = image_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    QRgb* to = pixels + static_cast<qsizetype>(y) * stride + x;
    const std::span<const Piece> pieces(pieces_);
    // Widths listed here get copies of constant size; any other width gives the same picture
    // through the general loop.
    switch (cellWidth_) {
        case 6: BlitFixed<6>(pieces, to, stride, cellHeight_); break;
        case 7: BlitFixed<7>(pieces, to, stride, cellHeight_); break;
        case 8: BlitFixed<8>(pieces, to, stride, cellHeight_); break;
        case 9: BlitFixed<9>(pieces, to, stride, cellHeight_); break;
        case 10: BlitFixed<10>(pieces, to, stride, cellHeight_); break;
        case 12: BlitFixed<12>(pieces, to, stride, cellHeight_); break;
        default: BlitAny(pieces, to, stride, cellHeight_); break;
    }
}

// Fills exactly the given number of cells: longer text is cut, shorter text padded with blanks.
// For 5 cells, "A", a double-byte character and "B" take cells 0, 1 to 2 and 3, and cell 4 becomes
// a blank.
void GuiCellCanvas::DrawRun(int column, int row, int cells, std::string_view text, uint8_t attribute, QColor foreground,
                            QColor background) {
    if (cells <= 0 || column < 0 || row < 0) return;
    const QRect area(column * cellWidth_, row * cellHeight_, cells * cellWidth_, cellHeight_);
    GrowTo(area.right() + 1, area.bottom() + 1);
    // Each character's picture (drawn once per colours) goes into its cells,
    // a double-byte one into two, cut at the run's end; the other cells take
    // the blank's picture, which is the background.
    const QRgb back = background.rgb();
    const QRgb fore = foreground.rgb();
    // The run's cells lie side by side in their row (the last one grows the grid).
    Cell* const runCells = CellAt(column + cells - 1, row) - (cells - 1);
    // The pieces hold pointers from Glyph until BlitPieces reads them, so trimming comes before
    // the first is taken, not between.
    glyphs_.Trim();
    pieces_.clear();
    int k = 0;
    for (std::size_t i = 0; k < cells && i < text.size(); ++i) {
        // A lead byte that ends the text has no partner and is drawn as a single cell.
        const std::size_t width = Cp932IsLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
        const std::string_view glyph = text.substr(i, width);
        const int span = std::min(static_cast<int>(width), cells - k);
        for (int b = 0; b < span; ++b) {
            runCells[k + b].byte = glyph[static_cast<std::size_t>(b)];
            runCells[k + b].attribute = attribute;
        }
        // The second number is the picture's full row length, the third the part shown. A
        // double-byte character with one cell left at width 8 has 16 and 8: its left half is
        // drawn.
        pieces_.push_back({glyphs_.Glyph(glyph, fore, back), static_cast<int>(width) * cellWidth_, span * cellWidth_});
        k += span;
        i += width - 1;
    }
    if (k < cells) {
        const Piece blank{glyphs_.Glyph(" ", fore, back), cellWidth_, cellWidth_};
        for (; k < cells; ++k) {
            runCells[k] = Cell{' ', attribute};
            pieces_.push_back(blank);
        }
    }
    BlitPieces(area.left(), area.top());
    Changed(area);
}

// Colours the lowest pixel line of the row from first up to, not including, end. The cells know
// nothing of it, so a later DrawRun over them wipes it out.
void GuiCellCanvas::DrawRowRule(int row, int first, int end, QColor colour) {
    if (end <= first) return;
    const int y = (row + 1) * cellHeight_ - 1;
    GrowTo(end * cellWidth_, y + 1);
    QRgb* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
    std::fill(line + first * cellWidth_, line + end * cellWidth_, colour.rgb());
    Changed(QRect(first * cellWidth_, y, (end - first) * cellWidth_, 1));
}

// Moves rows first to end - 1 down by delta, or up when it is negative. With 2, 10 and -1, rows 3
// to 9 land on 2 to 8, and row 9 keeps its old content for the caller to redraw.
void GuiCellCanvas::ScrollRows(int first, int end, int delta) {
    if (end <= first || delta == 0) return;
    GrowTo(width(), end * cellHeight_);
    const QRect source(0, first * cellHeight_, image_.width(), (end - first) * cellHeight_);
    // Source and target overlap in the same image, so the move goes through a copy; the clip keeps
    // it off the rows outside the range.
    const QImage moved = image_.copy(source);
    QPainter p(&image_);
    p.setClipRect(source);
    p.drawImage(0, (first + delta) * cellHeight_, moved);
    // Runs in the direction that reads each row before it is overwritten: from the top when moving
    // up, from the bottom when moving down.
    for (int r = delta < 0 ? first : end - 1; r >= first && r < end; r += delta < 0 ? 1 : -1) {
        const int from = r - delta;
        if (from < first || from >= end) continue;
        for (int c = 0; c < gridColumns_; ++c) *CellAt(c, r) = *CellAt(c, from);
    }
    Changed(source);
}

void GuiCellCanvas::Clear(QColor background) {
    // Kept for later: growth and paints beyond the image use this colour too.
    clearColour_ = background;
    image_.fill(background);
    std::fill(cells_.begin(), cells_.end(), Cell{});
    Changed(rect());
}

// A negative column hides the caret. It is never drawn into the image, so repainting the old strip
// brings back the text beneath.
void GuiCellCanvas::SetCaret(int column, int row) {
    if (column == caretColumn_ && row == caretRow_) return;
    const auto caretRect = [this](int c, int r) {
        return QRect(c * cellWidth_, (r + 1) * cellHeight_ - kCaretHeight, cellWidth_, kCaretHeight);
    };
    if (caretColumn_ >= 0) update(caretRect(caretColumn_, caretRow_));
    caretColumn_ = column;
    caretRow_ = row;
    if (caretColumn_ >= 0) update(caretRect(caretColumn_, caretRow_));
}

// One byte per cell over the grid's whole width, so a double-byte character gives its two bytes
// and positions match those of RowAttributes. A row outside the grid gives an empty result.
std::string GuiCellCanvas::RowText(int row) const {
    std::string text;
    if (row < 0 || row >= gridRows_) return text;
    for (int c = 0; c < gridColumns_; ++c) text += cells_[static_cast<std::size_t>(row) * gridColumns_ + c].byte;
    return text;
}

std::vector<uint8_t> GuiCellCanvas::RowAttributes(int row) const {
    std::vector<uint8_t> attributes;
    if (row < 0 || row >= gridRows_) return attributes;
    for (int c = 0; c < gridColumns_; ++c)
        attributes.push_back(cells_[static_cast<std::size_t>(row) * gridColumns_ + c].attribute);
    return attributes;
}

void GuiCellCanvas::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect area = event->rect();
    // The image covers the widget; only a part beyond it is cleared.
    const QRect covered = area & image_.rect();
    // Fills the whole area, then the image goes over the part it covers.
    if (covered != area) p.fillRect(area, clearColour_);
    p.drawImage(covered.topLeft(), image_, covered);
    if (caretColumn_ >= 0 && hasFocus())
        p.fillRect(caretColumn_ * cellWidth_, (caretRow_ + 1) * cellHeight_ - kCaretHeight, cellWidth_, kCaretHeight,
                   palette().color(QPalette::Text));
}

void GuiCellCanvas::resizeEvent(QResizeEvent* event) {
    // Only the image grows here; the grid waits until a cell is drawn.
    GrowTo(width(), height());
    QWidget::resizeEvent(event);
}
