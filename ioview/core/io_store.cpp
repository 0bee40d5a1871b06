/*
 * Keeps the database's tables and strings in pages of the paged store. Each table has a row of
 * page references, and lookups go through Page, which first drops all references if the store has
 * given its pages back since. Strings are appended at one moving pool place and named by page and
 * offset. Around a reset of the symbol database, SetAside copies the pages out and TakeBack fills
 * new pages for the same slots, so indexes and string references stay good.
 */
#include "ioview/core/io_store.h"

#include <array>
#include <cstring>
#include <vector>

#include "store/reset_keepers.h"

namespace {

enum Table : std::size_t { kEntries, kFields, kChoices, kLines, kPool, kTableCount };

struct Stores {
    std::array<std::array<SymPageRef, kIoPageSlots>, kTableCount> slots{};
    // The paged store's release count when the pages were taken.
    std::uint32_t releases = 0;
    IoPoolPlace pool;
    // Pages copied aside while the symbol database is reset.
    std::vector<std::vector<std::uint8_t>> aside;
};
// Written by the store routines of this file (IoDbStoreString, SetAside, TakeBack, IoStoresForget).
Stores g_stores;

constexpr std::uint32_t kLinesPerPage = kSymPageBytes / sizeof(std::uint32_t);

// Pages taken before the paged store last gave its chunks back are gone.
void CheckReleases() {
    if (g_stores.releases != SymReleaseCount()) IoStoresForget();
}

std::uint8_t* Page(Table table, std::uint32_t page, bool take) {
    CheckReleases();
    if (page >= kIoPageSlots) return nullptr;
    SymPageRef& slot = g_stores.slots[table][page];
    // Pages are taken on first use. When none is to be had the slot stays null and the caller gets
    // a null pointer.
    if (slot == nullptr && take) slot = SymAllocPage();
    return slot == nullptr ? nullptr : SymPagePointer(slot);
}

template <class T>
T* Slot(Table table, std::uint32_t index, std::uint32_t perPage, bool take) {
    std::uint8_t* page = Page(table, index / perPage, take);
    // With 512 records to a page, index 1000 is record 488 of page 1.
    return page == nullptr ? nullptr : reinterpret_cast<T*>(page) + index % perPage;
}

void SetAside() {
    // Without this check the copy below could read pages that are already gone.
    CheckReleases();
    g_stores.aside.clear();
    // The copies carry no slot number, so TakeBack has to walk tables and pages in this same
    // order.
    for (const auto& table : g_stores.slots)
        for (SymPageRef page : table)
            if (page != nullptr)
                g_stores.aside.emplace_back(SymPagePointer(page), SymPagePointer(page) + kSymPageBytes);
}

void TakeBack() {
    // Brought up to date first, or the next CheckReleases would forget the restored pages. The old
    // references now serve only to show which slots were in use.
    g_stores.releases = SymReleaseCount();
    std::size_t next = 0;
    for (auto& table : g_stores.slots)
        for (SymPageRef& page : table) {
            if (page == nullptr) continue;
            page = next < g_stores.aside.size() ? SymAllocPage() : nullptr;
            if (page == nullptr) {
                // Without room for every page the database cannot be whole again.
                g_stores.aside.clear();
                IoStoresForget();
                return;
            }
            std::memcpy(SymPagePointer(page), g_stores.aside[next++].data(), kSymPageBytes);
        }
    g_stores.aside.clear();
}

}  // namespace

IoRegisterEntry* IoEntrySlot(std::uint32_t index) {
    return Slot<IoRegisterEntry>(kEntries, index, kIoEntriesPerPage, true);
}
IoField* IoFieldSlot(std::uint32_t index) { return Slot<IoField>(kFields, index, kIoFieldsPerPage, true); }
IoChoice* IoChoiceSlot(std::uint32_t index) { return Slot<IoChoice>(kChoices, index, kIoChoicesPerPage, true); }
std::uint32_t* IoEntryLineSlot(std::uint32_t index) {
    return index > kIoMaxEntries ? nullptr : Slot<std::uint32_t>(kLines, index, kLinesPerPage, true);
}
// Reading takes no page: a choice in a page never used gives null.
const IoChoice* IoStoredChoice(std::uint32_t index) {
    return Slot<IoChoice>(kChoices, index, kIoChoicesPerPage, false);
}

void IoPoolReset() { g_stores.pool = IoPoolPlace{}; }

bool IoDbStoreString(std::string_view text, std::uint32_t& reference) {
    reference = 0;
    const std::uint32_t bytes = static_cast<std::uint32_t>(text.size()) + 1;
    // A string with its NUL has to fit into one page, because it is never split over two.
    if (bytes > kSymPageBytes) return false;
    const bool none = g_stores.pool.page == 0xFFFF;
    std::uint32_t page = none ? 0 : g_stores.pool.page;
    std::uint32_t offset = g_stores.pool.offset;
    // A string that does not fit behind the last one starts a new page, and the rest of the old
    // page stays unused.
    if (offset + bytes > kSymPageBytes) {
        page = none ? 0 : page + 1;
        offset = 0;
    }
    std::uint8_t* memory = Page(kPool, page, true);
    if (memory == nullptr) return false;
    std::memcpy(memory + offset, text.data(), text.size());
    memory[offset + text.size()] = 0;
    // Moved only after the copy, so a failed call leaves the pool place as it was.
    g_stores.pool = {static_cast<std::uint16_t>(page), offset + bytes};
    // The page is in the upper half: page 2, offset 0x30 gives 0x00020030.
    reference = page << 16 | offset;
    return true;
}

IoPoolPlace IoPoolMark() { return g_stores.pool; }

// Pages stay taken; strings stored after the mark are overwritten by the next ones, so their
// references must no longer be used.
void IoPoolRewind(IoPoolPlace mark) { g_stores.pool = mark; }

std::string_view IoPoolText(std::uint32_t reference) {
    const std::uint32_t offset = reference & 0xFFFF;
    const std::uint8_t* page = Page(kPool, reference >> 16, false);
    if (page == nullptr || offset >= kSymPageBytes) return {};
    const char* text = reinterpret_cast<const char*>(page) + offset;
    // The search stops at the page's end, so a missing NUL cannot lead it outside.
    const void* end = std::memchr(text, 0, kSymPageBytes - offset);
    return {text,
            end == nullptr ? kSymPageBytes - offset : static_cast<std::size_t>(static_cast<const char*>(end) - text)};
}

bool IoStoresIntact() {
    CheckReleases();
    return g_stores.slots[kEntries][0] != nullptr;
}

// Drops the references without giving pages back, and notes the current release count so that the
// next check passes.
void IoStoresForget() {
    for (auto& table : g_stores.slots) table.fill(nullptr);
    g_stores.releases = SymReleaseCount();
    IoPoolReset();
}

void IoStoresKeepAcrossReset() {
    // A static local is initialised once, so repeated calls register the keeper a single time.
    static const bool added = SymAddResetKeeper({SetAside, TakeBack});
    (void)added;
}
