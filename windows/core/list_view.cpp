/*
 * Moves a cursor and a view over a list of text lines, notes what must be redrawn, prepares rows
 * for painting and searches the lines. A cursor item is topItem + cursorRow; the step methods
 * change that pair, and the paging, arrow and scroll methods are built on them. Refresh goes back
 * to the saved pair, so a move must be committed before Refresh or it is lost. Redraw requests
 * pile up until the widget takes them, and PaintRow records where the cursor line was drawn so
 * that a later move can repaint it.
 */
#include "windows/core/list_view.h"

#include <algorithm>

#include "engine/messages.h"
#include "engine/request.h"
#include "engine/status_word.h"

namespace {

// One text for all list windows: find next in one window repeats a search begun in another.
std::string g_lastSearchText;

// Position of text in line from `from` on (bytes exactly); npos when none.
std::size_t Match(std::string_view line, std::string_view text, std::size_t from) {
    return from > line.size() ? std::string_view::npos : line.find(text, from);
}

// The byte after the character at `at` (a code page 932 pair counts as one).
std::size_t NextCharacter(std::string_view line, std::size_t at) {
    // Past the end the result exceeds the line's size, which Match answers with npos.
    if (at >= line.size()) return at + 1;
    const auto lead = static_cast<uint8_t>(line[at]);
    const bool pair = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    return at + (pair && at + 1 < line.size() ? 2 : 1);
}

}  // namespace

// While an engine error is pending, every line asked for shows its message, whatever the item.
// False means the window must supply the line itself.
bool ListView::BaseLineText(uint64_t item, std::string& text) const {
    if (g_engineKeyInput.errorWord != 0) {
        // The error word is the message id plus one, leaving 0 free for no error.
        std::string_view message = EngLoadMessage(static_cast<MessageId>(g_engineKeyInput.errorWord - 1));
        while (!message.empty() && (message.front() == '\n' || message.front() == ' ')) message.remove_prefix(1);
        text.assign(message);
        return true;
    }
    if (item >= itemCount) {
        text.clear();
        return true;
    }
    return false;
}

// Starts from the saved position, not the current one. If the list shrank to 30 items under 10
// rows, the top becomes 20 and the cursor row 9; an empty list gives 0 and 0.
void ListView::Refresh(bool recompute) {
    cursorRow = savedCursorRow;
    topItem = savedTop;
    if (topItem + cursorRow >= itemCount) {
        // The list shrank under the cursor: the cursor goes on its last item.
        cursorRow = 0;
        topItem = 0;
        if (itemCount > 0) {
            topItem = itemCount < rows ? 0 : itemCount - rows;
            cursorRow = static_cast<uint16_t>(itemCount - topItem - 1);
        }
        recompute = true;
    }
    if (recompute) {
        if (rows < itemCount || topItem > 0) {
            scrollBarState = kBarRange | kBarShown;
        } else {
            // Only the shown bit is dropped; Thumb needs both bits and so answers 0 for a hidden
            // bar.
            scrollBarState &= static_cast<uint16_t>(~kBarShown);
        }
    }
    Commit();
    RedrawAll();
}

bool ListView::KeepColumnVisible(bool) { return false; }

// With 110 items, 10 rows and top 25 the thumb is 25 * 1000 / 100 = 250. The test for a visible
// last item also keeps the divisor above zero.
uint16_t ListView::Thumb() const {
    if (scrollBarState != (kBarRange | kBarShown)) return 0;
    if (rows + topItem >= itemCount) return 1000;
    return static_cast<uint16_t>(topItem * 1000 / (itemCount - rows));
}

uint16_t ListView::MinClientRows() const {
    const uint16_t least = static_cast<uint16_t>(headerRows + 2);
    return itemCount != 0 && itemCount < least ? static_cast<uint16_t>(itemCount) : least;
}

// Hands each request out once: the pending set is empty afterwards.
ListRedraw ListView::TakeRedraw() {
    ListRedraw taken = std::move(redraw_);
    redraw_ = ListRedraw{};
    return taken;
}

void ListView::RedrawRow(uint16_t row) {
    if (row < rows && std::find(redraw_.rows.begin(), redraw_.rows.end(), row) == redraw_.rows.end())
        redraw_.rows.push_back(row);
}

// Stops on the last item. The cursor moves down first, and the list scrolls only once the cursor
// is on the bottom row.
bool ListView::StepDown() {
    if (topItem + cursorRow + 1 >= itemCount) return false;
    if (cursorRow + 1 >= rows) {
        ++topItem;
    } else {
        ++cursorRow;
    }
    return false;
}

