/*
 * Builds the rows of an expandable view: a row for each watch and, under an open one, rows for its
 * members, elements or pointer target. Rows are stored parent first with a level, and a build
 * rewrites them in place from the top. The count is the build position, so rows at or behind it
 * still hold the previous build's flags and levels, which is how open rows stay open. A toggle
 * only sets a flag; the next build applies it and moves the flags of the rows behind to match.
 * Building and expanding share the model set in g_watchCurrentModel.
 */
#include "symbols/watch_rows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/console_routing.h"
#include "engine/messages.h"
#include "engine/retmain.h"
#include "engine/run_state.h"
#include "symbols/expr_state.h"
#include "symbols/value_rows.h"
#include "symbols/value_types.h"
#include "symbols/watch_list.h"

WatchRowModel g_watchListRows;
// The row helpers work on the model this points to, so a builder sets it before calling them.
WatchRowModel* g_watchCurrentModel = &g_watchListRows;

namespace {

constexpr std::size_t kWatchTopMarkerColumn = 3;

WatchRowModel& Model() { return *g_watchCurrentModel; }

void StoreExpression(WatchItem& item, const std::string& text) {
    const std::size_t n = std::min(text.size(), kWatchExpressionBytes - 1);
    std::memcpy(item.expression, text.data(), n);
    item.expression[n] = '\0';
}

void PutMarker(std::size_t row, std::size_t column, char marker) {
    auto& line = Model().lines[row];
    // Only an existing character is replaced. Writing at or behind the terminator would have no
    // visible effect or would join old text to the line.
    if (column + 1 < line.size() && std::strlen(line.data()) > column) line[column] = marker;
}

// Rows [first, end) leave the table: the rows behind move up, the freed rows
// at the end are cleared.
void RemoveRows(WatchRowModel& m, std::size_t first, std::size_t end) {
    if (end <= first) return;
    std::move(m.rows.begin() + static_cast<std::ptrdiff_t>(end), m.rows.end(),
              m.rows.begin() + static_cast<std::ptrdiff_t>(first));
    // Lines move together with their rows, as both tables share one index.
    std::move(m.lines.begin() + static_cast<std::ptrdiff_t>(end), m.lines.end(),
              m.lines.begin() + static_cast<std::ptrdiff_t>(first));
    // The count is left alone: during a build the removed rows lie behind it, and
    // WatchDeleteEntryRows adjusts it itself.
    WatchClearRows(m, kWatchRowTable - (end - first));
}

// The rows after row with a higher level (its former children) give up their positions.
void DropChildren(std::size_t row) {
    // Descendants are the unbroken run of deeper levels: with levels 1 2 3 2 1 and row 0, rows 1
    // to 3 go.
    WatchRowModel& m = Model();
    std::size_t end = row + 1;
    while (end < kWatchRowTable && m.rows[end].level > m.rows[row].level) ++end;
    RemoveRows(m, row + 1, end);
}

// Keeps g_consoleRouting as it was across a build that may leave by a jump.
class RoutingKeeper {
public:
    RoutingKeeper() : saved_(g_consoleRouting) {}
    ~RoutingKeeper() { g_consoleRouting = saved_; }
    RoutingKeeper(const RoutingKeeper&) = delete;
    RoutingKeeper& operator=(const RoutingKeeper&) = delete;

private:
    ConsoleRouting saved_;
};

// A row whose value could not be read: a pending collapse is applied (its
// children go, its marker becomes a blank), an open row keeps its '-', other
// pending toggles are dropped, and the row is marked stale.
void MarkUnread(std::size_t row, std::size_t markerColumn) {
    WatchItem& item = Model().rows[row];
    const bool open = (item.flags & (kRowExpandable | kRowExpanded)) == (kRowExpandable | kRowExpanded);
    if (open && (item.flags & kRowToggle) != 0) {
        item.flags = static_cast<std::uint8_t>(item.flags & ~(kRowToggle | kRowExpanded));
        DropChildren(row);
        PutMarker(row, markerColumn, ' ');
    } else if (open) {
        // The line may just have been formatted afresh, without its marker, so the '-' is put
        // back.
        PutMarker(row, markerColumn, '-');
    }
    item.flags = static_cast<std::uint8_t>((item.flags & ~kRowToggle) | kRowStale);
}

// A child row that could not be read: stale, no '+' (it cannot be opened) and
// "???" for its value.
void ShowUnread(std::size_t row, std::size_t markerColumn) {
    MarkUnread(row, markerColumn);
    char* line = Model().lines[row].data();
    char* first = line + std::strspn(line, " ");
    if (*first == '+') *first = ' ';
    if (char* equals = std::strstr(line, " = "); equals != nullptr) {
        // Skips the three characters of " = ". The four bytes copied include the terminator, which
        // cuts off the rest of the old value.
        const std::size_t at = static_cast<std::size_t>(equals - line) + 3;
        if (at + 4 <= kWatchLineBytes) std::memcpy(line + at, "???", 4);
    }
}

// Used for child rows, which start at level 2: column 7, then 9 for level 3. Top rows use column
// 3, the blank behind the number and bar.
std::size_t MarkerColumn(unsigned level) { return kWatchTopMarkerColumn + 2 * level; }

bool IsExpandable(const ValueExpansion& e) {
    return e.kind == ValueExpansion::kPointer || e.kind == ValueExpansion::kStruct || e.kind == ValueExpansion::kArray;
}

// One child row: its text after the marker column, its expression and level;
// expanded children are expanded in turn, or, when its value could not be
// read, keep their rows with "???". 1 when the row limit stopped it.
int AddChild(const char* text, const std::string& expression, unsigned level, bool unread) {
    // Callers check the row limit first, so row lies inside the table. The flags found there come
    // from the previous build and say whether this child was open.
    WatchRowModel& m = Model();
    const std::size_t row = m.count;
    // Copied at once, because printing any row further down overwrites the global.
    const ValueExpansion child = g_valExpansion;
    const std::size_t markerColumn = MarkerColumn(level);
    // Blanks up to and including the marker column leave a place for '+' or '-'.
    std::string line(markerColumn + 1, ' ');
    line += text;
    line.resize(std::min(line.size(), kWatchLineBytes - 1));
    std::memcpy(m.lines[row].data(), line.c_str(), line.size() + 1);
    WatchItem& item = m.rows[row];
    item.level = static_cast<std::uint8_t>(level);
    // A child's expression longer than the field is not kept (nor expanded).
    const bool fits = expression.size() < kWatchExpressionBytes;
    // Stored before WatchRowExpandState, which measures the expression in the item.
    StoreExpression(item, fits ? expression : std::string());
    if (unread) {
        ShowUnread(row, markerColumn);
        ++m.count;
        // The children cannot be read again either, so their old rows are taken over to keep the
        // open state.
        if ((item.flags & kRowExpanded) != 0) WatchMarkStale(level);
        return 0;
    }
    WatchSavedFlags saved;
    if (IsExpandable(child) && fits) {
        saved = WatchRowExpandState(row, false, markerColumn);
    } else {
        item.flags = 0;
    }
    // The row must be counted before its children are added, since they are placed at the count.
    ++m.count;
    if ((item.flags & kRowExpanded) == 0 || level >= kWatchMaxLevel) return 0;
    const int stopped = WatchExpandRows(expression.c_str(), child, level);
    // Done even when the row limit stopped the expansion, so that the rows behind get back what
    // was moved aside.
    WatchRestoreRowFlags(std::move(saved));
    return stopped;
}

}  // namespace

