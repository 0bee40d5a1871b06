#include "symbols/value_location.h"

#include <cstdio>

#include "symbols/value_print.h"

void ConFormatValueLocation(char* buffer, std::size_t capacity) {
    if (capacity == 0) return;
    buffer[0] = 0;
    const TypedValue& v = g_valExpansion.value;
    if (g_valExpansion.kind == ValueExpansion::kNone || (v.flags & kValueKinds) != 0) return;
    if ((v.flags & kStorageClassMask) == kStorageRegister) {
        std::snprintf(buffer, capacity, "(R%u)", static_cast<unsigned>(v.location));
    } else {
        std::snprintf(buffer, capacity, "(@%08lx)", static_cast<unsigned long>(v.location));
    }
}