// The cursor stops below the header rows, then the list scrolls. True comes only from the step
// that brings the top to 0, when the scroll bar may have to go.
bool ListView::StepUp() {
    if (cursorRow > headerRows) {
        --cursorRow;
    } else if (topItem > 0) {
        --topItem;
        return topItem == 0;
    }
    return false;
}

// Parks the cursor on the bottom row so that each step scrolls, then puts it back. 25 items in 10
// rows stop at top 15, however many steps remain.
bool ListView::PageDown() {
    if (cursorRow == 0 && headerRows > 0) cursorRow = headerRows;
    const uint16_t kept = cursorRow;
    cursorRow = rows > 0 ? static_cast<uint16_t>(rows - 1) : 0;
    bool reached = false;
    for (uint16_t i = headerRows; i < rows; ++i) reached |= StepDown();
    cursorRow = kept;
    Commit();
    return reached;
}

// The mirror of PageDown, with the cursor parked at row 0. The results are or-ed because steps
// after the top is reached answer false again.
bool ListView::PageUp() {
    if (cursorRow == 0 && headerRows > 0) cursorRow = headerRows;
    const uint16_t kept = cursorRow;
    cursorRow = 0;
    bool reached = false;
    for (uint16_t i = headerRows; i < rows; ++i) reached |= StepUp();
    cursorRow = kept;
    Commit();
    return reached;
}

// Expects the new position in place and the old one as arguments. A move also removes the mark of
// the last found text.
void ListView::RedrawAfterMove(uint16_t oldRow, uint64_t oldTop) {
    if (itemCount == 0) return;
    lastMatchLine = 0;
    if (cursorRow == oldRow && topItem != oldTop) {
        const uint64_t distance = topItem > oldTop ? topItem - oldTop : oldTop - topItem;
        if (distance == 1 && rows > headerRows + 2) {
            // One line: the data rows move by a row, the exposed row and its
            // neighbour are drawn anew, and the cursor row.
            const bool down = topItem > oldTop;
            redraw_.scroll = down ? 1 : -1;
            const uint16_t exposed = down ? static_cast<uint16_t>(rows - 1) : headerRows;
            RedrawRow(exposed);
            RedrawRow(down ? static_cast<uint16_t>(exposed - 1) : static_cast<uint16_t>(exposed + 1));
            if (cursorLineRow > 0) {
                // The old cursor line was shifted along with the pixels and must lose its colours:
                // painted at row 5 (cursorLineRow 6), it now sits at row 4 after a scroll down.
                const int moved = cursorLineRow - 1 + (down ? -1 : 1);
                if (moved >= headerRows && moved < rows) RedrawRow(static_cast<uint16_t>(moved));
            }
        } else {
            RedrawAll();
        }
    } else if (cursorRow != oldRow || topItem != oldTop) {
        if (cursorLineRow > 0) RedrawRow(static_cast<uint16_t>(cursorLineRow - 1));
    }
    RedrawRow(cursorRow);
    Commit();
}

void ListView::ArrowDown() {
    if (iconic) return;
    const uint16_t row = cursorRow;
    const uint64_t top = topItem;
    StepDown();
    RedrawAfterMove(row, top);
}

void ListView::ArrowUp() {
    if (iconic) return;
    const uint16_t row = cursorRow;
    const uint64_t top = topItem;
    const bool reached = StepUp();
    // Refresh below reads the saved position, so the step is committed first.
    Commit();
    if (reached) {
        Refresh(true);
    } else {
        RedrawAfterMove(row, top);
    }
}

// Past the last column the cursor goes to the first column of the next item. On the last item
// nothing moves, and the column is set back.
void ListView::ArrowRight() {
    if (columnCount == 0) return;
    ++columnIndex;
    if (columnIndex < columnCount) {
        if (!KeepColumnVisible(false)) RedrawRow(cursorRow);
    } else {
        const uint64_t item = CursorItem();
        const uint16_t row = cursorRow;
        const uint64_t top = topItem;
        StepDown();
        Commit();
        if (CursorItem() == item) {
            columnIndex = static_cast<uint16_t>(columnCount - 1);
        } else {
            columnIndex = 0;
            if (!KeepColumnVisible(false)) RedrawAfterMove(row, top);
        }
    }
    Commit();
}

