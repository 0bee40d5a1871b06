/*
 * Keeps the list of watches: adds and deletes them on command and formats one watch as a line of
 * text. An expression is evaluated once when it is added, to record its type and PC range, and
 * again each time it is formatted; it counts as current only while both still fit. Its text lives
 * in the string pool and the entry holds just the handle, so a pair of keeper routines carries the
 * texts across a pool reset. Deleting an entry also tells the window's row table through a hook.
 */
#include "symbols/watch_list.h"

#include <cstring>
#include <string>

#include "engine/char_tests.h"
#include "engine/command_cursor.h"
#include "engine/console.h"
#include "engine/console_routing.h"
#include "engine/error_words.h"
#include "engine/format.h"
#include "engine/messages.h"
#include "engine/request.h"
#include "engine/run_state.h"
#include "engine/scanners.h"
#include "symbols/expr.h"
#include "symbols/expr_state.h"
#include "symbols/expr_target.h"
#include "store/string_pool.h"
#include "store/reset_keepers.h"
#include "platform/fresh_words.h"
#include "symbols/type_ops.h"
#include "symbols/value_print.h"

WatchList g_watches;
WatchMemoryAccess g_watchMemory;
void (*g_watchDeleteEntryRows)(std::size_t n) = nullptr;

namespace {

constexpr std::size_t kWatchTextMax = 1023;

std::string WatchText(const WatchEntry& entry) {
    const std::uint8_t* stored = SymPoolPointer(entry.TextHandle());
    if (stored == nullptr) return {};
    std::uint16_t length = 0;
    const auto* text = reinterpret_cast<const char*>(SymPoolEntry(stored, length));
    // The stored length includes the terminator written by StoreWatchText; strnlen leaves it out.
    return std::string(text, strnlen(text, length));
}

std::uint32_t StoreWatchText(const std::string& text) {
    return SymStoreText(static_cast<std::uint32_t>(text.size() + 1),
                        reinterpret_cast<const std::uint8_t*>(text.c_str()));
}

void Report(int source, MessageId message) {
    // Only the command line gets a message; the other sources learn of a refusal from the return
    // value alone.
    if (source == kWatchFromCommand) EngReportError(message);
}

bool IsDuplicate(const WatchEntry& entry, const std::string& text) {
    for (std::size_t i = 0; i < g_watches.count; ++i) {
        const WatchEntry& other = g_watches.entries[i];
        // A whole-entry compare works because the packed fields fill the 20 bytes without padding.
        // It serves memory watches: a new expression entry has no handle yet, so the next line
        // compares the texts.
        if (std::memcmp(&other, &entry, sizeof entry) == 0) return true;
        if (entry.IsExpression() && other.IsExpression() && WatchText(other) == text) return true;
    }
    return false;
}

// The expression's text trimmed, cut to what a command line holds.
std::string ExpressionText(const char* text) {
    // The cut comes before the trimming, so leading blanks count towards the limit.
    std::string kept(text, strnlen(text, kWatchTextMax));
    const std::size_t first = kept.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    kept.erase(0, first);
    while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\t')) kept.pop_back();
    return kept;
}

// Watch texts live in the pool; a database reset keeps them.
// Written by SetTextsAside and TakeTextsBack around a reset, and by FreshWatchWords.
std::array<std::string, kWatchMax> g_keptTexts;

void FreshWatchWords() {
    g_watches = {};
    g_keptTexts = {};
}
const bool kFreshAdded = AddFreshWords(FreshWatchWords);

void SetTextsAside() {
    for (std::size_t i = 0; i < g_watches.count; ++i) {
        // Slot i belongs to entry i, so the list must not change between this and TakeTextsBack.
        if (g_watches.entries[i].IsExpression()) g_keptTexts[i] = WatchText(g_watches.entries[i]);
    }
}

void TakeTextsBack() {
    for (std::size_t i = 0; i < g_watches.count; ++i) {
        WatchEntry& entry = g_watches.entries[i];
        if (!entry.IsExpression()) continue;
        // The reset makes the old handle void, so the text is stored anew and the new handle
        // split: 0x123456 leaves 0x3456 in unit and 0x12 in extra, which TextHandle joins again.
        const std::uint32_t handle = StoreWatchText(g_keptTexts[i]);
        entry.unit = static_cast<std::uint16_t>(handle);
        entry.extra = handle >> 16;
        g_keptTexts[i].clear();
    }
}

void RemoveEntry(std::size_t n) {
    // Needs n below the count. Later watches move down one place and so change their displayed
    // number.
    for (std::size_t i = n; i + 1 < g_watches.count; ++i) g_watches.entries[i] = g_watches.entries[i + 1];
    --g_watches.count;
    g_watches.entries[g_watches.count] = WatchEntry{};
    if (g_watchDeleteEntryRows != nullptr) g_watchDeleteEntryRows(n);
}

}  // namespace

