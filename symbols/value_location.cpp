#include "symbols/value_location.h"

#include <cstdio>

#include "symbols/value_print.h"

void ConFormatValueLocation(char* buffer, std::size_t capacity) {
    if (capacity == 0) return;
    buffer[0] = 0;
    const TypedValue& v = g_valExpansion.value;
    if (g_valExpansion.kind == ValueExpansion::kNone) return;
    // An array that decayed to its address, or a '&' value, holds the address
    // as its value; a value read from its place keeps the place's storage
    // class. Pieces, and a value not available, have no one place.
    const std::uint8_t storage = v.flags & kStorageClassMask;
    if (v.flags & kValueAddress) {
        std::snprintf(buffer, capacity, "(@%08lx)", static_cast<unsigned long>(v.value));
    } else if (storage == kStorageRegister) {
        std::snprintf(buffer, capacity, "(R%u)", static_cast<unsigned>(v.location));
    } else if (storage != 0 && storage != kStorageComposite && storage != kStorageUnavailable) {
        std::snprintf(buffer, capacity, "(@%08lx)", static_cast<unsigned long>(v.location));
    }
}
