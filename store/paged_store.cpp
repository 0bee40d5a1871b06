/*
 * Hands out memory by advancing a fill mark through the newest chunk and takes a further chunk
 * from the host when a request does not fit. Single pieces are not freed: a release returns the
 * chunks together and raises a counter that page holders compare with the count they saved.
 */
#include "store/paged_store.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/host.h"

namespace {

struct ChunkArea {
    std::array<std::uint8_t*, kSymMaxChunks> chunks{};
    std::uint16_t count = 0;
    std::uint32_t fill = kSymChunkBytes;
    std::uint32_t limit = kSymMinChunkLimit;
    bool hostExhausted = false;
};

// Written by SymSetChunkLimit, SymAllocBytes and SymReleaseChunks (which counts g_releases).
ChunkArea g_area;
std::uint32_t g_releases = 0;

// The host allocator shows "WINDOWS ERROR Memory full" itself when it fails.
std::uint8_t* HostChunk() { return static_cast<std::uint8_t*>(HostAlloc(kSymChunkBytes)); }
void HostChunkFree(std::uint8_t* chunk) { HostFree(chunk); }

}  // namespace

void SymSetChunkLimit(std::uint32_t blockLimit) {
    g_area.limit = std::clamp<std::uint32_t>(blockLimit, kSymMinChunkLimit, kSymMaxChunks);
}

std::uint32_t SymChunkLimit() { return g_area.limit; }
std::uint16_t SymChunkCount() { return g_area.count; }

std::uint8_t* SymAllocBytes(std::uint32_t n) {
    if (n > kSymChunkBytes || g_area.hostExhausted) return nullptr;
    // A request lies within one chunk, so the rest of the old chunk is given up. 32 pages of
    // 32,768 bytes fill a chunk exactly, and the 33rd opens another.
    if (g_area.count == 0 || g_area.fill + n > kSymChunkBytes) {
        if (g_area.count > g_area.limit || g_area.count >= kSymMaxChunks) return nullptr;
        std::uint8_t* chunk = HostChunk();
        if (chunk == nullptr) {
            // The mark stays set until SymReleaseChunks, so later requests fail without asking the
            // host again, even those that would fit the current chunk.
            g_area.hostExhausted = true;
            return nullptr;
        }
        g_area.chunks[g_area.count++] = chunk;
        g_area.fill = 0;
    }
    std::uint8_t* result = g_area.chunks[g_area.count - 1] + g_area.fill;
    g_area.fill += n;
    return result;
}

SymPageRef SymAllocPage() { return SymAllocBytes(kSymPageBytes); }

SymPageRef SymAllocZeroPage() {
    SymPageRef page = SymAllocPage();
    if (page != nullptr) std::memset(page, 0, kSymPageBytes);
    return page;
}

SymPageRef SymAllocLinePage() { return SymAllocBytes(kSymLinePageBytes); }

std::uint8_t* SymPagePointer(SymPageRef page) { return page; }

void SymReleaseChunks() {
    for (std::uint16_t i = 0; i < g_area.count; ++i) {
        HostChunkFree(g_area.chunks[i]);
        g_area.chunks[i] = nullptr;
    }
    g_area.count = 0;
    g_area.fill = kSymChunkBytes;
    g_area.hostExhausted = false;
    ++g_releases;
}

std::uint32_t SymReleaseCount() { return g_releases; }
