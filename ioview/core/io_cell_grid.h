// The detail pane's cells: 200 × 200 characters with their attributes, and
// copies of what the screen shows, so that a flush paints only changed runs.
// Every write is clipped to the grid. While a page copy is made, characters
// go into a text image instead.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::uint16_t kIoGridSize = 200;

enum IoCellAttribute : std::uint8_t { kIoNormal = 0, kIoInverse = 1, kIoPressed = 2 };

// One text output of a flush: cells from (column, row) of the contents, in
// one attribute; column and row are relative to the scroll position.
struct IoPaintRun {
    std::uint16_t column = 0;
    std::uint16_t row = 0;
    std::string text;  // code page 932
    std::uint8_t attribute = kIoNormal;
};

class IoCellGrid {
public:
    IoCellGrid();

    // The write position; unless no-extend is set, content rows grow to row + 1.
    void GoToCell(std::uint16_t column, std::uint16_t row);
    void PutChar(char c);
    void PutString(std::string_view text);
    void SetAttribute(std::uint8_t attribute);
    void SetNoExtend(bool on) { noExtend_ = on; }
    // Flag 1: blanks and attribute 0; flag 2: the previous copies cleared (the
    // next flush repaints every cell).
    void Clear(unsigned flags);

    // How far the contents reach; reset to one cell when a new entry is shown.
    std::uint16_t ContentColumns() const { return contentColumns_; }
    std::uint16_t ContentRows() const { return contentRows_; }
    void ResetExtent();

    // The visible size in cells (the client size over the cell size).
    void SetVisible(std::uint16_t columns, std::uint16_t rows);
    std::uint16_t VisibleColumns() const { return visibleColumns_; }
    std::uint16_t VisibleRows() const { return visibleRows_; }
    std::uint16_t FirstColumn() const { return firstColumn_; }
    std::uint16_t FirstRow() const { return firstRow_; }

    // The changed runs of the visible cells; the previous copies then equal the cells.
    std::vector<IoPaintRun> Flush();
    // Moves the scroll position (relative or absolute) and the previous
    // copies with it, so that the next flush paints only what differs.
    void ScrollTo(bool relative, int column, int row);
    // Scrolls so that the cells column to column + width - 1 of the row are
    // visible; false when nothing had to move.
    bool ScrollToShow(std::uint16_t column, std::uint16_t row, std::uint16_t width);
    // Scrolls to a position kept within 0 to contents - visible (the scroll
    // bars' and a resize's limit); false when it is where it was.
    bool ScrollWithin(int column, int row);

    // A page copy: one text row of content columns per content row, each
    // ended by CR LF; while it is set writes go there and flushes do nothing.
    void BeginPageCopy();
    std::string EndPageCopy();
    bool CopyingPage() const { return copying_; }

    char CharAt(std::uint16_t column, std::uint16_t row) const;
    std::uint8_t AttributeAt(std::uint16_t column, std::uint16_t row) const;
    // A row's characters without trailing blanks.
    std::string RowText(std::uint16_t row) const;

private:
    static std::size_t Cell(std::uint16_t column, std::uint16_t row) {
        return static_cast<std::size_t>(row) * kIoGridSize + column;
    }
    static constexpr std::size_t kCells = static_cast<std::size_t>(kIoGridSize) * kIoGridSize;

    std::vector<char> chars_, previousChars_;
    std::vector<std::uint8_t> attributes_, previousAttributes_;
    std::uint16_t column_ = 0, row_ = 0;
    std::uint16_t contentColumns_ = 1, contentRows_ = 1;
    std::uint16_t visibleColumns_ = 0, visibleRows_ = 0;
    std::uint16_t firstColumn_ = 0, firstRow_ = 0;
    std::uint8_t attribute_ = kIoNormal;
    bool noExtend_ = false;
    bool copying_ = false;
    std::uint16_t copyWidth_ = 0, copyRows_ = 0;
    std::string copy_;
};
