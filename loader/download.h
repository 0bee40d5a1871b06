// Writing a load module's bytes to the board in pieces, counted for the
// load's progress.
#pragma once

#include <cstdint>
#include <span>

// 0 (also when ESC cancelled the load), or kLdBoardFailed when a block write failed.
std::int16_t LdDownload(std::span<const std::uint8_t> bytes, std::uint32_t address);
