/*
 * Keeps, for each source module, the rows that tie code addresses to line numbers, and answers
 * lookups in both directions. Loading goes through SymBeginModule, which picks the current module,
 * then SymAddLine or SymAddLineRow, with SymEndLinesAt trimming rows where a stretch of code ends.
 * SymFinishModules has to follow, because the address lookups bisect the rows and need them in
 * address order. The lookups share state with loading: SymFindModule and the address lookups that
 * return a name also change the current module, so rows added after one go to the module it found.
 */
#include "symbols/source_modules.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/char_tests.h"
#include "engine/messages.h"
#include "engine/options.h"
#include "engine/retmain.h"
#include "symbols/expr_state.h"
#include "store/string_pool.h"
#include "symbols/symbol_database.h"
#include "symbols/table_resets.h"
#include "platform/check.h"

namespace {

// Also stands for "no row yet" in a module's building values and for "nothing found" in the
// distance searches.
constexpr std::uint32_t kNoAddress = 0xFFFFFFFF;
// While this is the current module, the line adders return 1 and SymEndLinesAt does nothing.
constexpr std::uint16_t kNoModule = 0xFFFF;

struct ModuleTable {
    std::uint16_t count = 0;
    std::uint16_t current = kNoModule;
    std::uint32_t pages = 0;
    bool needsFinishing = false;
    // Every line page taken since the reset; modules name theirs by number.
    std::vector<SymPageRef> linePages;
    // What the last line-to-address lookup found.
    std::uint32_t foundRecord = kSymLineChainEnd;
    // The found record's sameLine link: kSymLineChainEnd when no later statement row has that
    // line.
    std::uint32_t firstChained = kSymLineChainEnd;
    // The nearest following line start the last address-to-line lookup saw.
    bool nearestValid = false;
    // This and nearestRecord mean something only while nearestValid is set.
    std::uint32_t nearestModule = 0;
    std::uint32_t nearestRecord = 0;
};

// Written by the module routines of this file (SymBeginModule, the line adders, SymFinishModules).
ModuleTable g_modules;
// One buffer for every StoredName call, so a name returned by an address lookup lasts only until
// the next lookup that reads names, SymFindModule included.
char g_fileName[kSymNameBufferMin];

// The number is not checked: it must be below the count, or be the next free slot once
// SymBeginModule has provided its page.
SourceModule& Module(std::uint32_t m) {
    std::uint8_t* page = SymPagePointer(g_symPages.modules[m / kSymModulesPerPage]);
    return reinterpret_cast<SourceModule*>(page)[m % kSymModulesPerPage];
}

// Two steps: the module's own table gives a page number, and g_modules.linePages turns that into
// the page. The index is not checked against lineCount, which lets AppendLine write the record
// just behind the last.
LineRecord& Line(const SourceModule& module, std::uint32_t i) {
    std::uint8_t* page = SymPagePointer(g_modules.linePages[module.linePages[i / kSymLinesPerLinePage]]);
    return reinterpret_cast<LineRecord*>(page)[i % kSymLinesPerLinePage];
}

// The second byte of a Shift-JIS character can have the code of a small letter, and raising it
// would turn the character into another one.
std::string Capitals(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (ExprIsLeadByte(c)) {
            ++i;  // a Shift-JIS second byte stays as it is
            continue;
        }
        out[i] = static_cast<char>(EngUpper(c));
    }
    return out;
}

bool HasDriveLetter(std::string_view name) { return name.size() >= 2 && name[1] == ':'; }

const char* StoredName(const SourceModule& module) {
    SymNameText(module.name, g_fileName);
    return g_fileName;
}

// The module's building values are kept in its record throughout; the span
// follows the lowest and highest address.
void UpdateSpan(SourceModule& module) { module.span = module.lineCount == 0 ? 0 : module.highest - module.lowest; }

// The upper end is included: with lowest 0x100 and highest 0x120, address 0x120 is held and 0x121
// is not. Testing lowest first keeps the subtraction from wrapping.
bool Holds(const SourceModule& module, std::uint32_t address) {
    return module.lineCount != 0 && address >= module.lowest && address - module.lowest <= module.span;
}

bool IsStatement(const LineRecord& r) { return (r.flags & kLineNotStatement) == 0; }

