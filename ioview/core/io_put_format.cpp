/*
 * Parses the format and rebuilds it piece by piece, so that the engine's formatter only sees a
 * string that uses the single value it is given. When the check fails, the caller gets the format
 * text back unformatted.
 */
#include "ioview/core/io_put_format.h"

#include <array>

#include "engine/format.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The format rebuilt for the engine's formatter ('i' as 'd'), or empty when
// it is not one integer conversion among literal text.
std::string Checked(std::string_view format) {
    std::string out;
    int conversions = 0;
    for (std::size_t at = 0; at < format.size();) {
        const char c = format[at++];
        if (c != '%') {
            out.push_back(c);
            continue;
        }
        if (at < format.size() && format[at] == '%') {
            // Stays doubled, because the formatter itself reduces it to one percent sign.
            out.append("%%");
            ++at;
            continue;
        }
        out.push_back('%');
        while (at < format.size() && (format[at] == '-' || format[at] == '0')) out.push_back(format[at++]);
        while (at < format.size() && IsDigit(format[at])) out.push_back(format[at++]);
        if (at < format.size() && format[at] == '.') {
            out.push_back(format[at++]);
            while (at < format.size() && IsDigit(format[at])) out.push_back(format[at++]);
        }
        if (at < format.size() && format[at] == 'l') out.push_back(format[at++]);
        // The text ended inside a conversion, as in "%08".
        if (at >= format.size()) return {};
        const char conversion = format[at++];
        if (std::string_view("diuxXo").find(conversion) == std::string_view::npos) return {};
        out.push_back(conversion == 'i' ? 'd' : conversion);
        ++conversions;
    }
    // "0x%04X" has one conversion and passes; "%d %d" has two and plain "abc" none, so both give
    // an empty string.
    return conversions == 1 ? out : std::string{};
}

}  // namespace

std::string IoFormatPut(std::string_view format, std::uint32_t value) {
    const std::string checked = Checked(format);
    if (checked.empty()) return std::string(format);
    std::array<char, 256> buffer{};
    const std::size_t n = ConFormatToBuffer(buffer.data(), buffer.size(), checked.c_str(), value);
    return std::string(buffer.data(), n);
}
