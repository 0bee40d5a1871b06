// A scope record's fields in a plain struct: the database's records are packed,
// and a field of one bound to a reference (a map key, a pair's member) would be
// misaligned.
#pragma once

#include <cstdint>

#include "symbols/scope_records.h"

struct UnpackedScope {
    std::int16_t kind;
    std::uint32_t address;
    TypeNumber type;
    std::uint32_t size;
    std::uint32_t link;
    SymbolHandle name;
    std::uint32_t base;
};

inline UnpackedScope Unpacked(const ScopeRecord& r) {
    return {r.kind, r.address, r.type, r.size, r.link, r.name, r.base};
}