// Last record at or below the address (the module holds it, so one exists);
// of several records at that address the last statement, when there is one.
std::uint32_t LastAtOrBelow(const SourceModule& module, std::uint32_t address) {
    // Bisection for the number of records at or below the address: for rows at 10, 20, 20, 30 and
    // address 20, low ends at 3, so last is 2.
    std::uint32_t low = 0;
    std::uint32_t high = module.lineCount;
    while (low < high) {
        const std::uint32_t mid = low + (high - low) / 2;
        if (Line(module, mid).address <= address) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    // With no record at or below the address this gives record 0, which then lies above it;
    // SymAddressToLine and SymAddressToSource compare the addresses for that reason.
    const std::uint32_t last = low == 0 ? 0 : low - 1;
    // The index is unsigned, so the loop has to leave at 0 from inside, before the decrement could
    // wrap.
    for (std::uint32_t i = last;; --i) {
        if (IsStatement(Line(module, i))) return i;
        if (i == 0 || Line(module, i - 1).address != Line(module, last).address) return last;
    }
}

// True when record r only goes on with the line of the code before it (the
// record below its address has the same line): no line starts there.
bool GoesOnWithItsLine(const SourceModule& module, std::uint32_t r) {
    std::uint32_t below = r;
    while (below > 0 && Line(module, below - 1).address == Line(module, r).address) --below;
    return below > 0 && Line(module, below - 1).line == Line(module, r).line;
}

// By address; records at one address keep the order they were written in,
// which says which of them names the line there.
void SortLines(SourceModule& module) {
    // The records are spread over separate pages, so they are sorted in one contiguous copy and
    // written back.
    std::vector<LineRecord> records(module.lineCount);
    for (std::uint32_t i = 0; i < module.lineCount; ++i) records[i] = Line(module, i);
    std::stable_sort(records.begin(), records.end(),
                     [](const LineRecord& a, const LineRecord& b) { return a.address < b.address; });
    // Same-line chains name records by position; they are built again on demand.
    for (std::uint32_t i = 0; i < module.lineCount; ++i) {
        Line(module, i) = records[i];
        // Zero means "chain not built". It cannot be mistaken for a link, since links lead to
        // later records and so never to record 0.
        Line(module, i).sameLine = 0;
    }
    module.unsorted = 0;
}

// Appends a record to the current module (a line page is taken when needed).
int AppendLine(SourceModule& m, std::uint32_t line, std::uint32_t address, std::uint32_t flags) {
    // Pages stay with the module when SymEndLinesAt drops rows, so the room is filled again before
    // another page is taken.
    if (m.lineCount == static_cast<std::uint32_t>(m.linePageCount) * kSymLinesPerLinePage) {
        if (m.linePageCount >= kSymLinePagesPerModule) return 1;
        SymPageRef page = SymAllocLinePage();
        if (page == nullptr) return 1;
        m.linePages[m.linePageCount++] = static_cast<std::uint32_t>(g_modules.linePages.size());
        g_modules.linePages.push_back(page);
    }
    if (m.lastAddress == kNoAddress) {
        // highest starts as 0xFFFFFFFF, which std::max below would keep for good, so the first row
        // sets both ends itself.
        m.lowest = m.highest = address;
    } else if (address < m.lastAddress) {
        // A row at the same address as the last does not count as out of order, so only a step
        // backwards makes SymFinishModules sort.
        m.unsorted = 1;
    }
    Line(m, m.lineCount) = LineRecord{static_cast<std::uint16_t>(line), address, 0, flags};
    ++m.lineCount;
    m.lastAddress = address;
    m.lastLine = line;
    m.lowest = std::min(m.lowest, address);
    m.highest = std::max(m.highest, address);
    m.highestLine = std::max(m.highestLine, line);
    UpdateSpan(m);
    return 0;
}

}  // namespace

void SymResetModuleTable() { g_modules = ModuleTable{}; }

// Lead bytes are skipped together with their second byte, because a Shift-JIS second byte can have
// the code of a backslash.
std::size_t SrcLastSeparator(std::string_view path, std::string_view separators) {
    std::size_t last = std::string_view::npos;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (ExprIsLeadByte(static_cast<unsigned char>(path[i]))) {
            ++i;
        } else if (separators.find(path[i]) != std::string_view::npos) {
            last = i;
        }
    }
    return last;
}