// Before the first column the cursor goes to the last column of the item above; on the topmost
// item the column stays 0.
void ListView::ArrowLeft() {
    if (columnCount == 0) return;
    if (columnIndex > 0) {
        --columnIndex;
        if (!KeepColumnVisible(false)) RedrawRow(cursorRow);
    } else {
        const uint64_t item = CursorItem();
        const uint16_t row = cursorRow;
        const uint64_t top = topItem;
        StepUp();
        Commit();
        if (CursorItem() != item) {
            columnIndex = static_cast<uint16_t>(columnCount - 1);
            if (!KeepColumnVisible(false)) RedrawAfterMove(row, top);
        }
    }
    Commit();
}

// The cursor is put on the first data row to force a scroll. Row 5 under top 10 becomes row 6
// under top 9, still item 15; the row may thus reach `rows` or more until EndSelection.
bool ListView::ScrollLineUp() {
    const uint16_t row = cursorRow;
    const uint64_t top = topItem;
    cursorRow = headerRows;
    StepUp();
    if (topItem == top) {
        cursorRow = row;
        return false;
    }
    cursorRow = static_cast<uint16_t>(row + 1);
    // Passing the new row as the old one makes this count as a pure scroll.
    RedrawAfterMove(cursorRow, top);
    return true;
}

// Scrolls by stepping from the bottom row, so it fails once the last item is in view. The cursor
// row stops at 0.
bool ListView::ScrollLineDown() {
    const uint16_t row = cursorRow;
    const uint64_t top = topItem;
    cursorRow = rows > 0 ? static_cast<uint16_t>(rows - 1) : 0;
    StepDown();
    if (topItem == top) {
        cursorRow = row;
        return false;
    }
    // The cursor stays on its item, which may now lie above the view.
    cursorRow = row > 0 ? static_cast<uint16_t>(row - 1) : 0;
    RedrawAfterMove(cursorRow, top);
    return true;
}

void ListView::EndSelection() {
    if (rows > 0 && cursorRow >= rows) cursorRow = static_cast<uint16_t>(rows - 1);
    Commit();
}

void ListView::VScroll(ScrollCode code, uint16_t position) {
    bool flag = false;
    switch (code) {
        case ScrollCode::LineUp: ScrollLineUp(); return;
        case ScrollCode::LineDown: ScrollLineDown(); return;
        case ScrollCode::PageUp: flag = PageUp(); break;
        case ScrollCode::PageDown: flag = PageDown(); break;
        // The inverse of Thumb: position 250 with a largest top of 100 gives top 25.
        case ScrollCode::ThumbPosition: topItem = std::min<uint64_t>(position, 1000) * MaxTop() / 1000; break;
        case ScrollCode::Top: topItem = 0; break;
        case ScrollCode::Bottom: topItem = MaxTop(); break;
        default: return;  // dragging the thumb moves nothing; its release does
    }
    if (rows >= itemCount) topItem = 0;
    Commit();
    Refresh(flag);
}

// Clicks on header rows or below the view are ignored; below the last item the cursor stops on
// that item.
void ListView::MoveCursorToRow(uint16_t row) {
    if (row < headerRows || row >= rows) return;
    const uint16_t oldRow = cursorRow;
    const uint64_t oldTop = topItem;
    while (cursorRow < row && topItem + cursorRow + 1 < itemCount) StepDown();
    while (cursorRow > row) StepUp();
    RedrawAfterMove(oldRow, oldTop);
}

// Takes the 1-based matchLine; 0 means no hit. A hit among the visible data rows moves only the
// cursor.
void ListView::GoToItem() {
    if (matchLine == 0) return;
    const uint64_t n = matchLine - 1;
    if (n >= headerRows + topItem && n < rows + topItem) {
        const uint16_t row = cursorRow;
        const uint64_t top = topItem;
        cursorRow = static_cast<uint16_t>(n - topItem);
        RedrawAfterMove(row, top);
        return;
    }
    // A hit outside the view lands a third of the rows below the top.
    const uint64_t third = rows / 3;
    // Item 100 with 24 rows gives top 92 and row 8; in a list of 105 items the top is held at 81
    // and the row becomes 19.
    topItem = n > third ? std::min(n - third, MaxTop()) : 0;
    cursorRow = static_cast<uint16_t>(n - topItem);
    Commit();
    Refresh(false);
}

void ListView::SetActive(bool isActive) {
    active = isActive;
    if (cursorLineRow > 0 && itemCount > 0 && !iconic) RedrawRow(static_cast<uint16_t>(cursorLineRow - 1));
}

