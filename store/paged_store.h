// The chunk area every table of the symbol database takes its memory from.
// Chunks of 1 MB come from the host and go back only all together at a reset;
// pages and line pages are carved from the newest chunk by bump allocation.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::uint32_t kSymChunkBytes = 1'048'576;
inline constexpr std::uint32_t kSymPageBytes = 32'768;
inline constexpr std::uint32_t kSymLinePageBytes = 4'096;
inline constexpr std::uint16_t kSymMaxChunks = 200;
inline constexpr std::uint32_t kSymMinChunkLimit = 4;

// A page reference is the page's address; only SymPagePointer turns it into one.
using SymPageRef = std::uint8_t*;

// Sets the chunk limit L from the start-up block limit: at least 4, and never more
// than the 200 chunks the table can hold.
void SymSetChunkLimit(std::uint32_t blockLimit);
std::uint32_t SymChunkLimit();
std::uint16_t SymChunkCount();

// n bytes from the newest chunk, opening a further chunk when they do not fit;
// null once the chunk limit is reached or the host had no memory.
std::uint8_t* SymAllocBytes(std::uint32_t n);
SymPageRef SymAllocPage();
SymPageRef SymAllocZeroPage();
SymPageRef SymAllocLinePage();
std::uint8_t* SymPagePointer(SymPageRef page);

// Gives every chunk back; the next request opens a new one.
void SymReleaseChunks();
// How many times the chunks were given back: a holder of pages that kept the
// count when it took them knows they are gone once it differs.
std::uint32_t SymReleaseCount();
