// The register database's stores: entries, fields, choices, entry lines and
// the string pool, each in up to 16 pages of the paged store taken on first
// use and kept across loads (a later load writes over them). Across a reset
// of the symbol database the pages are copied aside in memory and back into
// new pages.
#pragma once

#include <cstdint>
#include <string_view>

#include "ioview/core/io_records.h"
#include "store/paged_store.h"

inline constexpr std::uint16_t kIoPageSlots = 16;
inline constexpr std::uint32_t kIoEntriesPerPage = kSymPageBytes / sizeof(IoRegisterEntry);
inline constexpr std::uint32_t kIoFieldsPerPage = kSymPageBytes / sizeof(IoField);
inline constexpr std::uint32_t kIoChoicesPerPage = kSymPageBytes / sizeof(IoChoice);
// Entry 0 is never used.
inline constexpr std::uint32_t kIoMaxEntries = kIoPageSlots * kIoEntriesPerPage - 1;
inline constexpr std::uint32_t kIoMaxFields = kIoPageSlots * kIoFieldsPerPage;
inline constexpr std::uint32_t kIoMaxChoices = kIoPageSlots * kIoChoicesPerPage;
static_assert(kIoEntriesPerPage == 512);

// The record's place, its page taken on first use; null past the 16 slots or
// when the paged store has no page left.
IoRegisterEntry* IoEntrySlot(std::uint32_t index);
IoField* IoFieldSlot(std::uint32_t index);
IoChoice* IoChoiceSlot(std::uint32_t index);
// The first line of an entry in the definition file.
std::uint32_t* IoEntryLineSlot(std::uint32_t index);
// A choice without taking its page: null on a page not taken.
const IoChoice* IoStoredChoice(std::uint32_t index);

// Empties the pool: the first string starts page 0.
void IoPoolReset();
// Stores a NUL-terminated copy; a string never crosses a page. False when the
// 16 pages are full (reference then 0).
bool IoDbStoreString(std::string_view text, std::uint32_t& reference);
// The pool's fill point, and going back to one.
struct IoPoolPlace {
    std::uint16_t page = 0xFFFF;  // none yet
    std::uint32_t offset = kSymPageBytes;
};
IoPoolPlace IoPoolMark();
void IoPoolRewind(IoPoolPlace mark);
// The string at a reference, up to its NUL, never past its page; empty for a
// reference to no stored page.
std::string_view IoPoolText(std::uint32_t reference);

// True while the stores' pages are the paged store's: false once the store
// gave its chunks back without the set-aside taking the pages along (the
// database is then empty).
bool IoStoresIntact();
// Forgets every page (their memory went back with the chunks).
void IoStoresForget();
// Installs the set-aside around the symbol database's reset (once).
void IoStoresKeepAcrossReset();
