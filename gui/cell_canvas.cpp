#include "gui/cell_canvas.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "gui/gui_text.h"
#include "platform/cp932.h"

namespace {
constexpr int kCaretHeight = 2;
constexpr std::size_t kGlyphPictures = 8192;
}  // namespace

GuiCellCanvas::GuiCellCanvas(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    SetCellFont(font());
}

void GuiCellCanvas::SetCellFont(const QFont& font) {
    font_ = font;
    glyphs_.clear();
    const QFontMetrics metrics(font_);
    cellWidth_ = std::max(1, metrics.averageCharWidth());
    cellHeight_ = std::max(1, metrics.height());
    ascent_ = metrics.ascent();
    update();
}

int GuiCellCanvas::Columns() const { return (width() + cellWidth_ - 1) / cellWidth_; }

int GuiCellCanvas::Rows() const { return height() / cellHeight_; }

void GuiCellCanvas::GrowTo(int width, int height) {
    if (width <= image_.width() && height <= image_.height()) return;
    QImage grown(std::max(width, image_.width()), std::max(height, image_.height()), QImage::Format_RGB32);
    grown.fill(clearColour_);
    QPainter p(&grown);
    p.drawImage(0, 0, image_);
    image_ = std::move(grown);
}

GuiCellCanvas::Cell* GuiCellCanvas::CellAt(int column, int row) {
    if (column < 0 || row < 0) return nullptr;
    if (column >= gridColumns_ || row >= gridRows_) {
        const int columns = std::max(gridColumns_, column + 1), rows = std::max(gridRows_, row + 1);
        std::vector<Cell> grown(static_cast<std::size_t>(columns) * rows);
        for (int r = 0; r < gridRows_; ++r)
            std::copy_n(cells_.begin() + static_cast<std::ptrdiff_t>(r) * gridColumns_, gridColumns_,
                        grown.begin() + static_cast<std::ptrdiff_t>(r) * columns);
        cells_ = std::move(grown);
        gridColumns_ = columns;
        gridRows_ = rows;
    }
    return &cells_[static_cast<std::size_t>(row) * gridColumns_ + column];
}

namespace {

// A glyph's row into the picture: a few pixels, moved four at a time so that
// no library call is paid for every row of every cell.
void CopyPixels(const QRgb* from, int count, QRgb* to) {
    int p = 0;
    for (; p + 4 <= count; p += 4) std::memcpy(to + p, from + p, 4 * sizeof(QRgb));
    for (; p < count; ++p) to[p] = from[p];
}

}  // namespace

void GuiCellCanvas::FillCells(QRgb* pixels, qsizetype stride, const QRect& area, QRgb colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::fill_n(pixels + y * stride + area.left(), area.width(), colour);
}

const QImage& GuiCellCanvas::Glyph(std::string_view glyph, QRgb foreground, QRgb background) {
    uint64_t key = static_cast<uint8_t>(glyph[0]);
    if (glyph.size() > 1) key |= static_cast<uint64_t>(static_cast<uint8_t>(glyph[1])) << 8;
    key = key << 48 ^ static_cast<uint64_t>(foreground & 0xFFFFFF) << 24 ^ (background & 0xFFFFFF);
    // Only a screen of rare characters in many colours comes near the bound.
    if (glyphs_.size() >= kGlyphPictures) glyphs_.clear();
    auto [at, added] = glyphs_.try_emplace(key);
    if (added) {
        QImage& picture = at->second;
        picture = QImage(cellWidth_ * static_cast<int>(glyph.size()), cellHeight_, QImage::Format_RGB32);
        picture.fill(background);
        QPainter p(&picture);
        p.setFont(font_);
        p.setPen(QColor::fromRgb(foreground));
        p.drawText(0, ascent_, GuiFromCp932(glyph));
    }
    return at->second;
}

