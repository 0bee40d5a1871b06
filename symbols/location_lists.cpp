/*
 * Keeps lists of fixed-size records as raw bytes in the string pool and reads them back by handle.
 * StoreRecords writes both location lists and composite pieces; SymLocationAt searches the first
 * kind by code address, and SymPiecesOf copies out the second. Nothing in an entry tells the two
 * apart, so a handle must go to the reader that matches its writer.
 */
#include "symbols/location_lists.h"

#include <cstring>

#include "store/string_pool.h"

namespace {

// At most `most` records in one pool entry. An empty list still needs an
// entry of its own: a handle names it.
template <class Record>
std::uint32_t StoreRecords(std::span<const Record> records, std::size_t most) {
    // Records past the limit are dropped without a sign to the caller.
    if (records.size() > most) records = records.first(most);
    const Record none{};
    const std::span<const Record> stored = records.empty() ? std::span(&none, 1) : records;
    return SymPoolAlloc(static_cast<std::uint32_t>(stored.size_bytes()),
                        reinterpret_cast<const std::uint8_t*>(stored.data()));
}

}  // namespace

std::uint32_t SymStoreLocationList(std::span<const LocationEntry> entries) {
    return StoreRecords(entries, kLocationListMost);
}

LocationPlace SymLocationAt(std::uint32_t handle, std::uint32_t codeAddress) {
    const std::uint8_t* entry = SymPoolPointer(handle);
    if (entry == nullptr) return {};
    std::uint16_t length = 0;
    const std::uint8_t* bytes = SymPoolEntry(entry, length);
    // The first entry that holds the address wins if ranges overlap. With ranges 0x1000-0x1010 and
    // 0x1010-0x1020, address 0x1010 belongs to the second, as high is exclusive.
    for (std::uint16_t at = 0; at + sizeof(LocationEntry) <= length; at += sizeof(LocationEntry)) {
        LocationEntry e;
        // Copying avoids any demand on the alignment of the pool bytes.
        std::memcpy(&e, bytes + at, sizeof e);
        if (codeAddress >= e.low && codeAddress < e.high) return e.place;
    }
    return {};
}

std::uint32_t SymStorePieces(std::span<const LocationPiece> pieces) {
    return StoreRecords(pieces, kLocationPiecesMost);
}

std::size_t SymPiecesOf(std::uint32_t handle, std::span<LocationPiece> out) {
    const std::uint8_t* entry = SymPoolPointer(handle);
    if (entry == nullptr) return 0;
    std::uint16_t length = 0;
    const std::uint8_t* bytes = SymPoolEntry(entry, length);
    std::size_t n = 0;
    // The loop stops at whichever ends first, the stored bytes or the room in out, so a short out
    // receives the leading pieces.
    for (std::uint16_t at = 0; at + sizeof(LocationPiece) <= length && n < out.size(); at += sizeof(LocationPiece))
        std::memcpy(&out[n++], bytes + at, sizeof(LocationPiece));
    return n;
}
