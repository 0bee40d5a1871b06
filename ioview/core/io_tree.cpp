/*
 * Turns the linked entry records into numbered lines and back. No line number is stored:
 * WalkVisible follows firstChild and next from g_root on each call, so a changed collapsed mark
 * shows in the very next lookup or count. Climbing uses back, which leads to the previous sibling
 * or, from a first child, to the parent. IoTreeSetRoot must have named a root before lines or
 * records can be had.
 */
#include "ioview/core/io_tree.h"

#include <vector>

#include "ioview/core/io_parse_error.h"
#include "ioview/core/io_parser.h"
#include "ioview/core/io_store.h"

namespace {

std::uint32_t g_root = 0;

// An error hides the lines but not the records: IoDbEntryByIndex does not test for it.
bool Loaded() { return g_root != 0 && !IoDbHasError() && IoStoresIntact(); }

// Calls visit(entry, line) for every visible line in order until it returns
// true; every step is bounded by the load's entry count, so a broken link
// cannot make it loop.
template <class Visit>
void WalkVisible(Visit visit) {
    if (!Loaded()) return;
    std::vector<std::uint32_t> parents;
    std::uint32_t entry = g_root;
    std::uint32_t line = 1;
    for (std::uint32_t steps = 0; entry != 0 && steps <= IoDbLastEntry(); ++steps) {
        const IoRegisterEntry* record = IoDbEntryByIndex(entry);
        if (record == nullptr || visit(entry, line)) return;
        ++line;
        if (record->firstChild != 0 && record->collapsed == 0) {
            parents.push_back(entry);
            entry = record->firstChild;
            continue;
        }
        entry = record->next;
        // At the end of a sibling chain the walk climbs until an ancestor has a next sibling; with
        // the stack empty, entry stays 0 and the walk ends.
        while (entry == 0 && !parents.empty()) {
            const IoRegisterEntry* parent = IoDbEntryByIndex(parents.back());
            parents.pop_back();
            entry = parent != nullptr ? parent->next : 0;
        }
    }
}

std::uint32_t SetCollapsed(std::uint32_t line, std::uint16_t collapsed) {
    // A line without an entry changes nothing, and the count is still returned.
    if (IoRegisterEntry* entry = IoDbEntryByIndex(IoDbLineToEntry(line))) entry->collapsed = collapsed;
    return IoDbLineCount();
}

}  // namespace

void IoTreeSetRoot(std::uint32_t root) { g_root = root; }
std::uint32_t IoTreeRoot() { return g_root; }

std::uint32_t IoDbLineToEntry(std::uint32_t line) {
    std::uint32_t found = 0;
    WalkVisible([&](std::uint32_t entry, std::uint32_t at) {
        if (at != line) return false;
        found = entry;
        return true;
    });
    return found;
}

std::uint32_t IoDbLineCount() {
    std::uint32_t count = 0;
    WalkVisible([&](std::uint32_t, std::uint32_t at) {
        count = at;
        return false;
    });
    return count;
}

std::uint32_t IoDbExpand(std::uint32_t line) { return SetCollapsed(line, 0); }
std::uint32_t IoDbCollapse(std::uint32_t line) { return SetCollapsed(line, 1); }

std::uint32_t IoDbReveal(std::uint32_t entry, std::uint32_t& line) {
    line = 0;
    if (IoDbEntryByIndex(entry) == nullptr || !Loaded()) return IoDbLineCount();
    std::uint32_t current = entry;
    for (std::uint32_t steps = 0; steps <= IoDbLastEntry(); ++steps) {
        const IoRegisterEntry* record = IoDbEntryByIndex(current);
        const std::uint32_t back = record != nullptr ? record->back : 0;
        IoRegisterEntry* previous = IoDbEntryByIndex(back);
        if (previous == nullptr) break;
        // If the record behind does not name current as its next, current is its first child, so
        // that record is the parent and must be open. Plain siblings keep their marks.
        if (previous->next != current) previous->collapsed = 0;
        current = back;
    }
    WalkVisible([&](std::uint32_t at, std::uint32_t atLine) {
        if (at != entry) return false;
        line = atLine;
        return true;
    });
    return IoDbLineCount();
}

const IoRegisterEntry* IoDbEntryByLine(std::uint32_t line, std::uint32_t& index) {
    const std::uint32_t entry = IoDbLineToEntry(line);
    if (entry == 0) return nullptr;
    index = entry;
    return IoDbEntryByIndex(entry);
}

IoRegisterEntry* IoDbEntryByIndex(std::uint32_t index) {
    // The bound is the current load's last entry, because pages kept from a larger load may still
    // hold old records above it.
    if (index == 0 || index > IoDbLastEntry() || g_root == 0 || !IoStoresIntact()) return nullptr;
    return IoEntrySlot(index);
}

std::uint32_t IoParentEntry(std::uint32_t entry, std::uint32_t& position) {
    position = 0;
    std::uint32_t current = entry;
    for (std::uint32_t steps = 0; steps <= IoDbLastEntry(); ++steps) {
        const IoRegisterEntry* record = IoDbEntryByIndex(current);
        const IoRegisterEntry* previous = record != nullptr ? IoDbEntryByIndex(record->back) : nullptr;
        if (previous == nullptr) return 0;
        // Same parent test as in IoDbReveal. For a third child, two siblings are stepped over
        // first, giving position 2.
        if (previous->next != current) return record->back;
        ++position;
        current = record->back;
    }
    return 0;
}
