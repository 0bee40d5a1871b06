/*
 * Stores symbols in paged records and reaches them two ways: through hash chains by name and
 * through an index of record numbers kept in address order. SymAddPublic appends a record and
 * marks the index unsorted; SymSortIndex then sorts it and refreshes the bounds that address
 * lookups test first. SymDefinePublic and SymDeletePublic instead repair a sorted index in place.
 * Records never move, so their numbers stay valid in chains and index alike; deletion empties the
 * name and moves the index slot to the end.
 */
#include "symbols/public_symbols.h"

#include <cstring>
#include <string>
#include <utility>

#include "engine/char_tests.h"
#include "engine/coroutine.h"
#include "engine/format.h"
#include "symbols/comb_sort.h"
#include "symbols/source_modules.h"
#include "store/string_pool.h"
#include "symbols/symbol_database.h"
#include "symbols/table_resets.h"

std::uint16_t g_symExactNames = 1;

namespace {

struct PublicTable {
    std::uint32_t count = 0;
    std::uint32_t recordPages = 0;
    std::uint32_t indexPages = 0;
    std::uint32_t* hash = nullptr;  // kSymNameHashBuckets slots
    std::uint16_t sortState = kSymIndexNeverSorted;
};

// Written by the public-symbol routines of this file (SymAddPublic, SymDefinePublic, SymDeletePublic, SymSortIndex).
PublicTable g_publics;
char g_formatBuffer[kSymFormatBufferSize];

// No bounds check is made: p must lie within the index pages already allocated. A slot holds a
// 0-based record number, whereas hash links are 1-based.
std::uint32_t& Slot(std::uint32_t p) {
    std::uint8_t* page = SymPagePointer(g_symPages.addressIndex[p / kSymIndexEntriesPerPage]);
    return reinterpret_cast<std::uint32_t*>(page)[p % kSymIndexEntriesPerPage];
}

PublicSymbol& Record(std::uint32_t n) {
    std::uint8_t* page = SymPagePointer(g_symPages.publics[n / kSymPublicsPerPage]);
    return reinterpret_cast<PublicSymbol*>(page)[n % kSymPublicsPerPage];
}

std::uint32_t RankAddress(std::uint32_t p) { return Record(Slot(p)).address; }

char Fold(char c) { return g_symExactNames != 0 ? c : static_cast<char>(EngUpper(static_cast<unsigned char>(c))); }

// Compares the rest of a stored name with the rest of the text, up to and
// including the text's end.
bool SameRest(std::string_view stored, std::size_t s, std::string_view text, std::size_t t) {
    // Comparing lengths first lets the loop index both names with one test. The callers keep s and
    // t within their strings, so neither subtraction wraps.
    if (stored.size() - s != text.size() - t) return false;
    for (; t < text.size(); ++s, ++t) {
        if (Fold(stored[s]) != Fold(text[t])) return false;
    }
    return true;
}

// Comparison kinds: 0 skips a stored leading '_', 1 compares as stored, 2 lets
// the text's underscores stand for the stored ones (and one more).
bool NameMatches(std::string_view stored, std::string_view text, int kind, int mode) {
    std::size_t s = 0;
    std::size_t t = 0;
    // Here the stored name must carry one more '_' than the text: "main" finds "_main" but not
    // "main".
    if (mode == kSymModeUnderscored && !g_symBounds.underscoreNames) {
        if (stored.empty() || stored[0] != '_') return false;
        return SameRest(stored, 1, text, 0);
    }
    if (kind == 0) {
        if (!stored.empty() && stored[0] == '_') s = 1;
    } else if (kind == 2) {
        // Underscores are paired off first; then one surplus stored '_' may be skipped if the
        // character after it matches the text. Stored "__x" thus matches "_x", while stored "_x"
        // does not match "__x".
        while (s < stored.size() && stored[s] == '_') {
            if (t < text.size() && text[t] == '_') {
                ++s;
                ++t;
                continue;
            }
            if (s + 1 < stored.size() && t < text.size() && Fold(stored[s + 1]) == Fold(text[t])) ++s;
            break;
        }
    }
    return SameRest(stored, s, text, t);
}

// Brings the index in address order when records were added since.
void SortIfNeeded() {
    // The sort state is left for the caller to set, and the bounds are not touched. Deleted
    // records sort to the end because their address is the highest possible.
    if (g_publics.sortState != kSymIndexUnsorted) return;
    SymCombSort(
        g_publics.count, [](std::uint32_t i, std::uint32_t j) { return RankAddress(j) < RankAddress(i); },
        [](std::uint32_t i, std::uint32_t j) { std::swap(Slot(i), Slot(j)); });
}

// Lowest: the first position's address; highest: the last position that is
// not deleted.
void RefreshBounds() {
    const std::uint32_t n = g_publics.count;
    // When no live record is left, lowest ends up as 0xFFFFFFFF and highest as 0. SymDefinePublic
    // recognises this crossed pair.
    g_symBounds.lowestPublic = n == 0 ? 0xFFFFFFFF : RankAddress(0);
    g_symBounds.highestPublic = 0;
    for (std::uint32_t p = n; p-- > 0;) {
        if (RankAddress(p) != kSymDeletedAddress) {
            g_symBounds.highestPublic = RankAddress(p);
            break;
        }
    }
}

// Moves slots [p, count-2] up by one and puts record into slot p.
void InsertAt(std::uint32_t p, std::uint32_t record) {
    // The new record must already be counted, so that the last slot is free to be overwritten.
    // With slots 2, 0, 1 and new record 3, InsertAt(1, 3) gives 2, 3, 0, 1.
    for (std::uint32_t q = g_publics.count - 1; q > p; --q) Slot(q) = Slot(q - 1);
    Slot(p) = record;
}

// 1-based position of the last of the first n positions at or below the
// address (0 when none).
std::uint32_t LastAtOrBelow(std::uint32_t address, std::uint32_t n) {
    // Positions before low are at or below the address, and those from high on are above it, so
    // the final low is also the count. For 0x100, 0x200, 0x200, 0x300 and address 0x250, mid 2
    // raises low to 3, mid 3 lowers high to 3, and the result is 3.
    std::uint32_t low = 0;
    std::uint32_t high = n;
    while (low < high) {
        const std::uint32_t mid = low + (high - low) / 2;
        if (RankAddress(mid) <= address) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

// A linear search by record number, which still works after the record's address has been
// overwritten.
std::uint32_t PositionOfRecord(std::uint32_t record) {
    for (std::uint32_t p = 0; p < g_publics.count; ++p) {
        if (Slot(p) == record) return p;
    }
    return g_publics.count;
}

void AppendText(char*& out, const char* end, std::string_view text) {
    for (char c : text) {
        if (out >= end) return;
        *out++ = c;
    }
}

}  // namespace

void SymResetPublicTable() { g_publics = PublicTable{}; }

bool SymSameName(std::string_view a, std::string_view b) { return SameRest(a, 0, b, 0); }

// Skipped characters and folded case put "main", "_main" and "Main" in one bucket, so each lookup
// mode needs to walk just one chain. The mask may also merge other characters; NameMatches settles
// those. For "ab" the steps are 17 * 65 = 1105, then 5 * 1105 + 17 * 66 = 6647.
std::uint16_t SymNameHash(std::string_view name) {
    std::uint16_t h = 0;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\0') break;
        if (c == '_' || c == '@') continue;
        h = static_cast<std::uint16_t>(5 * h + 17 * (c & 0xDF));
    }
    return static_cast<std::uint16_t>(h & (kSymNameHashBuckets - 1));
}

// Duplicate names are accepted. The count rises only once pages and name storage are secured, so a
// failure adds no record; pages already obtained stay and serve a later call.
int SymAddPublic(std::string_view name, std::uint32_t address, TypeNumber type) {
    PublicTable& t = g_publics;
    if (t.count == t.recordPages * kSymPublicsPerPage) {
        if (t.recordPages >= g_symPages.publics.size()) return 1;
        if (t.hash == nullptr) {
            // The page must come zeroed, since 0 in a bucket means an empty chain.
            SymPageRef hash = SymAllocZeroPage();
            if (hash == nullptr) return 1;
            t.hash = reinterpret_cast<std::uint32_t*>(SymPagePointer(hash));
        }
        SymPageRef page = SymAllocPage();
        if (page == nullptr) return 1;
        g_symPages.publics[t.recordPages++] = page;
    }
    if (t.count / kSymIndexEntriesPerPage >= t.indexPages) {
        if (t.indexPages >= g_symPages.addressIndex.size()) return 1;
        SymPageRef page = SymAllocPage();
        if (page == nullptr) return 1;
        g_symPages.addressIndex[t.indexPages] = page;
        auto* slots = reinterpret_cast<std::uint32_t*>(SymPagePointer(page));
        // Fresh slots hold their own position, so record n is already in slot n when it is added
        // and needs no index write.
        for (std::uint32_t k = 0; k < kSymIndexEntriesPerPage; ++k)
            slots[k] = t.indexPages * kSymIndexEntriesPerPage + k;
        ++t.indexPages;
    }
    if (name.size() + 1 > kSymPoolBlockLimit - 2) return 1;
    // The copy supplies the NUL that is stored with the name; a string_view need not have one.
    std::string text(name);
    const std::uint32_t handle =
        SymPoolAlloc(static_cast<std::uint32_t>(text.size() + 1), reinterpret_cast<const std::uint8_t*>(text.c_str()));
    if (handle == 0) return 1;
    const std::uint32_t n = t.count++;
    Record(n) = PublicSymbol{address, 0, type, kSymPublicMark, handle, 0};
    // The record goes to the end of its chain, so among equal names the earliest added is found
    // first. The link holds n + 1 because 0 ends a chain.
    std::uint32_t* link = &t.hash[SymNameHash(name)];
    while (*link != 0) link = &Record(*link - 1).hashLink;
    *link = n + 1;
    t.sortState = kSymIndexUnsorted;
    return 0;
}

void SymSortIndex() {
    // Pending modules are finished even when the index itself is already sorted.
    if (SymModulesNeedFinishing()) SymFinishModules();
    const std::uint16_t state = g_publics.sortState;
    if (state == kSymIndexSorted || (state == kSymIndexNeverSorted && g_publics.count == 0)) {
        g_publics.sortState = kSymIndexSorted;
        return;
    }
    SortIfNeeded();
    RefreshBounds();
    g_publics.sortState = kSymIndexSorted;
}

std::uint32_t SymPublicCount() { return g_publics.count; }

std::uint16_t SymIndexSortState() { return g_publics.sortState; }

std::uint32_t SymFindPublic(std::string_view name, int mode) {
    // A name stops at its NUL, as the stored ones do; deleted records hold the
    // empty name, so it never matches.
    name = name.substr(0, name.find('\0'));
    // The count test also guards the hash pointer, which is null until the first record page is
    // set up.
    if (g_publics.count == 0 || name.empty()) return 0;
    // Kind 1 is used for exact mode, and for any mode when the program's names carry underscores.
    // Otherwise a default lookup starting with '_' uses kind 2, and the rest use kind 0.
    int kind = mode == kSymModeExact ? 1 : 0;
    if (mode == kSymModeDefault && !name.empty() && name[0] == '_') kind = 2;
    if (g_symBounds.underscoreNames) kind = 1;
    // A name stored as written (a label the user defined) wins over one that
    // matches only without its leading '_' (the program's symbol).
    std::uint32_t loose = 0;
    for (std::uint32_t r = g_publics.hash[SymNameHash(name)]; r != 0; r = Record(r - 1).hashLink) {
        const std::string_view stored = SymPublicName(Record(r - 1));
        if (!NameMatches(stored, name, kind, mode)) continue;
        // With "_main" as record 5 and "main" as record 9, looking up "main" notes 5 in loose and
        // goes on to return 9. Without record 9 the answer is 5.
        if (kind != 0 || stored.empty() || stored[0] != '_') return r;
        if (loose == 0) loose = r;
    }
    return loose;
}

int SymLookupAddress(std::string_view name, std::uint32_t& address) {
    const std::uint32_t r = SymFindPublic(name, kSymModeDefault);
    if (r == 0) return 0;
    address = Record(r - 1).address;
    return 1;
}

int SymLookupAddressUnprefixed(std::string_view name, std::uint32_t& address) {
    if (g_symBounds.underscoreNames && !name.empty() && name[0] == '_') name.remove_prefix(1);
    return SymLookupAddress(name, address);
}

int SymRangeCheck(std::uint32_t address) {
    if (address < g_symBounds.lowestPublic) return 1;
    if (address > g_symBounds.highestPublic) return 2;
    return 0;
}

std::uint32_t SymFindAtOrBelow(std::uint32_t address) {
    if (g_publics.count == 0) return 0;
    // Sorting has to precede the range check, because it also refreshes the bounds that the check
    // reads.
    if (g_publics.sortState == kSymIndexUnsorted) SymSortIndex();
    if (SymRangeCheck(address) != 0) return 0;
    // An address within the bounds cannot reach a deleted record, whose 0xFFFFFFFF lies above it.
    return LastAtOrBelow(address, g_publics.count);
}

PublicSymbol* SymPublicRecord(std::uint32_t n) { return n < g_publics.count ? &Record(n) : nullptr; }

PublicSymbol* SymPublicByRank(std::uint32_t p) { return p < g_publics.count ? &Record(Slot(p)) : nullptr; }

std::uint32_t* SymHashBucket(std::uint32_t b) {
    return g_publics.hash != nullptr && b < kSymNameHashBuckets ? &g_publics.hash[b] : nullptr;
}

std::uint32_t* SymIndexSlot(std::uint32_t p) {
    // The limit is the allocated index pages rather than the record count, so slots past the last
    // record can be reached too.
    return p < g_publics.indexPages * kSymIndexEntriesPerPage ? &Slot(p) : nullptr;
}

// The view points into the pool and is not a copy; SymDeletePublic changes the bytes behind it.
std::string_view SymPublicName(const PublicSymbol& record) {
    const std::uint8_t* entry = SymPoolPointer(record.name);
    if (entry == nullptr) return {};
    std::uint16_t length = 0;
    const auto* data = reinterpret_cast<const char*>(SymPoolEntry(entry, length));
    return {data, ::strnlen(data, length)};
}

char* SymFormatBuffer() { return g_formatBuffer; }

// The result lies in the shared buffer and lasts until the next call that formats into it.
const char* SymFormatAddress(std::uint32_t nameHandle, std::int32_t offset, bool withPosition, std::uint32_t address) {
    char* out = g_formatBuffer;
    // Room for the closing marker, the offset and the NUL stays free.
    const char* end = g_formatBuffer + kSymFormatBufferSize - 16;
    const bool marked = g_engineCoroutine.active != 0;
    if (marked) *out++ = '\xFF';
    if (withPosition) {
        std::uint16_t line = 0;
        const char* file = SymAddressToLine(address, line);
        if (file == nullptr) {
            // The 18 blanks match the width of the file and line columns, 12 + 1 + 4 and a blank,
            // so the addresses line up.
            out += ConFormatToBuffer(out, static_cast<std::size_t>(end - out), "                  : %08lX ", address);
        } else {
            out += ConFormatToBuffer(out, static_cast<std::size_t>(end - out), "%-12s:%4d : %08lX ", file,
                                     line & 0x7FFF, address);
        }
    }
    char name[kSymNameBufferMin];
    const std::uint16_t n = SymNameText(nameHandle, name);
    AppendText(out, end, std::string_view(name, n > 0 ? n - 1u : 0u));
    if (marked) *out++ = '\xFE';
    if (offset != 0) {
        *out++ = offset < 0 ? '-' : '+';
        // Negating as unsigned also works for the most negative offset, which has no positive
        // int32 counterpart.
        const std::uint32_t magnitude =
            offset < 0 ? 0u - static_cast<std::uint32_t>(offset) : static_cast<std::uint32_t>(offset);
        char digits[9];
        ConFormatToBuffer(digits, sizeof digits, magnitude < 0x10000 ? "%04lX" : "%08lX", magnitude);
        // Leading zeros are dropped but one digit is kept: offset 0x1A is formatted as "001A" and
        // appended as "+1A".
        const char* d = digits;
        while (*d == '0' && d[1] != '\0') ++d;
        AppendText(out, g_formatBuffer + kSymFormatBufferSize - 1, d);
    }
    *out = '\0';
    return g_formatBuffer;
}

const char* SymAddressToText(std::uint32_t address, bool allowOffset) {
    const std::uint32_t p = SymFindAtOrBelow(address);
    if (p == 0) return nullptr;
    // SymFindAtOrBelow counts from 1, the slots from 0. A symbol at 0x1000 and address 0x1010 give
    // "name+10", or null if offsets are not allowed.
    const PublicSymbol& record = Record(Slot(p - 1));
    if (record.address != address && !allowOffset) return nullptr;
    return SymFormatAddress(record.name, static_cast<std::int32_t>(address - record.address), false, address);
}

int SymDefinePublic(std::string_view name, std::uint32_t value, TypeNumber type) {
    // The index must be in order before the record is added, since the new one is inserted by
    // binary search or at an end.
    SortIfNeeded();
    // No record left that is not deleted: the bounds are those of the new one
    // (deleted records stand at the end of the index).
    const bool noneLeft = g_publics.count == 0 || g_symBounds.lowestPublic > g_symBounds.highestPublic;
    if (SymAddPublic(name, value, type) != 0) return 1;
    g_publics.sortState = kSymIndexSorted;
    const std::uint32_t record = g_publics.count - 1;
    if (noneLeft) {
        g_symBounds.lowestPublic = g_symBounds.highestPublic = value;
        InsertAt(0, record);
        return 0;
    }
    switch (SymRangeCheck(value)) {
        // The search covers only the old positions, because the last slot holds the new record out
        // of order. A record at an address already present goes after its equals, so address
        // lookups then find the new name.
        case 0: InsertAt(LastAtOrBelow(value, record), record); break;
        case 1:
            g_symBounds.lowestPublic = value;
            InsertAt(0, record);
            break;
        default: {
            g_symBounds.highestPublic = value;
            // The new highest address goes ahead of the deleted records. For 0x100, 0x200, deleted
            // and a new 0x300, p steps from 3 to 2.
            std::uint32_t p = g_publics.count - 1;
            while (p > 0 && RankAddress(p - 1) == kSymDeletedAddress) --p;
            InsertAt(p, record);
            break;
        }
    }
    return 0;
}

int SymDeletePublic(std::string_view name) {
    const std::uint32_t r = SymFindPublic(name, kSymModeExact);
    if (r == 0) return 1;
    // Sorting comes before the address is overwritten, so the closing shift below is enough to
    // keep the order.
    SortIfNeeded();
    g_publics.sortState = kSymIndexSorted;
    PublicSymbol& record = Record(r - 1);
    record.address = kSymDeletedAddress;
    record.type = kTypeNoneAlt;
    if (std::uint8_t* entry = SymPoolPointer(record.name)) {
        std::uint16_t length = 0;
        const std::uint8_t* data = SymPoolEntry(entry, length);
        // Emptying the name in place keeps the record in its hash chain, so the records linked
        // after it can still be reached.
        if (length > 0) *const_cast<std::uint8_t*>(data) = 0;
    }
    const std::uint32_t last = g_publics.count - 1;
    // The later slots close the gap and the deleted record takes the last one. The count does not
    // drop, and the record's room is not reused.
    for (std::uint32_t p = PositionOfRecord(r - 1); p < last; ++p) Slot(p) = Slot(p + 1);
    Slot(last) = r - 1;
    RefreshBounds();
    return 0;
}
