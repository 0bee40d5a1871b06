/*
 * Sizes the page arrays of the symbol tables from the chunk limit and returns the whole database
 * to its empty state. SymInitDatabase has to run first, because the resets only clear the arrays
 * and never resize them.
 */
#include "symbols/symbol_database.h"

#include <algorithm>

#include "store/string_pool.h"
#include "symbols/table_resets.h"

SymPageArrays g_symPages;
SymDatabaseBounds g_symBounds;

namespace {

constexpr std::uint32_t kFirstReservationBytes = 4096;

void Size(std::vector<SymPageRef>& pages, std::uint32_t capacity) { pages.assign(capacity, nullptr); }
void Empty(std::vector<SymPageRef>& pages) { std::fill(pages.begin(), pages.end(), nullptr); }

}  // namespace

SymTableCapacities SymCapacitiesFor(std::uint32_t chunkLimit) {
    const std::uint32_t l = chunkLimit;
    // One address index page serves six public pages, as 6 * 1365 records fit in 8192 entries; 2 *
    // l * 4 / 24 is that sixth, and the 1 added covers the remainder. A limit of 10 gives 20
    // public pages and 4 index pages.
    return {
        .publicPages = 2 * l,
        .addressIndexPages = (2 * l * 4) / 24 + 1,
        .modulePages = 4 * l,
        .typePages = 2 * l,
        .scopePages = 2 * l,
        .poolBlocks = 10 * l,
        .loaderTypeMapPages = 10 * l,
    };
}

void SymInitDatabase(std::uint32_t blockLimit) {
    SymSetChunkLimit(blockLimit);
    const SymTableCapacities capacity = SymCapacitiesFor(SymChunkLimit());
    SymPoolConfigure(SymChunkLimit());
    Size(g_symPages.publics, capacity.publicPages);
    Size(g_symPages.modules, capacity.modulePages);
    Size(g_symPages.types, capacity.typePages);
    Size(g_symPages.scopes, capacity.scopePages);
    Size(g_symPages.loaderTypeMap, capacity.loaderTypeMapPages);
    Size(g_symPages.addressIndex, capacity.addressIndexPages);
    SymResetDatabase();
}

void SymResetDatabase() {
    g_symBounds.ldCodeStart = 0;
    SymReleaseChunks();
    g_symBounds.highestPublic = 0;
    g_symBounds.lowestPublic = 0xFFFFFFFF;
    // The chunks were released above, so page references kept from before must not survive.
    Empty(g_symPages.publics);
    Empty(g_symPages.addressIndex);
    Empty(g_symPages.modules);
    Empty(g_symPages.types);
    Empty(g_symPages.scopes);
    Empty(g_symPages.loaderTypeMap);
    SymPoolClear();
    SymPoolAlloc(kFirstReservationBytes, nullptr);
    SymReserveHistoryRing();
    g_symBounds.underscoreNames = false;
    SymResetPublicTable();
    SymResetModuleTable();
    SymResetScopeTable();
    SymResetTypeTable();
}

void SymResetKeepHistory() {
    SymSetAsideKept();
    SymResetDatabase();
    // Has to follow the reset, which clears the string pool and the tables.
    SymTakeBackKept();
}