int EngAddWatch(int source, const char* text) {
    // Registered once, on the first call. Before that no watch exists, so there is no text to
    // keep.
    static const bool keeperAdded = SymAddResetKeeper({SetTextsAside, TakeTextsBack});
    (void)keeperAdded;
    if (g_targetRunState != kRunStopped) {
        Report(source, kMsgTargetRunning);
        return 1;
    }
    if (g_watches.count >= kWatchMax) {
        Report(source, kMsgCannotSetWatch);
        return 1;
    }
    WatchEntry entry;
    std::string expression;
    if (source == kWatchFromCommand) {
        ConSkipBlanks();
        // A command's text comes from the cursor and replaces the argument; a leading '?' there
        // marks an expression, anything else a memory watch.
        text = g_commandCursor;
    }
    if (source == kWatchFromCommand && *text != '?') {
        if (g_watchMemory.parse == nullptr) {
            Report(source, kMsgCannotSetWatch);
            return 1;
        }
        // The dump's argument scanner has said what was wrong.
        if (!g_watchMemory.parse(entry)) return 1;
    } else {
        expression = ExpressionText(source == kWatchFromCommand ? text + 1 : text);
        TypedValue value;
        // The error word is cleared before evaluation and again after it, so a failed expression
        // leaves no error behind for later code.
        g_engineError = 0;
        const std::int16_t error =
            expression.empty() ? kExprSyntaxError : ExprEvaluate(value, ExprCurrentPc(), expression.c_str(), false);
        // Evaluation can succeed on just the front of the text; the cursor must have reached the
        // end, or the leftover would be ignored silently.
        const bool whole = error == 0 && *g_expr.cursor == '\0';
        g_engineError = 0;
        if (!whole || g_expr.pcLow > g_expr.pcHigh) {
            Report(source, kMsgDataError);
            return 1;
        }
        entry.low = g_expr.pcLow;
        entry.high = g_expr.pcHigh;
        entry.items = kWatchExpressionMark;
        // The type is kept so that EngFormatWatch can tell when the same text later names
        // something of another type.
        entry.format = value.type;
    }
    // Checked before the text is stored, so a duplicate takes no pool space.
    if (IsDuplicate(entry, expression)) {
        Report(source, kMsgDuplicateWatch);
        return 1;
    }
    if (entry.IsExpression()) {
        const std::uint32_t handle = StoreWatchText(expression);
        if (handle == 0) {
            Report(source, kMsgDebugAreaFull);
            return 1;
        }
        entry.unit = static_cast<std::uint16_t>(handle);
        entry.extra = handle >> 16;
    }
    g_watches.entries[g_watches.count++] = entry;
    // The count after the insertion is also the new watch's 1-based number.
    g_engineRequest.param1 = g_watches.count;
    EngPostRequest(kRequestShowWatch);
    EngRefreshWindows();
    return 0;
}

