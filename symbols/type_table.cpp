/*
 * Maps type numbers to pool handles through slots spread over pages, which are added as higher
 * numbers are defined. Defining a type grows the table far enough, stores the bytes in the pool
 * and then records the handle; looking one up goes from number to slot to pool entry. The page
 * count bounds which slots exist, while the counter bounds which of them lookups accept.
 */
#include "symbols/type_table.h"

#include <algorithm>

#include "store/string_pool.h"
#include "symbols/symbol_database.h"
#include "symbols/table_resets.h"

SymProgramInfo g_symProgram;

namespace {

struct TypeTable {
    std::uint32_t pages = 0;
    std::uint32_t counter = 0;  // slots in use
};

// Written by SymResetTypeTable, SymGrowTypeTable, SymPlaceTypePages and SymDefineType.
TypeTable g_types;

// Does no bounds check: callers must pass an index that lies within the pages in use.
std::uint32_t& Slot(std::uint32_t index) {
    std::uint8_t* page = SymPagePointer(g_symPages.types[index / kSymTypeSlotsPerPage]);
    return reinterpret_cast<std::uint32_t*>(page)[index % kSymTypeSlotsPerPage];
}

}  // namespace

// Forgets the pages by zeroing the counts; the page references in g_symPages are not touched here.
void SymResetTypeTable() {
    g_types = TypeTable{};
    g_symProgram = SymProgramInfo{};
}

std::uint32_t* SymTypeSlot(TypeNumber n) {
    // The base test comes first because the subtraction is unsigned and would wrap for smaller
    // numbers.
    if (n < kTypeTableBase || n == kTypeNoneAlt || n - kTypeTableBase >= g_types.counter) return nullptr;
    return &Slot(n - kTypeTableBase);
}

int SymGrowTypeTable() {
    if (g_types.pages >= g_symPages.types.size()) return 1;
    SymPageRef page = SymAllocZeroPage();
    if (page == nullptr) return 1;
    g_symPages.types[g_types.pages++] = page;
    return 0;
}

TypeNumber SymTypeCounter() { return g_types.counter; }

bool SymTypeTableEmpty() { return g_types.pages == 0 && g_types.counter == 0; }

bool SymPlaceTypePages(std::span<const SymPageRef> pages, std::uint32_t counter) {
    if (!SymTypeTableEmpty() || pages.size() > g_symPages.types.size() ||
        counter > pages.size() * kSymTypeSlotsPerPage) {
        return false;
    }
    // All checks precede this copy, so a refused call changes nothing.
    std::copy(pages.begin(), pages.end(), g_symPages.types.begin());
    g_types.pages = static_cast<std::uint32_t>(pages.size());
    g_types.counter = counter;
    // A later definition beyond the counter must find empty slots in between.
    for (std::uint32_t i = counter; i < g_types.pages * kSymTypeSlotsPerPage; ++i) Slot(i) = 0;
    return true;
}

int SymDefineType(TypeNumber n, std::span<const std::uint8_t> bytes) {
    if (n < kTypeTableBase || n == kTypeNoneAlt || bytes.empty()) return 1;
    const std::uint32_t index = n - kTypeTableBase;
    while (index >= g_types.pages * kSymTypeSlotsPerPage) {
        if (SymGrowTypeTable() != 0) return 1;
    }
    const std::uint32_t handle = SymStoreText(static_cast<std::uint32_t>(bytes.size()), bytes.data());
    // The slot is written only after the store succeeds, so a full pool leaves an earlier
    // definition and the counter as they were, though pages added above remain.
    if (handle == 0) return 1;
    Slot(index) = handle;
    // The counter only rises here. With base 512, defining 515 in an empty table uses index 3 and
    // sets it to 4; redefining a lower number just replaces its handle.
    if (index >= g_types.counter) g_types.counter = index + 1;
    return 0;
}

TypeNumber SymAppendType(std::span<const std::uint8_t> bytes) {
    const TypeNumber n = kTypeTableBase + g_types.counter;
    return SymDefineType(n, bytes) == 0 ? n : kTypeNone;
}

TypeString SymTypeString(TypeNumber n) {
    const std::uint32_t* slot = SymTypeSlot(n);
    // A slot below the counter can still be 0 when numbers were skipped, so both cases give the
    // empty string.
    if (slot == nullptr || *slot == 0) return {};
    const std::uint8_t* entry = SymPoolPointer(*slot);
    if (entry == nullptr) return {};
    TypeString s;
    s.bytes = SymPoolEntry(entry, s.length);
    return s;
}
