#include "platform/cp932.h"

#include <cerrno>
#include <iconv.h>

namespace {

// The engine's mark of a cut name (byte 0xFE), shown as an ellipsis.
constexpr char kCutMark[] = "\xE2\x80\xA6";

// Converts with iconv, replacing each byte that does not convert by '?'
// (the cut mark 0xFE by an ellipsis when converting to UTF-8).
std::string Convert(const char* to, const char* from, std::string_view in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::string(in);
    }
    std::string out;
    out.reserve(in.size() * 3 / 2 + 4);
    char buffer[256];
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<size_t>(dst - buffer));
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            // EILSEQ or EINVAL (a cut sequence at the end): skip one byte.
            if (static_cast<unsigned char>(*src) == 0xFE && std::string_view(to) == "UTF-8")
                out += kCutMark;
            else
                out.push_back('?');
            ++src;
            --srcLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) { return Convert("UTF-8", "CP932", cp932); }

std::string Utf8ToCp932(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8); }

namespace {

// Converts with iconv; nullopt at the first byte that does not convert.
std::optional<std::string> ConvertExact(const char* to, const char* from, std::string_view in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    char buffer[256];
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    bool exact = true;
    while (srcLeft > 0 && exact) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<size_t>(dst - buffer));
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) exact = false;
    }
    iconv_close(cd);
    if (!exact) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> Utf8ToCp932Exact(std::string_view utf8) { return ConvertExact("CP932", "UTF-8", utf8); }

std::optional<std::string> Cp932ToUtf8Exact(std::string_view cp932) { return ConvertExact("UTF-8", "CP932", cp932); }

std::size_t Cp932CutLength(std::string_view cp932, std::size_t maxBytes) {
    std::size_t n = 0;
    while (n < cp932.size()) {
        const std::size_t width = Cp932IsLeadByte(static_cast<uint8_t>(cp932[n])) && n + 1 < cp932.size() ? 2 : 1;
        if (n + width > maxBytes) break;
        n += width;
    }
    return n;
}