// Keeps the cursor on its item. Going from 20 rows to 10 with top 5 and row 15, item 20 ends up on
// row 9 under top 11.
void ListView::Resize(uint16_t newRows, uint16_t newColumns) {
    columns = newColumns;
    if (newRows != rows) {
        if (newRows >= itemCount) {
            cursorRow = static_cast<uint16_t>(topItem + cursorRow);
            topItem = 0;
        } else if (cursorRow >= newRows) {
            const uint16_t last = newRows > 0 ? static_cast<uint16_t>(newRows - 1) : 0;
            topItem += cursorRow - last;
            cursorRow = last;
        }
        rows = newRows;
    }
    Commit();
    KeepColumnVisible(true);
    Refresh(true);
}

// The paging methods commit their move themselves, and their answer tells Refresh whether to work
// out the scroll bar again.
bool ListView::Perform(ListAction action) {
    switch (action) {
        case ListAction::PageUp: Refresh(PageUp()); return true;
        case ListAction::PageDown: Refresh(PageDown()); return true;
        case ListAction::Left: ArrowLeft(); return true;
        case ListAction::Up: ArrowUp(); return true;
        case ListAction::Right: ArrowRight(); return true;
        case ListAction::Down: ArrowDown(); return true;
        case ListAction::ScrollTop: VScroll(ScrollCode::Top, 0); return true;
        case ListAction::ScrollEnd: VScroll(ScrollCode::Bottom, 0); return true;
        case ListAction::CtrlQ: ctrlQPending = true; return true;
        default: return false;
    }
}

RowPaint ListView::PaintRow(uint16_t row) {
    RowPaint paint;
    const uint16_t attribute = LineText(row, topItem + row, paint.text);
    if (attribute == kLineNothing) return paint;
    paint.attribute = attribute;
    if (attribute == kLineCursor) {
        // Noted for inactive windows too, since SetActive must find the row to recolour it.
        cursorLineRow = static_cast<uint16_t>(row + 1);
        if (!active) paint.attribute = kLineNormal;
    }
    if (columns < paint.text.size()) paint.text.resize(columns);
    if (lastMatchLine != 0 && topItem + row + 1 == lastMatchLine) {
        // A match starting in the last column or beyond is shown as ">>>" instead: with 80
        // columns, column 79 puts it at column 77.
        if (matchColumn + 1 < columns) {
            paint.markColumn = matchColumn;
            paint.markText = paint.text.substr(std::min<std::size_t>(matchColumn, paint.text.size()), matchLength);
        } else {
            paint.markColumn = columns >= 3 ? static_cast<uint16_t>(columns - 3) : 0;
            paint.markText = ">>>";
        }
    }
    return paint;
}

const std::string& ListView::LastSearchText() { return g_lastSearchText; }

// Starts on the cursor item and does not wrap round at the end. A new search forgets the last hit,
// so the cursor line is searched from its beginning.
bool ListView::Find(std::string_view text, bool next, const std::function<bool()>& cancelled) {
    if (!EngCheckNotRunning()) return false;
    if (next) {
        text = g_lastSearchText;
    } else {
        g_lastSearchText.assign(text);
        lastMatchLine = 0;
    }
    if (text.empty()) return false;
    uint64_t line = std::max(CursorItem(), searchFrom);
    std::string lineText;
    for (uint64_t looked = 0;; ++looked) {
        if (searchForward ? line >= itemCount : line + 1 == 0) break;
        if (looked % 16 == 15 && cancelled && cancelled()) return false;
        LineText(kWholeLine, line, lineText);
        std::size_t from = 0;
        // On the line of the last hit the search resumes one character further on, so overlapping
        // matches count: "aa" is found in "aaa" at 0, then at 1.
        if (line + 1 == lastMatchLine) from = NextCharacter(lineText, matchColumn);
        if (const std::size_t at = Match(lineText, text, from); at != std::string_view::npos) {
            matchLine = line + 1;
            matchColumn = static_cast<uint16_t>(std::min<std::size_t>(at, 0xFFFF));
            matchLength = static_cast<uint16_t>(std::min<std::size_t>(text.size(), 0xFFFF));
            GoToItem();
            // Set only after GoToItem, whose redraw path may clear it.
            lastMatchLine = matchLine;
            matchLine = 0;
            return true;
        }
        // Checked before the decrement, so a backward search ends at searchFrom and the unsigned
        // line number does not wrap below 0.
        if (!searchForward && line == searchFrom) break;
        line = searchForward ? line + 1 : line - 1;
    }
    EngPostMessage(NoticeId(kStringSearchNotFound), kPostNotice);
    return false;
}
