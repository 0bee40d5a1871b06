// The DWARF 1 reader and the -XG source tables over sections of any content:
// the input is a mode byte (its low two bits the object format: the default,
// -XG, -XGX or -XCW), three little-endian 32-bit lengths (.debug, .line,
// .debug_srcinfo), those sections, and .debug_sfnames as the rest. Every
// entry, attribute, block, line table and source-table offset must stay
// inside its section, siblings must move forward and nesting stay bounded.
#include <cstddef>
#include <cstdint>

#include "engine/options.h"
#include "loader/byte_cursor.h"
#include "loader/dwarf1_reader.h"
#include "loader/load_state.h"
#include "symbols/symbol_database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = false;
    if (!started) {
        SymInitDatabase(4);
        started = true;
    }
    static constexpr std::uint16_t kFormats[4] = {kFormatDefault, kFormatLoadMaps, kFormatLoadMaps, kFormatSegments};
    ByteCursor c(std::span<const uint8_t>(data, size));
    const std::uint8_t mode = c.U8() & 3;
    const uint32_t debugLength = c.U32();
    const uint32_t lineLength = c.U32();
    const uint32_t srcinfoLength = c.U32();
    Dwarf1Sections s;
    s.debug = c.Take(debugLength);
    s.line = c.Take(lineLength);
    s.srcinfo = c.Take(srcinfoLength);
    if (c.Failed()) return 0;
    s.sfnames = c.Take(c.Remaining());
    g_engineOptions.objectFormat = kFormats[mode];
    g_engineOptions.shortModuleNames = mode == 2;
    SymResetDatabase();
    if (LdDwarf1Read(s) == 0 && kFormats[mode] == kFormatLoadMaps) LdDwarf1SourceInfo(s);
    return 0;
}
