/*
 * Keeps a square page of characters and attributes that is written through a cursor and turned
 * into paint runs for the cells that changed. GoToCell, SetAttribute and PutChar fill the current
 * cells; Flush compares them with the previous copy, which stands for what the screen shows, and
 * then makes the two equal. Scrolling moves the first shown cell and shifts the previous copy with
 * it, so the next Flush paints just the differences. Between BeginPageCopy and EndPageCopy the
 * same writing calls fill a text buffer instead and leave the cells alone.
 */
#include "ioview/core/io_cell_grid.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "ioview/core/io_text.h"

// Blank cells against a previous copy of zeros differ everywhere, so the first Flush paints its
// whole range.
IoCellGrid::IoCellGrid()
    : chars_(kCells, ' '), previousChars_(kCells, 0), attributes_(kCells, 0), previousAttributes_(kCells, 0) {}

// Moving to a row already counts it as content: row 9 makes the page at least 10 rows high. A
// position off the grid is accepted, and what is put there is dropped.
void IoCellGrid::GoToCell(std::uint16_t column, std::uint16_t row) {
    column_ = column;
    row_ = row;
    if (!noExtend_ && row < kIoGridSize) contentRows_ = std::max<std::uint16_t>(contentRows_, row + 1);
}

void IoCellGrid::PutChar(char c) {
    if (copying_) {
        // Characters past the measured width are dropped, which protects the CR LF at the end of
        // each row.
        if (column_ < copyWidth_ && row_ < copyRows_)
            copy_[static_cast<std::size_t>(row_) * (copyWidth_ + 2) + column_] = c;
    } else if (column_ < kIoGridSize && row_ < kIoGridSize) {
        chars_[Cell(column_, row_)] = c;
        attributes_[Cell(column_, row_)] = attribute_;
    }
    // The cursor moves on even past the edge, so long text is cut off and does not wrap. It stops
    // at 0xFFFF, since going round to 0 would write over the row's start.
    if (column_ < 0xFFFF) ++column_;
    // column_ has already advanced, so it equals the number of columns used.
    if (!noExtend_ && row_ < kIoGridSize)
        contentColumns_ = std::max<std::uint16_t>(contentColumns_, std::min<std::uint16_t>(column_, kIoGridSize));
}

void IoCellGrid::PutString(std::string_view text) {
    for (const char c : text) PutChar(c);
}

void IoCellGrid::SetAttribute(std::uint8_t attribute) {
    // Ignored during a page copy, so the colour in force before the copy is still in force after
    // it.
    if (!copying_) attribute_ = attribute;
}

// Bit 1 blanks the page and bit 2 forgets what the screen shows. Bit 1 alone, followed by drawing
// the page again, makes Flush return only the real differences; bit 2 makes it paint blanks and
// text afresh.
void IoCellGrid::Clear(unsigned flags) {
    if (flags & 1) {
        std::fill(chars_.begin(), chars_.end(), ' ');
        std::fill(attributes_.begin(), attributes_.end(), 0);
    }
    if (flags & 2) {
        std::fill(previousChars_.begin(), previousChars_.end(), 0);
        std::fill(previousAttributes_.begin(), previousAttributes_.end(), 0);
    }
}

void IoCellGrid::ResetExtent() {
    contentColumns_ = 1;
    contentRows_ = 1;
    firstColumn_ = 0;
    firstRow_ = 0;
}

void IoCellGrid::SetVisible(std::uint16_t columns, std::uint16_t rows) {
    visibleColumns_ = columns;
    visibleRows_ = rows;
}

// Returns runs of neighbouring changed cells with one attribute, placed relative to the first
// shown cell. During a page copy it returns nothing and leaves the previous copy as it is.
std::vector<IoPaintRun> IoCellGrid::Flush() {
    std::vector<IoPaintRun> runs;
    if (copying_) return runs;
    const std::uint16_t lastColumn =
        static_cast<std::uint16_t>(std::min<int>(firstColumn_ + visibleColumns_ + 4, kIoGridSize));
    const std::uint16_t lastRow = static_cast<std::uint16_t>(std::min<int>(firstRow_ + visibleRows_ + 4, kIoGridSize));
    for (std::uint16_t row = firstRow_; row < lastRow; ++row) {
        // The walk starts at column 0 even on a scrolled page, because only reading from the row's
        // start tells a lead byte from a second byte. With firstColumn_ 5 and a two-byte character
        // at 4, it steps from 4 to 6 and painting begins there.
        std::uint16_t column = 0;
        // A double-byte character that starts before the first column is passed whole.
        auto width = [&](std::uint16_t at) -> std::uint16_t {
            // A lead byte in the last column has no partner and counts as one cell, which keeps
            // the comparison inside the row.
            return Cp932IsLeadByte(static_cast<unsigned char>(chars_[Cell(at, row)])) && at + 1 < kIoGridSize ? 2 : 1;
        };
        while (column < firstColumn_) column = static_cast<std::uint16_t>(column + width(column));
        IoPaintRun* run = nullptr;
        while (column < lastColumn) {
            const std::uint16_t w = width(column);
            const std::size_t cell = Cell(column, row);
            // Both bytes of a wide character are compared, so a change in either half repaints the
            // pair.
            const bool changed = std::memcmp(&chars_[cell], &previousChars_[cell], w) != 0 ||
                                 std::memcmp(&attributes_[cell], &previousAttributes_[cell], w) != 0;
            // An unchanged cell or another attribute ends the run: if "abcd" changed everywhere
            // but at b, the runs are "a" at 0 and "cd" at 2.
            if (!changed || (run != nullptr && run->attribute != attributes_[cell])) run = nullptr;
            if (changed) {
                if (run == nullptr) {
                    runs.push_back({static_cast<std::uint16_t>(column - firstColumn_),
                                    static_cast<std::uint16_t>(row - firstRow_),
                                    {},
                                    attributes_[cell]});
                    // push_back may have moved the earlier runs, so the pointer is taken anew from
                    // the vector.
                    run = &runs.back();
                }
                run->text.append(&chars_[cell], w);
            }
            column = static_cast<std::uint16_t>(column + w);
        }
    }
    // The page now counts as shown; a second Flush with nothing put in between returns no runs.
    previousChars_ = chars_;
    previousAttributes_ = attributes_;
    return runs;
}

