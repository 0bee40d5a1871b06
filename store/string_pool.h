// The string pool: length-prefixed byte strings in pages of the chunk area,
// addressed by (block << 16) | offset. Handle 0 is never handed out and means none.
#pragma once

#include <cstdint>
#include <span>

#include "store/paged_store.h"

inline constexpr std::uint16_t kSymPoolEntryMax = 32'767;
// An entry or reservation never reaches past this fill offset of a block.
inline constexpr std::uint16_t kSymPoolBlockLimit = 32'765;
inline constexpr std::uint32_t kSymPoolTextPiece = 2'048;

// Sizes the block table for a chunk limit (10 blocks a chunk); empties the pool.
void SymPoolConfigure(std::uint32_t chunkLimit);
// Forgets every block (their pages go back with the chunks).
void SymPoolClear();
std::uint16_t SymPoolBlockCount();
std::uint16_t SymPoolBlockCapacity();
// Fill offset of the newest block (32,768 when the pool has none).
std::uint16_t SymPoolFill();

// Takes in blocks made elsewhere as blocks first, first + 1, ...: the pages,
// filled by the caller, hold entries laid out as this pool lays them out, and
// the newest of them is filled up to `fill`. Blocks below `first` that are not
// open yet are opened empty. False, with the pool unchanged, when a block from
// `first` on is already open, the blocks exceed 10·L, or no page is left.
bool SymPoolPlaceBlocks(std::uint16_t first, std::span<const SymPageRef> pages, std::uint16_t fill);

// With data: a new entry of n bytes behind its length prefix. Without data: a
// reservation of n raw bytes. 0 when the pool is full or n cannot fit in a block.
std::uint32_t SymPoolAlloc(std::uint32_t n, const std::uint8_t* data);
// Appends n bytes to an entry with a two-byte prefix (handle 0 creates one as
// SymPoolAlloc does); the result replaces the caller's handle, 0 on failure.
std::uint32_t SymPoolAppend(std::uint32_t handle, std::uint32_t n, const std::uint8_t* data);
// Stores a text of up to 32,765 bytes as one entry; 0 when it does not fit.
std::uint32_t SymStoreText(std::uint32_t n, const std::uint8_t* text);

// Address of the entry's length prefix (or of a reservation's first byte);
// null for a handle that names no stored block.
std::uint8_t* SymPoolPointer(std::uint32_t handle);
// The entry's data and, in length, its size.
const std::uint8_t* SymPoolEntry(const std::uint8_t* entry, std::uint16_t& length);
// Copies the entry's bytes (no NUL added), at most buffer.size() of them and
// never past its block's end; returns the bytes copied.
std::uint16_t SymPoolCopy(std::uint32_t handle, std::span<std::uint8_t> buffer);
