/*
 * Cuts code page 932 text by walking from its start, since a byte's role depends on the bytes
 * before it.
 */
#include "ioview/core/io_text.h"

std::size_t IoCharBoundary(std::string_view text, std::size_t maxBytes) {
    std::size_t at = 0;
    while (at < text.size()) {
        // A lead byte that ends the text has no partner and counts as one byte.
        const std::size_t width = Cp932IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
        if (at + width > maxBytes) break;
        at += width;
    }
    return at;
}

std::size_t IoCopyText(std::string_view text, std::span<char> buffer) {
    if (buffer.empty()) return 0;
    const std::size_t n = IoCharBoundary(text, buffer.size() - 1);
    text.copy(buffer.data(), n);
    buffer[n] = '\0';
    return n;
}