void WatchClearRows(WatchRowModel& model, std::size_t first) {
    for (std::size_t i = first; i < kWatchRowTable; ++i) {
        model.rows[i] = WatchItem{};
        model.lines[i][0] = '\0';
    }
}

WatchSavedFlags WatchRowExpandState(std::size_t row, bool anyLength, std::size_t markerColumn) {
    WatchRowModel& m = Model();
    WatchItem& item = m.rows[row];
    const bool toggled = (item.flags & kRowToggle) != 0;
    // Applies the pending toggle exactly once: the open bit flips and the request is cleared.
    if (toggled) item.flags = static_cast<std::uint8_t>((item.flags ^ kRowExpanded) & ~kRowToggle);
    item.flags = static_cast<std::uint8_t>((item.flags & ~kRowStale) | kRowExpandable);
    WatchSavedFlags saved;
    bool open =
        (item.flags & kRowExpanded) != 0 && (anyLength || std::strlen(item.expression) < kWatchExpandableLength);
    // Only a row that has just been opened pushes its followers down. If it was open already, its
    // children sit in the same positions as before and their flags still fit.
    if (open && toggled) {
        saved.reset(new (std::nothrow) WatchSavedRows);
        // Without the block the followers' state could not move aside: the row stays closed.
        open = saved != nullptr;
        for (std::size_t i = row + 1; saved != nullptr && i < kWatchRowTable; ++i) {
            // Example: A in row 0 is opened while B in row 1 is open. B's flags go to slot 0, and
            // once A's two children fill rows 1 and 2 they return at row 3. Clearing the flags
            // here makes the new children start closed.
            saved->levels[i - row - 1] = m.rows[i].level;
            saved->flags[i - row - 1] = m.rows[i].flags;
            m.rows[i].flags = 0;
        }
    }
    if (!open) {
        item.flags = static_cast<std::uint8_t>(item.flags & ~kRowExpanded);
        // Closing removes the old child rows, so the next row's flags move up to where that row
        // will now be built.
        if (toggled) DropChildren(row);
    }
    PutMarker(row, markerColumn, open ? '-' : '+');
    return saved;
}

