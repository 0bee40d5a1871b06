// Text conversion between the engine's code page 932 bytes and UTF-8, at the
// boundaries to terminals, windows and file names. Bytes that do not convert
// become '?'.
#pragma once

#include <string>
#include <string_view>

std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);