// The test for empty is needed: for an empty path both the search result and size() - 1 are npos
// and would compare equal.
bool SrcEndsWithSeparator(std::string_view path) { return !path.empty() && SrcLastSeparator(path) == path.size() - 1; }

std::string_view SrcPathTail(std::string_view path) {
    const std::size_t last = SrcLastSeparator(path);
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

// Makes the named module current, reopening one of the same name so that its rows are added to, or
// taking a new record. Returns 1 when no page, name or slot can be had; the count goes up only
// after all of them succeeded.
int SymBeginModule(std::string_view fileName, std::string_view directory) {
    std::string name;
    // The directory goes into the name only under this option; otherwise the file part alone is
    // the name, and files of equal name in different directories share one module.
    if (g_engineOptions.shortModuleNames != 0 && !directory.empty()) {
        name.assign(directory);
        std::replace(name.begin(), name.end(), '/', '\\');
        if (SrcLastSeparator(name, "\\") != name.size() - 1) name += '\\';
        name += fileName;
    } else {
        name.assign(SrcPathTail(fileName));
    }
    name = Capitals(name);
    // Leaves room for the terminating NUL when StoredName reads the name back.
    if (name.size() >= kSymNameBufferMin) name.resize(kSymNameBufferMin - 1);
    g_modules.needsFinishing = true;
    bool withoutExtension = false;
    // A match that lacked the extension is a different file, so it gets a record of its own, which
    // then replaces the match as current.
    if (SourceModule* found = SymFindModule(name, 0, &withoutExtension); found != nullptr && !withoutExtension) {
        return 0;  // SymFindModule made it current; lines are appended to it
    }
    ModuleTable& t = g_modules;
    if (t.count == t.pages * kSymModulesPerPage) {
        if (t.pages >= g_symPages.modules.size() || t.count >= kNoModule - 1) return 1;
        SymPageRef page = SymAllocPage();
        if (page == nullptr) return 1;
        g_symPages.modules[t.pages++] = page;
    }
    const SymbolHandle handle = SymMakeName(name);
    if (handle == 0) return 1;
    SourceModule& m = Module(t.count);
    // Zeroing also sets offsetIndex to 0, which tells SymFinishModules that this module still
    // needs its index.
    std::memset(&m, 0, sizeof m);
    m.name = handle;
    m.viewTop = 1;
    m.viewField1 = 5;
    m.viewField2 = 0;
    m.viewField3 = 5;
    m.viewField4 = 0;
    // These values match no accepted row, so the first one is not taken for a repeat of an earlier
    // line or address.
    m.lastAddress = kNoAddress;
    m.lastLine = kNoAddress;
    m.lowest = kNoAddress;
    m.highest = kNoAddress;
    t.current = t.count++;
    return 0;
}

int SymAddLine(std::uint32_t line, std::uint32_t address) {
    if (g_modules.current == kNoModule) return 1;
    if (line > kSymMaxLineNumber) return kSymLineRefused;
    SourceModule& m = Module(g_modules.current);
    if (line == m.lastLine) return 0;
    if (address == m.lastAddress && m.lineCount > 0) {
        Line(m, m.lineCount - 1).line = static_cast<std::uint16_t>(line);
        m.lastLine = line;
        m.highestLine = std::max(m.highestLine, line);
        return 0;
    }
    return AppendLine(m, line, address, 0);
}

// Unlike SymAddLine, this keeps a row for the same line at a new address and several lines at one
// address; only an exact repeat of the last row is folded into it.
int SymAddLineRow(std::uint32_t line, std::uint32_t address, bool statement) {
    if (g_modules.current == kNoModule) return 1;
    if (line > kSymMaxLineNumber) return kSymLineRefused;
    SourceModule& m = Module(g_modules.current);
    if (m.lineCount > 0 && line == m.lastLine && address == m.lastAddress) {
        // The same row again: a statement makes it one.
        if (statement) Line(m, m.lineCount - 1).flags &= ~kLineNotStatement;
        return 0;
    }
    return AppendLine(m, line, address, statement ? 0 : kLineNotStatement);
}

// Removes the rows at the end of a stretch of code and lets the row before cover the rest. Rows at
// 0x100, 0x108 and 0x110 ended at 0x110 leave two rows and highest 0x10F, so 0x110 is no longer
// held.
void SymEndLinesAt(std::uint32_t address) {
    if (g_modules.current == kNoModule) return;
    SourceModule& m = Module(g_modules.current);
    // Address 0 is turned away because address - 1 below would wrap.
    if (m.lineCount == 0 || address == 0 || Line(m, m.lineCount - 1).address > address) return;
    // Read before rows go: if the top was the end address itself it belonged to the dropped rows
    // and must come down, while a higher one comes from other code of the module and stays.
    const std::uint32_t highest = m.highest;
    while (m.lineCount > 0 && Line(m, m.lineCount - 1).address == address) --m.lineCount;
    // The building values follow the records that stay.
    if (m.lineCount == 0) {
        // Back to the state of a new module, so AppendLine treats the next row as the first.
        m.lastAddress = m.lastLine = m.lowest = m.highest = kNoAddress;
        UpdateSpan(m);
        return;
    }
    const LineRecord& last = Line(m, m.lineCount - 1);
    m.lastAddress = last.address;
    m.lastLine = last.line;
    m.lowest = last.address;
    for (std::uint32_t i = 0; i < m.lineCount; ++i) m.lowest = std::min(m.lowest, Line(m, i).address);
    // The last row covers the code up to the address.
    m.highest = std::max(highest == address ? last.address : highest, address - 1);
    UpdateSpan(m);
}

void SymEndModule() {
    if (g_modules.current != kNoModule) UpdateSpan(Module(g_modules.current));
}

bool SymModulesNeedFinishing() { return g_modules.needsFinishing; }

// May run again after more loading: a module is touched only when its number of groups has changed
// or its rows are out of order.
void SymFinishModules() {
    // Cleared first: a full pool abandons this command, not every later one.
    g_modules.needsFinishing = false;
    for (std::uint32_t i = 0; i < g_modules.count; ++i) {
        SourceModule& m = Module(i);
        const std::uint32_t groups = m.highestLine / kSymLinesPerGroup;
        if (m.offsetIndex == 0 || groups != m.groupCount) {
            const std::uint32_t bytes = std::max<std::uint32_t>(4, 4 * groups) + 3;
            const std::uint32_t handle = SymPoolAlloc(bytes, nullptr);
            std::uint8_t* area = handle != 0 ? SymPoolPointer(handle) : nullptr;
            // The next step writes through area, so this relies on EngAbort not returning.
            if (area == nullptr) EngAbort(kMsgDebugAreaFull);
            // Offsets gathered in an earlier, smaller index are not carried over; all slots start
            // at zero.
            std::memset(area, 0, bytes);
            m.offsetIndex = handle;
            m.groupCount = groups;
        }
        if (m.unsorted != 0) SortLines(m);
    }
}

std::uint16_t SymModuleCount() { return g_modules.count; }

SourceModule* SymModuleRecord(std::uint32_t m) { return m < g_modules.count ? &Module(m) : nullptr; }

LineRecord* SymLineRecord(const SourceModule& module, std::uint32_t i) {
    return i < module.lineCount ? &Line(module, i) : nullptr;
}

std::uint16_t SymCurrentModule() { return g_modules.current; }

// An exact name wins at once; otherwise a module whose name is the wanted one plus an extension is
// taken, and withoutExtension reports that. A hit becomes the current module, while a miss leaves
// the current one alone.
SourceModule* SymFindModule(std::string_view name, std::uint32_t first, bool* withoutExtension) {
    if (withoutExtension != nullptr) *withoutExtension = false;
    const std::uint32_t n = g_modules.count;
    if (n == 0) return nullptr;
    const std::string wanted = Capitals(name);
    const bool tailOnly = g_engineOptions.shortModuleNames != 0 && !HasDriveLetter(wanted);
    const std::string extension = Capitals(g_engineOptions.sourceExtension);
    std::int32_t candidate = -1;
    bool candidateHasDefault = false;
    for (std::uint32_t k = 0; k < n; ++k) {
        // The search starts at first and wraps round, so every module is tried once and a start
        // beyond the count is harmless.
        const std::uint32_t i = (first + k) % n;
        std::string_view stored = StoredName(Module(i));
        if (tailOnly) stored = SrcPathTail(stored);
        if (stored == wanted) {
            g_modules.current = static_cast<std::uint16_t>(i);
            return &Module(i);
        }
        // The dot must follow directly: "MAIN" fits "MAIN.C" but not "MAINLOOP.C".
        if (stored.size() > wanted.size() && stored.substr(0, wanted.size()) == wanted &&
            stored[wanted.size()] == '.') {
            const bool isDefault = stored.substr(wanted.size()) == extension;
            // The first candidate stands unless a later one has the default extension: with ".C"
            // as default, "MAIN.ASM" gives way to "MAIN.C" whatever their order.
            if (candidate < 0 || (isDefault && !candidateHasDefault)) {
                candidate = static_cast<std::int32_t>(i);
                candidateHasDefault = isDefault;
            }
        }
    }
    if (candidate < 0) return nullptr;
    if (withoutExtension != nullptr) *withoutExtension = true;
    g_modules.current = static_cast<std::uint16_t>(candidate);
    return &Module(static_cast<std::uint32_t>(candidate));
}

// text needs room for kSymNameBufferMin bytes and is left as it was when no module is found.
SourceModule* SymFindModuleName(std::string_view name, std::uint32_t first, char* text) {
    SourceModule* m = SymFindModule(name, first);
    if (m != nullptr) SymNameText(m->name, std::span(text, kSymNameBufferMin));
    return m;
}

namespace {

// A same-line chain only ever links to a later record of its module, so it
// ends: a walk along it never meets a record twice.
[[maybe_unused]] bool ChainMovesOn(const SourceModule& m, std::uint32_t first) {
    for (std::uint32_t i = first, next = Line(m, i).sameLine; next != kSymLineChainEnd;
         i = next, next = Line(m, i).sameLine) {
        if (next <= i || next >= m.lineCount) return false;
    }
    return true;
}

}  // namespace

// Gives the line itself or the next higher one that has a statement, and returns the line really
// used: with rows for 10, 12 and 15, asking for 11 returns 12. On kSymNoLine the address is not
// written.
std::uint16_t SymLineToAddress(std::string_view file, std::uint32_t line, std::uint32_t& address) {
    g_modules.foundRecord = g_modules.firstChained = kSymLineChainEnd;
    SourceModule* m = SymFindModule(file, 0);
    if (m == nullptr) return kSymNoLine;
    std::uint32_t best = kSymLineChainEnd;
    // Rows are in address order, not line order, so all are looked at until the exact line turns
    // up.
    for (std::uint32_t i = 0; i < m->lineCount; ++i) {
        const std::uint32_t l = Line(*m, i).line;
        if (l < line || !IsStatement(Line(*m, i))) continue;
        // The strict comparison keeps the earliest record of the line, which the chain built below
        // has to start from.
        if (best == kSymLineChainEnd || l < Line(*m, best).line) best = i;
        if (l == line) break;
    }
    if (best == kSymLineChainEnd) return kSymNoLine;
    LineRecord& found = Line(*m, best);
    VELDRAN_CHECK(found.sameLine == 0 || ChainMovesOn(*m, best));
    // The chain is built on the first request for this line and used again afterwards, until
    // SortLines clears it.
    if (found.sameLine == 0) {
        std::uint32_t previous = best;
        for (std::uint32_t i = best + 1; i < m->lineCount; ++i) {
            if (Line(*m, i).line != found.line || !IsStatement(Line(*m, i))) continue;
            Line(*m, previous).sameLine = i;
            previous = i;
        }
        // Written even for a line with a single row, so that its chain counts as built.
        Line(*m, previous).sameLine = kSymLineChainEnd;
    }
    g_modules.foundRecord = best;
    g_modules.firstChained = found.sameLine;
    address = found.address;
    return found.line;
}

std::uint32_t SymLineFoundRecord() { return g_modules.foundRecord; }

std::uint32_t SymLineFirstChained() { return g_modules.firstChained; }

// Succeeds only where a line starts exactly at the address. Otherwise it returns null, having
// noted the closest statement row above the address among the modules holding it, for
// SymNearestFollowingLine.
const char* SymAddressToLine(std::uint32_t address, std::uint16_t& line) {
    g_modules.nearestValid = false;
    std::uint32_t nearest = kNoAddress;
    for (std::uint32_t i = 0; i < g_modules.count; ++i) {
        SourceModule& m = Module(i);
        if (!Holds(m, address)) continue;
        const std::uint32_t r = LastAtOrBelow(m, address);
        const LineRecord& record = Line(m, r);
        if (record.address == address && IsStatement(record) && !GoesOnWithItsLine(m, r)) {
            g_modules.current = static_cast<std::uint16_t>(i);
            line = record.line;
            return StoredName(m);
        }
        // Normally the search goes on behind r; when r itself already lies above the address, r is
        // the first one to consider.
        std::uint32_t next = record.address > address ? r : r + 1;
        while (next < m.lineCount && (Line(m, next).address == address || !IsStatement(Line(m, next)))) ++next;
        if (next < m.lineCount && Line(m, next).address - address < nearest) {
            nearest = Line(m, next).address - address;
            g_modules.nearestValid = true;
            g_modules.nearestModule = i;
            g_modules.nearestRecord = next;
        }
    }
    return nullptr;
}

// Meant to be asked after SymAddressToLine has returned null; each call of that function starts
// the note afresh.
bool SymNearestFollowingLine(std::uint32_t& module, std::uint32_t& record) {
    if (!g_modules.nearestValid) return false;
    module = g_modules.nearestModule;
    record = g_modules.nearestRecord;
    return true;
}

// Accepts an address in the middle of a line's code and takes the closest row at or below it over
// all modules. For 0x124, a row at 0x120 in one module beats one at 0x100 in another; on a tie the
// earlier module stays.
const char* SymAddressToSource(std::uint32_t address, std::uint16_t& line) {
    std::uint32_t bestDistance = kNoAddress;
    std::uint32_t bestModule = 0;
    for (std::uint32_t i = 0; i < g_modules.count; ++i) {
        SourceModule& m = Module(i);
        if (!Holds(m, address)) continue;
        const LineRecord& record = Line(m, LastAtOrBelow(m, address));
        if (record.address <= address && address - record.address < bestDistance) {
            bestDistance = address - record.address;
            bestModule = i;
            line = record.line;
        }
    }
    if (bestDistance == kNoAddress) return nullptr;
    g_modules.current = static_cast<std::uint16_t>(bestModule);
    return StoredName(Module(bestModule));
}

// Any row counts here, whether or not it is a statement.
bool SymLineRowAt(std::uint32_t address) {
    for (std::uint32_t i = 0; i < g_modules.count; ++i) {
        const SourceModule& m = Module(i);
        if (Holds(m, address) && Line(m, LastAtOrBelow(m, address)).address == address) return true;
    }
    return false;
}

// The range runs from start up to but not including end, narrowed over all modules: with rows at
// 0x100 and 0x108 in one and 0x104 and 0x10C in another, address 0x105 gives 0x104 to 0x108. With
// no row above, end stays 0xFFFFFFFF.
bool SymLineEntry(std::uint32_t address, std::uint32_t& start, std::uint32_t& end) {
    bool held = false;
    start = 0;
    end = kNoAddress;
    for (std::uint32_t i = 0; i < g_modules.count; ++i) {
        const SourceModule& m = Module(i);
        if (m.lineCount == 0) continue;
        // A module lying wholly above the address still limits the end, by its first row.
        std::uint32_t next = 0;
        if (address >= m.lowest) {
            // Past the records at or below the address.
            const std::uint32_t r = LastAtOrBelow(m, address);
            if (Holds(m, address)) {
                held = true;
                start = std::max(start, Line(m, r).address);
            }
            next = r;
            while (next < m.lineCount && Line(m, next).address <= address) ++next;
        }
        if (next < m.lineCount) end = std::min(end, Line(m, next).address);
    }
    return held;
}

// Also true where a statement row merely goes on with the line before it, which SymAddressToLine
// refuses, and it leaves the current module as it is.
bool SymStatementAt(std::uint32_t address) {
    for (std::uint32_t i = 0; i < g_modules.count; ++i) {
        const SourceModule& m = Module(i);
        if (!Holds(m, address)) continue;
        // One record is enough to test, since LastAtOrBelow prefers a statement among the rows at
        // the same address.
        const LineRecord& record = Line(m, LastAtOrBelow(m, address));
        if (record.address == address && IsStatement(record)) return true;
    }
    return false;
}
