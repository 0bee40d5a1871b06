// The row models of the Watch and Local windows: one row a line, with child
// rows for expanded pointers, structs and arrays. Both are rebuilt from scratch
// after every stop; the expand state of each row position lives in the row's
// flags and is applied again by the next build.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "symbols/value_print.h"

inline constexpr std::size_t kWatchRowTable = 160;
inline constexpr std::size_t kWatchRowLimit = 159;  // a build appends at most this many
inline constexpr std::size_t kWatchLineBytes = 200;
inline constexpr std::size_t kWatchExpressionBytes = 256;
inline constexpr unsigned kWatchMaxLevel = 15;
// Only rows with a shorter expression expand.
inline constexpr std::size_t kWatchExpandableLength = 64;
inline constexpr std::uint16_t kWatchRowExpression = 0x8000;

enum WatchRowFlag : std::uint8_t {
    kRowExpandable = 0x80,
    kRowStale = 0x04,   // the value could not be read; the children show "???"
    kRowToggle = 0x02,  // the window asked for a toggle
    kRowExpanded = 0x01,
};

#pragma pack(push, 1)
struct WatchItem {
    std::uint8_t level = 0;  // 0 Local top row or empty, 1 Watch top row, parent + 1 for a child
    std::uint8_t flags = 0;
    char expression[kWatchExpressionBytes] = {};
};
#pragma pack(pop)
static_assert(sizeof(WatchItem) == 258);

struct WatchRowModel {
    std::array<WatchItem, kWatchRowTable> rows{};
    std::array<std::array<char, kWatchLineBytes>, kWatchRowTable> lines{};
    std::uint16_t count = 0;
};
// Written by the Watch rows builder (WatchBuildListRows, WatchDeleteEntryRows).
extern WatchRowModel g_watchListRows;

// For the window side (each inside the window-side bracket).
// Rebuilds the Watch rows: the row count, or 1 with the running message in the
// first line while the target runs.
std::uint16_t WatchBuildListRows();
// With kWatchRowExpression in n the expression of row n, otherwise its display
// line (empty beyond the count).
void WatchListRowText(char* buffer, std::size_t capacity, std::uint16_t n);
// Request 0: the row's flags. Otherwise asks for a toggle: 1, or 0 for a row
// that is not expandable or is stale and collapsed.
int WatchToggleListRow(int request, std::uint16_t n);
// Drops the rows of watch entry n (its top row and its children).
void WatchDeleteEntryRows(std::size_t n);

// The same for any model.
void WatchRowText(const WatchRowModel& model, char* buffer, std::size_t capacity, std::uint16_t n);
int WatchRowToggle(WatchRowModel& model, int request, std::uint16_t n);

// The builder, shared with the Local model: it works on the current model.
// Written by WatchBuildListRows and WatchBuildLocalRows before each build.
extern WatchRowModel* g_watchCurrentModel;
// Where a toggled-open row's followers keep their state while its children
// take their positions.
struct WatchSavedRows {
    std::array<std::uint8_t, kWatchRowTable> levels{};
    std::array<std::uint8_t, kWatchRowTable> flags{};
};
using WatchSavedFlags = std::unique_ptr<WatchSavedRows>;
// Applies the row's pending toggle and writes its marker ('+' or '-') at the
// column; returns the followers' state when it was opened just now.
WatchSavedFlags WatchRowExpandState(std::size_t row, bool anyLength, std::size_t markerColumn);
// Puts saved follower state back after the children just built.
void WatchRestoreRowFlags(WatchSavedFlags saved);
// Appends the child rows of the value (level = parent's level + 1); 1 when the
// row limit stopped it.
int WatchExpandRows(const char* parentExpression, const ValueExpansion& parent, unsigned parentLevel);
// Marks the rows from the count on that were the children of a stale row (the
// rows deeper than its level) with "???".
void WatchMarkStale(unsigned parentLevel);
// Clears a model's rows from first on.
void WatchClearRows(WatchRowModel& model, std::size_t first);
