// Public symbols: every global name of the loaded program with its address and
// type, plus the names the user defines at run time.
//
// A loader adds each global with SymAddPublic(name, address, type) in any
// order (1 means the debug area is full: report message 45 and stop adding),
// then calls SymSortIndex once at the end of the load; the command loop calls it
// after every command too. Lookups work on the sorted index: by name through the
// 8192-bucket hash, by address with an at-or-below binary search.
#pragma once

#include <cstdint>
#include <string_view>

#include "symbols/type_number.h"

inline constexpr std::uint32_t kSymNameHashBuckets = 8192;
inline constexpr std::uint32_t kSymDeletedAddress = 0xFFFFFFFF;
inline constexpr std::uint16_t kSymPublicMark = 0xCC;

// Sort state of the address index.
inline constexpr std::uint16_t kSymIndexSorted = 0;
inline constexpr std::uint16_t kSymIndexUnsorted = 1;
inline constexpr std::uint16_t kSymIndexNeverSorted = 0x100;

struct PublicSymbol {
    std::uint32_t address;  // kSymDeletedAddress once deleted
    std::uint32_t counter;
    TypeNumber type;         // 0xFFFFFFFF once deleted
    std::uint16_t mark;      // kSymPublicMark
    std::uint32_t name;      // pool handle of the name and its NUL (never packed)
    std::uint32_t hashLink;  // 1-based next record of the same bucket, 0 at the end
};
static_assert(sizeof(PublicSymbol) == 24);

// Lookup modes of SymFindPublic.
enum SymNameMode : int { kSymModeDefault = 0, kSymModeUnderscored = 1, kSymModeExact = 2 };

// Names compare exactly unless this word is 0 (the name-case option).
// Written by the option command (EngCmdOption) and the option dialog.
extern std::uint16_t g_symExactNames;

// Two names compare equal: exactly, or without regard to case when the
// name-case option is off.
bool SymSameName(std::string_view a, std::string_view b);

// 0, or 1 when the record pages, the index or the pool are full.
int SymAddPublic(std::string_view name, std::uint32_t address, TypeNumber type);
// Finishes pending line tables, sorts the index when records were added and
// refreshes the address bounds.
void SymSortIndex();

std::uint32_t SymPublicCount();
std::uint16_t SymIndexSortState();
// The bucket of a name: '_' and '@' skipped, case folded.
std::uint16_t SymNameHash(std::string_view name);

// 1-based record number of the first match, 0 when none.
std::uint32_t SymFindPublic(std::string_view name, int mode);
// 1 and the address of the public named (default mode), else 0.
int SymLookupAddress(std::string_view name, std::uint32_t& address);
// The same after dropping one leading '_' when the program's names carry one.
int SymLookupAddressUnprefixed(std::string_view name, std::uint32_t& address);
// 1-based index position of the last record at or below the address; 0 when the
// table is empty or the address lies outside the bounds.
std::uint32_t SymFindAtOrBelow(std::uint32_t address);
// 1 below the lowest public address, 2 above the highest, 0 inside.
int SymRangeCheck(std::uint32_t address);

// Record n (0-based), record at index position p (0-based); null outside the table.
PublicSymbol* SymPublicRecord(std::uint32_t n);
PublicSymbol* SymPublicByRank(std::uint32_t p);
std::uint32_t* SymHashBucket(std::uint32_t b);
std::uint32_t* SymIndexSlot(std::uint32_t p);
// The stored name of a record (empty once deleted).
std::string_view SymPublicName(const PublicSymbol& record);

// The name of the symbol at or below the address, with "+offset" when it is not
// the symbol's own address and an offset is allowed; null otherwise. The text
// lives in the shared format buffer.
const char* SymAddressToText(std::uint32_t address, bool allowOffset);
// "[file:line : address ]name[+offset]" into the shared format buffer (bounded).
const char* SymFormatAddress(std::uint32_t nameHandle, std::int32_t offset, bool withPosition, std::uint32_t address);
// The buffer SymFormatAddress and SymAddressToText write.
char* SymFormatBuffer();
inline constexpr std::size_t kSymFormatBufferSize = 1024;

// Run-time definitions: 0, or 1 when full / when no record has exactly the name.
int SymDefinePublic(std::string_view name, std::uint32_t value, TypeNumber type);
int SymDeletePublic(std::string_view name);
