// The DWARF 1 reader over sections of any content: the input is a
// little-endian 32-bit length, that many bytes of .debug, and .line as the
// rest. Every entry, attribute, block and line table must stay inside its
// section, siblings must move forward and nesting stay bounded.
#include <cstddef>
#include <cstdint>

#include "loader/byte_cursor.h"
#include "loader/dwarf1_reader.h"
#include "symbols/symbol_database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = false;
    if (!started) {
        SymInitDatabase(4);
        started = true;
    }
    ByteCursor c(std::span<const uint8_t>(data, size));
    Dwarf1Sections s;
    s.debug = c.Take(c.U32());
    if (c.Failed()) return 0;
    s.line = c.Take(c.Remaining());
    SymResetDatabase();
    LdDwarf1Read(s);
    return 0;
}
