// The engine's line buffers: a command line holds at most 1023 characters.
#pragma once

#include <array>
#include <cstddef>

inline constexpr std::size_t kLineBufferSize = 1024;
inline constexpr std::size_t kMaxArguments = 40;

using LineBuffer = std::array<char, kLineBufferSize>;
