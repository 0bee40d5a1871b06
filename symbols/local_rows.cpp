/*
 * Rebuilds the rows of local variables while the target is stopped, and carries their expand state
 * across function changes. WatchBuildLocalRows finds the function block at the PC, lets
 * SwitchFunction trade row flags with g_localCache when that block changed, then has
 * ValForEachLocal hand the variables to AddLocal, which prints each into a captured line and
 * expands it if its flags say so. The flags stay in g_localRows between builds and belong to row
 * numbers, so they must be swapped before the first row is added.
 */
#include "symbols/local_rows.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/console.h"
#include "engine/error_words.h"
#include "engine/format.h"
#include "engine/retmain.h"
#include "engine/run_state.h"
#include "store/reset_keepers.h"
#include "symbols/expr_state.h"
#include "symbols/expr_target.h"
#include "symbols/expr_value.h"
#include "symbols/location_lists.h"
#include "symbols/scope_records.h"
#include "symbols/type_ops.h"
#include "symbols/value_list.h"
#include "symbols/value_rows.h"

LocalRowCache g_localCache;
WatchRowModel g_localRows;
std::uint16_t g_localViewBits = 0;

namespace {

constexpr std::size_t kLocalMarkerColumn = 1;
constexpr std::uint8_t kRowStateBits = 0x7F;

// Block numbers mean nothing in a new database: the cache and the rows go.
void ForgetCache() {
    // This zeroes lastScope as well, so the next build does not save state under a block number of
    // the old database.
    g_localCache = LocalRowCache{};
    WatchClearRows(g_localRows, 0);
    g_localRows.count = 0;
}
void NothingToTakeBack() {}

// The old function's state goes to the front of the cache; the new one's comes back.
void SwitchFunction(std::uint32_t scope, std::uint16_t& topRow, std::uint16_t& cursorRow) {
    LocalRowCache& c = g_localCache;
    const std::uint16_t notedTop = topRow;
    const std::uint16_t notedCursor = cursorRow;
    // A function without a cache entry starts at top row 0 with the remembered cursor; a matching
    // entry found below overrides both.
    topRow = 0;
    cursorRow = c.rememberedCursor;
    auto& e = c.entries;
    if (c.lastScope != 0) {
        // Any earlier entry of the function being left is dropped first, so a scope has one entry
        // at most. The freed tail is filled with empty entries.
        const auto end =
            std::remove_if(e.begin(), e.end(), [&c](const LocalExpandState& s) { return s.scope == c.lastScope; });
        std::fill(end, e.end(), LocalExpandState{});
        LocalExpandState kept{.scope = c.lastScope, .topRow = notedTop, .cursorRow = notedCursor};
        std::size_t n = 0;
        for (std::size_t row = 0; row < kWatchRowTable && n < kLocalCacheRows; ++row) {
            // A row with nothing but bit 0x80 set is not worth keeping, yet the whole byte is
            // stored. Stored bytes are thus nonzero, which lets 0 end the list. State beyond ten
            // such rows is not kept.
            const std::uint8_t flags = g_localRows.rows[row].flags & kRowStateBits;
            if (flags == 0) continue;
            kept.rows[n] = static_cast<std::uint8_t>(row);
            kept.flags[n++] = g_localRows.rows[row].flags;
        }
        // A slot is spent only on expand state or a scrolled window. The shift pushes out the last
        // of the five entries, the one left longest ago.
        if (n != 0 || notedTop != 0) {
            std::move_backward(e.begin(), e.end() - 1, e.end());
            e[0] = kept;
        } else {
            c.rememberedCursor = notedCursor;
        }
    }
    // The rows are cleared before the restore, or the old function's flags would remain on rows of
    // the same number.
    WatchClearRows(g_localRows, 0);
    for (const LocalExpandState& s : e) {
        if (s.scope != scope) continue;
        for (std::size_t n = 0; n < kLocalCacheRows && s.flags[n] != 0; ++n)
            g_localRows.rows[s.rows[n]].flags = s.flags[n];
        topRow = s.topRow;
        cursorRow = s.cursorRow;
        break;
    }
    c.lastScope = scope;
}

// Where a variable lives: its offset from the frame pointer, its register, or
// its address; nothing for one in no place or in pieces.
void PrintLocation(const TypedValue& value, const ScopeRecord& found) {
    const ScopeRecord record = SymPlaceVariable(found);
    if (record.kind == kLocationNone || record.kind == kScopeComposite) {
        ConPrintf("[%7s] ", "");
    } else if (record.kind == kScopeFrame) {
        const auto offset = static_cast<std::int32_t>(record.address);
        // Subtracting as unsigned gives the size of a negative offset without signed overflow:
        // address 0xFFFFFFF8 is offset -8 and prints as [FP-0008].
        const std::uint32_t magnitude = offset < 0 ? 0u - record.address : record.address;
        ConPrintf(offset < 0 ? "[FP-%04lx] " : "[FP+%04lx] ", magnitude);
    } else if (record.kind == kScopeRegister) {
        const std::string name = "R" + std::to_string(record.address);
        ConPrintf("[%7s] ", name.c_str());
    } else {
        ConPrintf("[%04x   ] ", value.location);
    }
}

// One variable as a top row: two blanks, the location column when the window
// shows it, the name, " = " and the value.
bool AddLocal(TypedValue value, std::string_view name, const ScopeRecord& record) {
    WatchRowModel& m = g_localRows;
    // Returning false tells the caller that the table has no room for another row.
    if (m.count >= kWatchRowLimit) return false;
    const std::size_t row = m.count;
    WatchItem& item = m.rows[row];
    const std::string text(name);
    ExprLoad(value);
    g_engineError = 0;
    {
        const ValRowCapture capture(m.lines[row].data(), kWatchLineBytes);
        ConPuts("  ");
        if ((g_localViewBits & kLocalViewLocation) != 0) PrintLocation(value, record);
        ConPuts(text.c_str());
        ConPuts(" = ");
        ValPrintTyped(value, kValLongForm);
    }
    // Copied at once, because g_valExpansion is a global that a later print may change.
    const ValueExpansion expansion = g_valExpansion;
    item.level = 0;
    std::snprintf(item.expression, sizeof item.expression, "%s", text.c_str());
    WatchSavedFlags saved;
    const bool expandable = expansion.kind == ValueExpansion::kPointer || expansion.kind == ValueExpansion::kStruct ||
                            expansion.kind == ValueExpansion::kArray;
    // A name too long for item.expression was cut by snprintf and would no longer name the
    // variable, so its row cannot be expanded.
    if (expandable && text.size() < sizeof item.expression) {
        saved = WatchRowExpandState(row, false, kLocalMarkerColumn);
    } else {
        item.flags = 0;
    }
    // The row is counted before its children are expanded, so they come after it.
    ++m.count;
    if ((item.flags & kRowExpanded) == 0) return true;
    const int stopped = WatchExpandRows(item.expression, expansion, 0);
    WatchRestoreRowFlags(std::move(saved));
    return stopped == 0;
}

}  // namespace

