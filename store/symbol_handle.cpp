#include "store/symbol_handle.h"

#include <algorithm>
#include <vector>

#include "store/string_pool.h"

namespace {

SymbolHandle Pack(std::string_view chars, std::uint32_t topBit) {
    SymbolHandle handle = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint32_t c = i < chars.size() ? static_cast<std::uint8_t>(chars[i]) : 0;
        handle |= c << (24 - 8 * i);
    }
    return handle | topBit;
}

// A packed word must read back as the same name: its first byte may neither
// look like a pool handle (top nibble 0) nor carry the '_' mark (bit 7), and no
// character may be a NUL that would end the name early.
bool Packable(std::string_view chars) {
    const auto first = static_cast<std::uint8_t>(chars.front());
    return first >= 0x10 && first < 0x80 && chars.find('\0') == std::string_view::npos;
}

}  // namespace

SymbolHandle SymMakeName(std::string_view text) {
    const std::size_t k = text.size();
    if (k >= 1 && k <= 5 && text.front() == '_') {
        const std::string_view rest = text.substr(1);
        if (rest.empty()) return 0x80000000;
        if (Packable(rest)) return Pack(rest, 0x80000000);
    } else if (k >= 1 && k <= 4 && Packable(text)) {
        return Pack(text, 0);
    }
    if (k + 1 > kSymPoolBlockLimit) return 0;
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return SymPoolAlloc(static_cast<std::uint32_t>(bytes.size()), bytes.data());
}

std::uint16_t SymNameText(SymbolHandle handle, std::span<char> buffer) {
    if (buffer.empty()) return 0;
    if (handle < kSymPackedNameFloor) {
        const std::uint16_t copied =
            SymPoolCopy(handle, std::span(reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size() - 1));
        // The entry carries its NUL; a cut one gets it here.
        buffer[copied] = '\0';
        return copied != 0 && buffer[copied - 1] == '\0' ? copied : static_cast<std::uint16_t>(copied + 1);
    }
    char text[6] = {};
    std::size_t k = 0;
    const auto top = static_cast<std::uint8_t>(handle >> 24);
    if ((handle & 0x80000000) != 0) {
        text[k++] = '_';
        text[k++] = static_cast<char>(top & 0x7F);
    } else {
        text[k++] = static_cast<char>(top);
    }
    for (int shift = 16; shift >= 0; shift -= 8) text[k++] = static_cast<char>((handle >> shift) & 0xFF);
    const std::size_t length = std::min(std::string_view(text).size(), buffer.size() - 1);
    std::copy_n(text, length, buffer.data());
    buffer[length] = '\0';
    return static_cast<std::uint16_t>(length + 1);
}
