#include "symbols/location_lists.h"

#include <cstring>

#include "store/string_pool.h"

std::uint32_t SymStoreLocationList(std::span<const LocationEntry> entries) {
    if (entries.size() > kLocationListMost) entries = entries.first(kLocationListMost);
    // An empty list still needs an entry of its own: a handle names it.
    const LocationEntry none{};
    const std::span<const LocationEntry> stored = entries.empty() ? std::span(&none, 1) : entries;
    return SymPoolAlloc(static_cast<std::uint32_t>(stored.size_bytes()),
                        reinterpret_cast<const std::uint8_t*>(stored.data()));
}

LocationPlace SymLocationAt(std::uint32_t handle, std::uint32_t codeAddress) {
    const std::uint8_t* entry = SymPoolPointer(handle);
    if (entry == nullptr) return {};
    std::uint16_t length = 0;
    const std::uint8_t* bytes = SymPoolEntry(entry, length);
    for (std::uint16_t at = 0; at + sizeof(LocationEntry) <= length; at += sizeof(LocationEntry)) {
        LocationEntry e;
        std::memcpy(&e, bytes + at, sizeof e);
        if (codeAddress >= e.low && codeAddress < e.high) return e.place;
    }
    return {};
}