void GuiCellCanvas::DrawRun(int column, int row, int cells, std::string_view text, uint8_t attribute, QColor foreground,
                            QColor background) {
    if (cells <= 0 || column < 0 || row < 0) return;
    const QRect area(column * cellWidth_, row * cellHeight_, cells * cellWidth_, cellHeight_);
    GrowTo(area.right() + 1, area.bottom() + 1);
    // Straight into the picture's pixels: each character's picture (drawn
    // once per colours) goes into its cells, a double-byte one into two, cut
    // at the run's end; the other cells are filled with the background.
    QRgb* pixels = reinterpret_cast<QRgb*>(image_.bits());
    const qsizetype stride = image_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    const QRgb back = background.rgb();
    const QRgb fore = foreground.rgb();
    // The run's cells lie side by side in their row (the last one grows the grid).
    Cell* const runCells = CellAt(column + cells - 1, row) - (cells - 1);
    for (int k = 0; k < cells; ++k) {
        runCells[k].byte = ' ';
        runCells[k].attribute = attribute;
    }
    int k = 0;
    for (std::size_t i = 0; k < cells && i < text.size(); ++i) {
        const std::size_t width = Cp932IsLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
        const std::string_view glyph = text.substr(i, width);
        const int span = std::min(static_cast<int>(width), cells - k);
        for (int b = 0; b < span; ++b) runCells[k + b].byte = glyph[static_cast<std::size_t>(b)];
        const int x = (column + k) * cellWidth_;
        if (glyph == " ") {
            FillCells(pixels, stride, QRect(x, area.top(), cellWidth_, cellHeight_), back);
        } else {
            const QImage& picture = Glyph(glyph, fore, back);
            const auto* from = reinterpret_cast<const QRgb*>(picture.constBits());
            const qsizetype fromStride = picture.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
            const int count = span * cellWidth_;
            for (int y = 0; y < cellHeight_; ++y)
                CopyPixels(from + y * fromStride, count, pixels + (area.top() + y) * stride + x);
        }
        k += span;
        i += width - 1;
    }
    if (k < cells)
        FillCells(pixels, stride, QRect((column + k) * cellWidth_, area.top(), (cells - k) * cellWidth_, cellHeight_),
                  back);
    update(area);
}

void GuiCellCanvas::DrawRowRule(int row, int first, int end, QColor colour) {
    if (end <= first) return;
    const int y = (row + 1) * cellHeight_ - 1;
    GrowTo(end * cellWidth_, y + 1);
    QPainter p(&image_);
    p.setPen(colour);
    p.drawLine(first * cellWidth_, y, end * cellWidth_ - 1, y);
    update(QRect(first * cellWidth_, y, (end - first) * cellWidth_, 1));
}

void GuiCellCanvas::ScrollRows(int first, int end, int delta) {
    if (end <= first || delta == 0) return;
    GrowTo(width(), end * cellHeight_);
    const QRect source(0, first * cellHeight_, image_.width(), (end - first) * cellHeight_);
    const QImage moved = image_.copy(source);
    QPainter p(&image_);
    p.setClipRect(source);
    p.drawImage(0, (first + delta) * cellHeight_, moved);
    for (int r = delta < 0 ? first : end - 1; r >= first && r < end; r += delta < 0 ? 1 : -1) {
        const int from = r - delta;
        if (from < first || from >= end) continue;
        for (int c = 0; c < gridColumns_; ++c) *CellAt(c, r) = *CellAt(c, from);
    }
    update(source);
}

void GuiCellCanvas::Clear(QColor background) {
    clearColour_ = background;
    image_.fill(background);
    std::fill(cells_.begin(), cells_.end(), Cell{});
    update();
}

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
    p.fillRect(area, clearColour_);
    p.drawImage(area.topLeft(), image_, area);
    if (caretColumn_ >= 0 && hasFocus())
        p.fillRect(caretColumn_ * cellWidth_, (caretRow_ + 1) * cellHeight_ - kCaretHeight, cellWidth_, kCaretHeight,
                   palette().color(QPalette::Text));
}

void GuiCellCanvas::resizeEvent(QResizeEvent* event) {
    GrowTo(width(), height());
    QWidget::resizeEvent(event);
}
