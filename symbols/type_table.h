// The type table: slot n - 512 holds the pool handle of type n's TypeString
// (0 when the type is not defined); the type counter is the number of slots in
// use.
//
// A loader that numbers its own types calls SymDefineType(number, bytes) for
// each (the table grows and the counter follows the highest number defined),
// or SymAppendType(bytes) to take the next number. 1 / 0 mean the debug area
// is full (message 45). The evaluator appends its pointer types the same way.
#pragma once

#include <cstdint>
#include <span>

#include "store/paged_store.h"
#include "symbols/type_string.h"

// Debug dialects: they select the array size meaning and the member layout.
inline constexpr std::uint16_t kDebugDialectCoff = 0;
inline constexpr std::uint16_t kDebugDialectDwarf = 1;
inline constexpr std::uint16_t kDebugDialectVdebug = 2;

// What the program loaders record about the loaded program for the tables
// here; emptied by every database reset.
struct SymProgramInfo {
    std::uint16_t debugDialect = kDebugDialectDwarf;
    // Set by the load command when the debug area overflowed: scope lookups
    // find nothing and table types have size 0 until the next reset.
    bool debugAreaFull = false;
    // The loaded program's code range {g_symBounds.ldCodeStart, codeSize}
    // (start 0xFFFFFFFF: codeSize is the handle of a CodeRange chain).
    std::uint32_t codeSize = 0;
};
// Written by SymResetTypeTable and by a load (the readers, LdLoadModule, EndCodeRange).
extern SymProgramInfo g_symProgram;

// Slot of type n (512 up to the type counter); null for any other number.
std::uint32_t* SymTypeSlot(TypeNumber n);
// 0, or 1 when 2·L pages are in use or no page is left.
int SymGrowTypeTable();
TypeNumber SymTypeCounter();
bool SymTypeTableEmpty();
// Takes in pages made elsewhere (the common type table) as the table's pages
// 0, 1, ...: their slots hold pool handles, `counter` of them in use; the
// slots behind the counter are cleared. Only into an empty table; false, with
// the table unchanged, when the pages exceed 2·L or the counter lies beyond them.
bool SymPlaceTypePages(std::span<const SymPageRef> pages, std::uint32_t counter);
// 0, or 1 when the table or the pool is full (or n is no table number).
int SymDefineType(TypeNumber n, std::span<const std::uint8_t> bytes);
// The new type's number, or 0 when full.
TypeNumber SymAppendType(std::span<const std::uint8_t> bytes);
// The stored string of type n; empty for built-ins, undefined types and
// numbers beyond the counter.
TypeString SymTypeString(TypeNumber n);
