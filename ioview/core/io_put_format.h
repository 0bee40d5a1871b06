// A value field's output format from the definition file, applied safely:
// literal text, "%%", and exactly one integer conversion (flags '-' and '0',
// a width, a precision, 'l', then d, i, u, x, X or o), formatted by the
// engine's formatter. Any other format is shown as its raw text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

std::string IoFormatPut(std::string_view format, std::uint32_t value);
