// Target memory is the board's to fill: any bytes there must disassemble,
// as listing lines too, without reading outside them.
#include <cstddef>
#include <cstdint>

#include "codec/codec.h"
#include "codec/codec_hooks.h"

namespace {

const uint8_t* g_data = nullptr;
size_t g_size = 0;
int16_t g_mapError = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_data = data;
    g_size = size;
    g_disHooks.readHalf = [](uint32_t a) -> uint16_t {
        if (a >= g_size || g_size - a < 2) {
            g_mapError = 3;
            return 0xFFFF;
        }
        return static_cast<uint16_t>(g_data[a] | g_data[a + 1] << 8);
    };
    g_disHooks.mapError = [] { return g_mapError; };
    g_disHooks.setMapError = [](int16_t v) { g_mapError = v; };
    char line[kDisTextBytes];
    for (g_listAddress = 0; g_listAddress < size;) DisFormatLine(line);
    for (uint32_t a = 0; a + 1 < size; a += 2) DisInstructionText(a, line);
    return 0;
}
