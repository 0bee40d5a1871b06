// Life cycle of the symbol database: its page arrays sized from the chunk limit,
// the bounds and flags kept with the store, and the resets that empty it.
#pragma once

#include <cstdint>
#include <vector>

#include "store/paged_store.h"
#include "store/reset_keepers.h"

// Records per page of the tables kept in the store.
inline constexpr std::uint32_t kSymPublicsPerPage = 1365;
inline constexpr std::uint32_t kSymIndexEntriesPerPage = 8192;
inline constexpr std::uint32_t kSymModulesPerPage = 19;
inline constexpr std::uint32_t kSymLinesPerLinePage = 256;
inline constexpr std::uint32_t kSymTypeSlotsPerPage = 8192;
inline constexpr std::uint32_t kSymScopesPerPage = 1260;
inline constexpr std::uint32_t kSymLinePagesPerModule = 400;

// How many pages each table may hold for a chunk limit L.
struct SymTableCapacities {
    std::uint32_t publicPages;
    std::uint32_t addressIndexPages;
    std::uint32_t modulePages;
    std::uint32_t typePages;
    std::uint32_t scopePages;
    std::uint32_t poolBlocks;
    std::uint32_t loaderTypeMapPages;
};
SymTableCapacities SymCapacitiesFor(std::uint32_t chunkLimit);

// The page arrays of the tables, sized once at initialisation.
struct SymPageArrays {
    std::vector<SymPageRef> publics;
    std::vector<SymPageRef> addressIndex;
    std::vector<SymPageRef> modules;
    std::vector<SymPageRef> types;
    std::vector<SymPageRef> scopes;
    std::vector<SymPageRef> loaderTypeMap;
};
// Written by the symbol store as it grows (SymAddPublic, SymAddScopeRecord, SymBeginModule, the type table).
extern SymPageArrays g_symPages;

// Bounds and flags that belong to the loaded program and go with every reset.
struct SymDatabaseBounds {
    std::uint32_t lowestPublic = 0xFFFFFFFF;
    std::uint32_t highestPublic = 0;
    bool underscoreNames = false;
    std::uint32_t ldCodeStart = 0;
};
// Written by SymResetDatabase and the public-symbol routines, and by a load (ReadSymbols, EndCodeRange).
extern SymDatabaseBounds g_symBounds;

// Once at engine start, with the start-up block limit (-B).
void SymInitDatabase(std::uint32_t blockLimit);
void SymResetDatabase();
// Empties the database but keeps what the reset keepers set aside.
void SymResetKeepHistory();
