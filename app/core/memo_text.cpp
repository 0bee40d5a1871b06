#include "app/core/memo_text.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/cp932.h"

namespace {

bool IsUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<uint8_t>(s[i]);
        std::size_t n = 0;
        uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        for (std::size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size()) return false;
            const auto t = static_cast<uint8_t>(s[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            code = code << 6 | (t & 0x3F);
        }
        // No overlong forms, no surrogates, nothing above U+10FFFF.
        if ((n == 2 && code < 0x800) || (n == 3 && code < 0x10000) || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

std::string WithoutCr(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out.push_back(text[i]);
    return out;
}

}  // namespace

MemoText AppDecodeMemo(std::string_view bytes) {
    MemoText memo;
    // A NUL has no place in a text the editor can keep.
    if (bytes.find('\0') != std::string_view::npos) {
        memo.encoding = MemoEncoding::kNotText;
        return memo;
    }
    memo.crlf = bytes.find("\r\n") != std::string_view::npos || bytes.find('\n') == std::string_view::npos;
    // Many UTF-8 texts happen to be code page 932 bytes as well, while a real
    // code page 932 text with characters beyond ASCII is hardly ever UTF-8:
    // such UTF-8 is taken for what it is.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
    if (!ascii && IsUtf8(bytes)) {
        memo.utf8 = WithoutCr(bytes);
        memo.encoding = MemoEncoding::kUtf8;
    } else if (std::optional<std::string> text = Cp932ToUtf8Exact(bytes)) {
        memo.utf8 = WithoutCr(*text);
    } else {
        memo.encoding = MemoEncoding::kNotText;
    }
    return memo;
}

MemoBytes AppEncodeMemo(std::string_view utf8, MemoEncoding encoding, bool crlf) {
    std::string text;
    text.reserve(utf8.size() + utf8.size() / 16);
    for (const char c : utf8) {
        if (c == '\n' && crlf) text.push_back('\r');
        text.push_back(c);
    }
    if (encoding == MemoEncoding::kCp932)
        if (std::optional<std::string> cp932 = Utf8ToCp932Exact(text)) return {std::move(*cp932), MemoEncoding::kCp932};
    return {std::move(text), MemoEncoding::kUtf8};
}