// Call this once the children are in place, when the count is the first position behind them. Null
// means that nothing was moved aside.
void WatchRestoreRowFlags(WatchSavedFlags saved) {
    if (saved == nullptr) return;
    WatchRowModel& m = Model();
    // The children took positions: whatever was saved beyond the table is gone.
    for (std::size_t i = 0; m.count + i < kWatchRowTable; ++i) {
        m.rows[m.count + i].level = saved->levels[i];
        m.rows[m.count + i].flags = saved->flags[i];
    }
}

// Recurses through AddChild, depth first, so a child's own children directly follow it. Returns 1
// once the row limit is reached, which ends the outer levels too.
int WatchExpandRows(const char* parentExpression, const ValueExpansion& parent, unsigned parentLevel) {
    const unsigned level = parentLevel + 1;
    char text[kWatchLineBytes];
    if (parent.kind == ValueExpansion::kStruct) {
        MemberCursor cursor;
        const std::uint32_t count = ValMembersOf(parent.value.type, cursor);
        MemberInfo member;
        for (std::uint32_t i = 0; i < count && ValNextMember(cursor, member); ++i) {
            // A static member is not stored in the object, so an offset from the parent's address
            // would not reach it.
            if (member.location == MemberInfo::Location::kStatic) continue;
            if (Model().count >= kWatchRowLimit) return 1;
            // A fresh check for each child, so an unreadable member does not mark its siblings. It
            // is asked before AddChild runs, so reads for deeper rows do not count either.
            const ExprMapCheck reads;
            ValFormatMemberRow(parent, member, text, sizeof text);
            const std::string expression = ValMemberExpression(parentExpression, member.name);
            if (AddChild(text, expression, level, reads.Unmapped()) != 0) return 1;
        }
        return 0;
    }
    const bool pointer = parent.kind == ValueExpansion::kPointer;
    // A pointer has one child, its target at index 0. An array is capped at the row limit, as no
    // more elements could be shown.
    const std::uint32_t count = pointer ? 1 : std::min<std::uint32_t>(parent.count, kWatchRowLimit);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (Model().count >= kWatchRowLimit) return 1;
        const ExprMapCheck reads;
        ValFormatElementRow(parent, i, text, sizeof text);
        if (AddChild(text, ValElementExpression(parentExpression, pointer, i), level, reads.Unmapped()) != 0) return 1;
    }
    return 0;
}

void WatchMarkStale(unsigned parentLevel) {
    WatchRowModel& m = Model();
    // Takes over the previous build's rows at the build position while they are deeper than the
    // parent, advancing the count past them as if they had been built.
    while (m.count < kWatchRowLimit && m.rows[m.count].level > parentLevel) {
        ShowUnread(m.count, MarkerColumn(m.rows[m.count].level));
        ++m.count;
    }
}