std::uint16_t WatchBuildLocalRows(std::uint16_t& topRow, std::uint16_t& cursorRow) {
    static const bool keeperAdded = SymAddResetKeeper({ForgetCache, NothingToTakeBack});
    (void)keeperAdded;
    if (g_targetRunState != kRunStopped) return 0;
    g_localRows.count = 0;
    g_valShortForm = 0;
    g_watchCurrentModel = &g_localRows;
    EngCallBracketed([&topRow, &cursorRow] {
        const std::uint32_t pc = ExprCurrentPc();
        bool atEntry = false;
        // A failed frame entry leaves the list empty and the cache and window positions untouched.
        if (g_symFrame.enterFrame != nullptr && !g_symFrame.enterFrame(pc, atEntry)) return;
        const std::uint32_t scope = ExprFunctionBlock(pc);
        // Within one function the flags and the scroll position carry on from the last build. For
        // scope 0 the old state is still saved, but no rows follow.
        if (scope != g_localCache.lastScope) SwitchFunction(scope, topRow, cursorRow);
        if (scope != 0) ValForEachLocal(pc, AddLocal);
    });
    g_watchCurrentModel = &g_watchListRows;
    return g_localRows.count;
}

void WatchLocalRowText(char* buffer, std::size_t capacity, std::uint16_t n) {
    WatchRowText(g_localRows, buffer, capacity, n);
}

int WatchToggleLocalRow(int request, std::uint16_t n) { return WatchRowToggle(g_localRows, request, n); }
