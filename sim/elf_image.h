// Loading an ELF32 little-endian executable's program segments into the board.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sim/bus.h"

namespace v850sim {

// Loads every PT_LOAD segment at its physical address (the bytes in the file;
// the rest of the segment is zero-filled) and gives the entry point, or
// nothing with error set.
std::optional<uint32_t> LoadElf(const std::string& path, Bus& bus, std::string& error);

}  // namespace v850sim