std::uint16_t WatchBuildListRows() {
    static bool built = false;
    g_watchDeleteEntryRows = WatchDeleteEntryRows;
    WatchRowModel& m = g_watchListRows;
    g_watchCurrentModel = &m;
    // Cleared on the first build only; a later clearing would lose which rows are open.
    if (!built) WatchClearRows(m, 0);
    built = true;
    m.count = 0;
    if (g_targetRunState != kRunStopped) {
        const char* text = EngLoadMessage(kMsgTargetRunning);
        if (*text == '\n') ++text;
        std::snprintf(m.lines[0].data(), kWatchLineBytes, "%s", text);
        m.count = 1;
        return m.count;
    }
    const RoutingKeeper keeper;
    EngCallBracketed([&m] {
        for (std::size_t n = 0; n < g_watches.count && m.count < kWatchRowLimit; ++n) {
            const std::size_t row = m.count;
            WatchItem& item = m.rows[row];
            const bool ok = EngFormatWatch(m.lines[row].data(), kWatchLineBytes, n) != 0;
            // Copied before expansion, which overwrites the global.
            const ValueExpansion value = g_valExpansion;
            item.level = 1;
            // A text longer than the row's field is not cut: the window gets none.
            const std::string text = WatchEntryText(n);
            StoreExpression(item, text.size() < kWatchExpressionBytes ? text : std::string());
            WatchSavedFlags saved;
            if (ok && IsExpandable(value)) {
                saved = WatchRowExpandState(row, true, kWatchTopMarkerColumn);
            } else if (ok) {
                // A value without children drops any open or toggle flag left by what stood here
                // before.
                item.flags = 0;
            } else {
                MarkUnread(row, kWatchTopMarkerColumn);
            }
            ++m.count;
            if ((item.flags & kRowExpanded) == 0) continue;
            if (ok) {
                // Uses the full text rather than the row's field, which is empty when the text is
                // too long.
                const int stopped = WatchExpandRows(text.c_str(), value, 1);
                WatchRestoreRowFlags(std::move(saved));
                if (stopped != 0) break;
            } else {
                WatchMarkStale(1);
            }
        }
    });
    return m.count;
}

void WatchRowText(const WatchRowModel& model, char* buffer, std::size_t capacity, std::uint16_t n) {
    if (capacity == 0) return;
    // One bit of n selects the expression instead of the line; the rest is the row. A row at or
    // behind the count gives an empty text.
    const std::size_t row = n & ~kWatchRowExpression;
    const char* text = "";
    if (row < model.count) text = (n & kWatchRowExpression) != 0 ? model.rows[row].expression : model.lines[row].data();
    std::snprintf(buffer, capacity, "%s", text);
}

void WatchListRowText(char* buffer, std::size_t capacity, std::uint16_t n) {
    WatchRowText(g_watchListRows, buffer, capacity, n);
}

int WatchToggleListRow(int request, std::uint16_t n) { return WatchRowToggle(g_watchListRows, request, n); }

int WatchRowToggle(WatchRowModel& model, int request, std::uint16_t n) {
    if (n >= model.count) return 0;
    WatchItem& item = model.rows[n];
    // Request 0 only asks for the flags; any other value requests a toggle.
    if (request == 0) return item.flags;
    if ((item.flags & kRowExpandable) == 0) return 0;
    // A stale row may be closed but not opened, since there is no value to expand.
    if ((item.flags & kRowStale) != 0 && (item.flags & kRowExpanded) == 0) return 0;
    // Nothing changes until the next build. The bit is set, not flipped, so two requests before a
    // build count as one.
    item.flags |= kRowToggle;
    return 1;
}

void WatchDeleteEntryRows(std::size_t n) {
    WatchRowModel& m = g_watchListRows;
    // Finds the level 1 row with index n, counting only such rows: with levels 1 2 2 1 1 and n =
    // 1, start is 3 and end is 4.
    std::size_t start = 0;
    std::size_t top = 0;
    while (start < m.count && !(m.rows[start].level == 1 && top++ == n)) ++start;
    // The entry may have no rows, for example when the row limit ended the build before it.
    if (start >= m.count) return;
    std::size_t end = start + 1;
    while (end < m.count && m.rows[end].level != 1) ++end;
    RemoveRows(m, start, end);
    m.count = static_cast<std::uint16_t>(m.count - (end - start));
}