// Bounds the target by the grid only; ScrollWithin is the one that stops at the content's end.
void IoCellGrid::ScrollTo(bool relative, int column, int row) {
    const int newColumn = std::clamp(relative ? firstColumn_ + column : column, 0, kIoGridSize - 1);
    const int newRow = std::clamp(relative ? firstRow_ + row : row, 0, kIoGridSize - 1);
    // What the screen shows at cell c after the move is what it showed at
    // c - (distance): the previous copies move along.
    const int dc = newColumn - firstColumn_;
    const int dr = newRow - firstRow_;
    if (dc != 0 || dr != 0) {
        // Built in fresh arrays because source and target overlap. Going from column 0 to 3, cell
        // 3 takes what cell 0 had, and cells 0 to 2 keep the 0 that marks them as not shown.
        std::vector<char> chars(kCells, 0);
        std::vector<std::uint8_t> attributes(kCells, 0);
        for (int r = 0; r < kIoGridSize; ++r)
            for (int c = 0; c < kIoGridSize; ++c) {
                const int fromR = r - dr, fromC = c - dc;
                if (fromR < 0 || fromR >= kIoGridSize || fromC < 0 || fromC >= kIoGridSize) continue;
                chars[Cell(static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(r))] =
                    previousChars_[Cell(static_cast<std::uint16_t>(fromC), static_cast<std::uint16_t>(fromR))];
                attributes[Cell(static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(r))] =
                    previousAttributes_[Cell(static_cast<std::uint16_t>(fromC), static_cast<std::uint16_t>(fromR))];
            }
        previousChars_ = std::move(chars);
        previousAttributes_ = std::move(attributes);
    }
    firstColumn_ = static_cast<std::uint16_t>(newColumn);
    firstRow_ = static_cast<std::uint16_t>(newRow);
}

// Moves no further than needed and returns whether it moved. With 80 columns shown from 0, column
// 78 with width 4 ends at 82, so the first column becomes 2. With 25 rows shown from 0, row 30
// makes the first row 6 and is then the lowest one in view.
bool IoCellGrid::ScrollToShow(std::uint16_t column, std::uint16_t row, std::uint16_t width) {
    if (visibleColumns_ == 0 || visibleRows_ == 0) return false;
    int firstColumn = firstColumn_;
    int firstRow = firstRow_;
    if (column < firstColumn) {
        firstColumn = column;
    } else if (column + width > firstColumn + visibleColumns_) {
        firstColumn = column + width - visibleColumns_;
    }
    if (row < firstRow) {
        firstRow = row;
    } else if (row >= firstRow + visibleRows_) {
        firstRow = row - visibleRows_ + 1;
    }
    firstColumn = std::max(firstColumn, 0);
    firstRow = std::max(firstRow, 0);
    if (firstColumn == firstColumn_ && firstRow == firstRow_) return false;
    ScrollTo(false, firstColumn, firstRow);
    return true;
}

bool IoCellGrid::ScrollWithin(int column, int row) {
    // Content of 120 columns with 80 visible can start at 40 at most; content that fits is held at
    // 0.
    const int lastColumn = std::max(contentColumns_ - visibleColumns_, 0);
    const int lastRow = std::max(contentRows_ - visibleRows_, 0);
    column = std::clamp(column, 0, lastColumn);
    row = std::clamp(row, 0, lastRow);
    if (column == firstColumn_ && row == firstRow_) return false;
    ScrollTo(false, column, row);
    return true;
}

// Fixes the size from the content so far, so the page must have been drawn once before and is
// drawn again before EndPageCopy. Content of 80 by 25 takes 25 * 82 bytes: row r starts at r * 82
// and has its CR at offset 80.
void IoCellGrid::BeginPageCopy() {
    copyWidth_ = contentColumns_;
    copyRows_ = contentRows_;
    copy_.assign(static_cast<std::size_t>(copyRows_) * (copyWidth_ + 2), ' ');
    for (std::uint16_t r = 0; r < copyRows_; ++r) {
        copy_[static_cast<std::size_t>(r) * (copyWidth_ + 2) + copyWidth_] = '\r';
        copy_[static_cast<std::size_t>(r) * (copyWidth_ + 2) + copyWidth_ + 1] = '\n';
    }
    copying_ = true;
}

std::string IoCellGrid::EndPageCopy() {
    copying_ = false;
    // Hands the text over and leaves the buffer empty; later characters go to the cells again.
    return std::exchange(copy_, {});
}

char IoCellGrid::CharAt(std::uint16_t column, std::uint16_t row) const {
    return column < kIoGridSize && row < kIoGridSize ? chars_[Cell(column, row)] : ' ';
}

std::uint8_t IoCellGrid::AttributeAt(std::uint16_t column, std::uint16_t row) const {
    return column < kIoGridSize && row < kIoGridSize ? attributes_[Cell(column, row)] : 0;
}

std::string IoCellGrid::RowText(std::uint16_t row) const {
    if (row >= kIoGridSize) return {};
    std::string text(&chars_[Cell(0, row)], kIoGridSize);
    // On a blank row the search gives npos, and npos + 1 is 0, so everything is erased. "ab"
    // followed by blanks gives 1 + 1 = 2 and keeps both letters.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}
