// The DWARF 2 reader over debug sections of any content: the input is four
// little-endian 32-bit lengths (.debug_info, .debug_abbrev, .debug_str,
// .debug_loc), those sections, and .debug_line as the rest. Every unit, entry,
// abbreviation, location list and line program must stay inside its section.
#include <cstddef>
#include <cstdint>

#include "loader/byte_cursor.h"
#include "loader/dwarf_reader.h"
#include "symbols/symbol_database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = false;
    if (!started) {
        SymInitDatabase(4);
        started = true;
    }
    ByteCursor c(std::span<const uint8_t>(data, size));
    uint32_t lengths[4];
    for (uint32_t& n : lengths) n = c.U32();
    if (c.Failed()) return 0;
    DwarfSections s;
    s.info = c.Take(lengths[0]);
    s.abbrev = c.Take(lengths[1]);
    s.str = c.Take(lengths[2]);
    s.loc = c.Take(lengths[3]);
    if (c.Failed()) return 0;
    s.line = c.Take(c.Remaining());
    SymResetDatabase();
    LdDwarf2Read(s);
    LdDwarf2Lines(s);
    return 0;
}
