#include "app/core/text_cut.h"

#include <cstdint>

#include "platform/cp932.h"

std::size_t AppCutLength(std::string_view cp932, std::size_t maxBytes) {
    std::size_t n = 0;
    while (n < cp932.size()) {
        const std::size_t width = Cp932IsLeadByte(static_cast<uint8_t>(cp932[n])) && n + 1 < cp932.size() ? 2 : 1;
        if (n + width > maxBytes) break;
        n += width;
    }
    return n;
}