void EngCmdY() {
    if (g_targetRunState != kRunStopped) {
        EngReportError(kMsgTargetRunning);
        return;
    }
    if (g_watches.count == 0) return;
    // Numbers are only marked while parsing, so an error anywhere in the list leaves the watches
    // untouched.
    std::array<bool, kWatchMax> listed{};
    ConSkipBlanks();
    const char* at = g_commandCursor;
    if (*at == '\0' || (*at == '*' && *ConSkipSpaces(at + 1) == '\0')) {
        listed.fill(true);
    } else {
        for (;;) {
            at = ConSkipSpaces(at);
            std::uint32_t n = 0;
            bool digits = false;
            // Stopping once n exceeds 16 prevents overflow: "99999" stops at 99, which the range
            // check then refuses.
            while (EngIsDigit(*at) && n <= kWatchMax) {
                n = n * 10 + static_cast<std::uint32_t>(*at++ - '0');
                digits = true;
            }
            at = ConSkipSpaces(at);
            if (!digits || n == 0 || n > g_watches.count || (*at != ',' && *at != '\0')) {
                EngReportError(kMsgNoSuchSetting);
                return;
            }
            listed[n - 1] = true;
            if (*at == '\0') break;
            // Behind a comma another number is required, so "1," is an error.
            ++at;
        }
    }
    // Deleting from the end keeps the lower indexes valid: for "1,3", watch 3 goes before watch 1.
    for (std::size_t i = g_watches.count; i-- > 0;) {
        if (listed[i]) RemoveEntry(i);
    }
    EngRefreshWindows();
}

std::string WatchEntryText(std::size_t n) {
    return n < g_watches.count && g_watches.entries[n].IsExpression() ? WatchText(g_watches.entries[n]) : std::string();
}

int EngFormatWatch(char* buffer, std::size_t capacity, std::size_t n) {
    if (capacity == 0) return 0;
    buffer[0] = '\0';
    if (n >= g_watches.count) return 0;
    const WatchEntry entry = g_watches.entries[n];
    // Restored at the end of the function only; a caller that may be left by a jump has to keep
    // the routing itself, as WatchBuildListRows does.
    ConsoleRouting saved = g_consoleRouting;
    g_consoleRouting.printBuffer = buffer;
    g_consoleRouting.printColumn = 0;
    g_consoleRouting.printCapacity = capacity;
    const std::int16_t savedError = g_engineError;
    ConPrintf("%2d| ", static_cast<int>(n + 1));
    int current = 1;
    if (!entry.IsExpression()) {
        if (g_watchMemory.dumpLine != nullptr) g_watchMemory.dumpLine(entry);
    } else if (g_targetRunState != kRunStopped) {
        ConPuts("----------");
        current = 0;
    } else {
        const std::size_t numberColumn = g_consoleRouting.printColumn;
        const std::string text = WatchText(entry);
        // Must exist before the evaluation, so that the reads of both evaluating and printing are
        // covered.
        const ExprMapCheck reads;
        TypedValue value;
        g_engineError = 0;
        const std::int16_t error = ExprEvaluate(value, ExprCurrentPc(), text.c_str(), false);
        const std::uint32_t pc = ExprCurrentPc();
        // Current means evaluated without error, read to the end, of the type recorded on adding,
        // and with the PC inside the recorded range.
        bool ok = error == 0 && *g_expr.cursor == '\0' && ValSameType(value.type, entry.format) == 1 &&
                  pc >= entry.low && pc <= entry.high;
        if (!ok) {
            value = TypedValue{.type = entry.format == 0xFFFFFFFF ? kTypeInt : entry.format};
            current = 0;
        }
        if (value.type == kTypeUntyped) value.type = kTypeInt;
        g_valExpansion = ValueExpansion{};
        ValPrintWatchValue(value, text.c_str(), ok);
        if (ok && reads.Unmapped()) {
            // Memory outside the map holds no value: the watch is stale.
            g_consoleRouting.printColumn = numberColumn;
            buffer[numberColumn] = '\0';
            g_valExpansion = ValueExpansion{};
            ValPrintWatchValue(value, text.c_str(), false);
            current = 0;
        }
    }
    g_engineError = savedError;
    g_consoleRouting = saved;
    return current;
}
