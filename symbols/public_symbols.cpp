#include "symbols/public_symbols.h"

std::uint16_t g_symExactNames = 1;

int SymAddPublic(std::string_view, std::uint32_t, TypeNumber) { return 1; }
void SymSortIndex() {}
std::uint32_t SymPublicCount() { return 0; }
std::uint16_t SymIndexSortState() { return kSymIndexNeverSorted; }
std::uint16_t SymNameHash(std::string_view) { return 0; }
std::uint32_t SymFindPublic(std::string_view, int) { return 0; }
int SymLookupAddress(std::string_view, std::uint32_t&) { return 0; }
int SymLookupAddressUnprefixed(std::string_view, std::uint32_t&) { return 0; }
std::uint32_t SymFindAtOrBelow(std::uint32_t) { return 0; }
int SymRangeCheck(std::uint32_t) { return 1; }
PublicSymbol* SymPublicRecord(std::uint32_t) { return nullptr; }
PublicSymbol* SymPublicByRank(std::uint32_t) { return nullptr; }
std::uint32_t* SymHashBucket(std::uint32_t) { return nullptr; }
std::uint32_t* SymIndexSlot(std::uint32_t) { return nullptr; }
std::string_view SymPublicName(const PublicSymbol&) { return {}; }
const char* SymAddressToText(std::uint32_t, bool) { return nullptr; }
char* SymFormatBuffer() {
    static char buffer[kSymFormatBufferSize];
    return buffer;
}
const char* SymFormatAddress(std::uint32_t, std::int32_t, bool, std::uint32_t) {
    SymFormatBuffer()[0] = '\0';
    return SymFormatBuffer();
}
int SymDefinePublic(std::string_view, std::uint32_t, TypeNumber) { return 1; }
int SymDeletePublic(std::string_view) { return 1; }
