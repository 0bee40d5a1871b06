// The view state every list window shares: the items (one text line each)
// and the view over them (top item, cursor row, column of the cursor item),
// paging and scrolling, the scroll bar's thumb from 0 to 1000, and the
// search over the lines. A window derives from ListView and supplies its
// lines; a widget paints the rows PaintRow gives and redraws what Redraw
// asks for. Counts and tops are 64 bits wide: a memory window over the whole
// address space has 2^32 lines.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "windows/core/list_keys.h"

// Attributes of a line: the cursor line, a normal line, nothing to draw;
// any other value is a highlighted line.
enum LineAttribute : uint16_t { kLineNormal = 7, kLineCursor = 0x70, kLineNothing = 0xFFFF };
// The row number of a line asked for as a whole (a search), not for a view row.
inline constexpr uint16_t kWholeLine = 0xFFFF;

// Scroll-bar codes, as the window system numbers them.
enum class ScrollCode : uint16_t {
    LineUp = 0,
    LineDown = 1,
    PageUp = 2,
    PageDown = 3,
    ThumbPosition = 4,
    ThumbTrack = 5,
    Top = 6,
    Bottom = 7,
    EndScroll = 8,
};

// What the widget redraws after an operation: everything, or a one-line
// pixel scroll of the data rows (+1 the rows move up, -1 down) and single rows.
struct ListRedraw {
    bool all = false;
    int scroll = 0;
    std::vector<uint16_t> rows;
};

// One row as the widget paints it.
struct RowPaint {
    uint16_t attribute = kLineNothing;  // as drawn: kLineCursor only in the active window
    std::string text;
    // The found text drawn again in the swapped colours: at markColumn, markText.
    uint16_t markColumn = 0;
    std::string markText;
    // The memory window inverts one cell of its cursor line instead of the line.
    uint16_t cellColumn = 0;
    uint16_t cellWidth = 0;
};

class ListView {
public:
    virtual ~ListView() = default;

    // The line of `item` at view row `row` (kWholeLine for a search) into
    // text; its attribute. Windows call BaseLineText first.
    virtual uint16_t LineText(uint16_t row, uint64_t item, std::string& text) = 0;
    // Re-reads the list after a stop, a load or a change: windows that know
    // their count read it first, then call ListView::Refresh(true).
    virtual void Refresh(bool recompute);
    // Shifts the columns so that the cursor cell is visible; true when it moved.
    virtual bool KeepColumnVisible(bool afterResize);
    // The cursor to the found item (matchLine).
    virtual void GoToItem();
    virtual RowPaint PaintRow(uint16_t row);

    // MDI activation: the cursor line is drawn again in its new colours.
    void SetActive(bool isActive);
    // The client area in text cells (a resize).
    void Resize(uint16_t rows, uint16_t columns);
    // Cursor and page moves; StepUp and PageUp answer true when top reached 0.
    bool StepDown();
    bool StepUp();
    bool PageDown();
    bool PageUp();
    void ArrowDown();
    void ArrowUp();
    void ArrowLeft();
    void ArrowRight();
    // A scroll bar's line scroll: the list moves under the cursor item,
    // which may leave the view; true when it moved.
    bool ScrollLineUp();
    bool ScrollLineDown();
    // After a mouse selection: the cursor row back inside the view.
    void EndSelection();
    void VScroll(ScrollCode code, uint16_t position);
    // The cursor to view row `row` (a click), one step at a time.
    void MoveCursorToRow(uint16_t row);
    // The moves of the key and character tables; false for actions that are
    // the window's or the widget's.
    bool Perform(ListAction action);

    // Find: the search text (the find dialog's, or the last one for find
    // next) over the lines from the cursor item. Refused while the target
    // runs (string 728 on the status bar); string 722 when nothing is found.
    // `cancelled` is asked every 16 lines (Esc). True on a hit.
    bool Find(std::string_view text, bool next, const std::function<bool()>& cancelled = {});
    // The text of the last search, for find next and its enabler.
    static const std::string& LastSearchText();

    // The scroll bar: shown, and the thumb 0 to 1000.
    bool ScrollBarShown() const { return (scrollBarState & kBarShown) != 0; }
    uint16_t Thumb() const;
    // View rows that show an item (the widget paints these, and no others).
    uint16_t VisibleRows() const {
        return topItem >= itemCount ? 0 : static_cast<uint16_t>(std::min<uint64_t>(rows, itemCount - topItem));
    }
    // Rows the client area needs at least.
    uint16_t MinClientRows() const;
    // The item under the cursor, which every action takes.
    uint64_t CursorItem() const { return topItem + cursorRow; }
    // The widget takes what it must redraw.
    ListRedraw TakeRedraw();
    void Commit() {
        savedTop = topItem;
        savedCursorRow = cursorRow;
    }

    uint64_t baseItem = 0;  // the inspect window's first element
    uint64_t itemCount = 0;
    uint64_t topItem = 0;
    uint64_t savedTop = 0;
    uint16_t columnIndex = 0;
    uint16_t cursorRow = 0;
    uint16_t savedCursorRow = 0;
    uint16_t columnShift = 0;
    uint16_t columnCount = 0;
    uint16_t cursorLineRow = 0;  // view row + 1 of the cursor line as last painted; 0 none
    bool active = false;
    bool iconic = false;
    uint16_t scrollBarState = 0;
    bool ctrlQPending = false;
    uint16_t headerRows = 0;
    uint16_t rows = 0;
    uint16_t columns = 0;
    // The search: the found item (1-based, 0 none), the last found item,
    // which stays marked until the next move, and where the text matched.
    uint64_t matchLine = 0;
    uint64_t lastMatchLine = 0;
    uint16_t matchColumn = 0;
    uint16_t matchLength = 0;
    bool searchForward = true;
    // Inspect windows search from their first element line.
    uint64_t searchFrom = 0;

    static constexpr uint16_t kBarRange = 0x01;
    static constexpr uint16_t kBarShown = 0x02;

protected:
    // The pending engine error's text, or an empty line past the end: true
    // when the line is given so (attribute kLineNormal).
    bool BaseLineText(uint64_t item, std::string& text) const;
    // Redraws after a move from (old row, old top) and commits.
    void RedrawAfterMove(uint16_t oldRow, uint64_t oldTop);
    void RedrawRow(uint16_t row);
    void RedrawAll() { redraw_.all = true; }
    uint64_t MaxTop() const { return itemCount > rows ? itemCount - rows : 0; }

private:
    ListRedraw redraw_;
};
