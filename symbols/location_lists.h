// Location lists: a variable whose place changes with the code address (an
// optimised program keeps it in one register here, on the stack there, and
// nowhere in between). The loader stores each list in the string pool; a
// scope record of kind kScopeLocationList names it by its pool handle.
#pragma once

#include <cstdint>
#include <span>

// Where a variable lives over one address range: kind kScopeStatic (address),
// kScopeFrame (offset from the frame's entry stack pointer, or from register
// base - 1), kScopeRegister (register number), kScopeComposite (pieces, below)
// or kLocationNone.
inline constexpr std::int16_t kLocationNone = 0;

#pragma pack(push, 2)
struct LocationPlace {
    std::int16_t kind = kLocationNone;
    std::uint16_t base = 0;
    std::uint32_t address = 0;
};

struct LocationEntry {
    std::uint32_t low;   // first address the place holds for
    std::uint32_t high;  // one past the last
    LocationPlace place;
};
#pragma pack(pop)
static_assert(sizeof(LocationEntry) == 16);

// A value put together from pieces (an optimised program keeps an array's
// elements or a struct's members in several places, some of them nowhere):
// a place of kind kScopeComposite names its pieces by their pool handle.
// A piece of kind kLocationNone is a part the program has nowhere.

#pragma pack(push, 2)
struct LocationPiece {
    std::uint32_t size;  // bytes
    LocationPlace place;
};
#pragma pack(pop)
static_assert(sizeof(LocationPiece) == 12);

// The most pieces one composite keeps.
inline constexpr std::size_t kLocationPiecesMost = 64;

// Stores the pieces (at most kLocationPiecesMost); the pool handle, 0 when the pool is full.
std::uint32_t SymStorePieces(std::span<const LocationPiece> pieces);
// Copies the composite's pieces into out; how many there are (at most out's size).
std::size_t SymPiecesOf(std::uint32_t handle, std::span<LocationPiece> out);

// The most entries one list keeps (a pool entry's room).
inline constexpr std::size_t kLocationListMost = 2'000;

// Stores the entries (at most kLocationListMost); the pool handle, 0 when the pool is full.
std::uint32_t SymStoreLocationList(std::span<const LocationEntry> entries);
// The place of the entry whose range holds the code address; kind
// kLocationNone when none does (the value is not available there).
LocationPlace SymLocationAt(std::uint32_t handle, std::uint32_t codeAddress);
