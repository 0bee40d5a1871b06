// The -XN dialect's reader over sections of any content: the input is two
// little-endian 32-bit lengths (.vdebug, .vdbstrtab), those sections, and
// .vline as the rest. Every record and attribute walk must stay inside its
// record, every name inside the string table, and block nesting bounded.
#include <cstddef>
#include <cstdint>

#include "loader/byte_cursor.h"
#include "loader/vdebug_reader.h"
#include "symbols/symbol_database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = false;
    if (!started) {
        SymInitDatabase(4);
        started = true;
    }
    ByteCursor c(std::span<const uint8_t>(data, size));
    const uint32_t debugLength = c.U32();
    const uint32_t stringsLength = c.U32();
    VdebugSections s;
    s.debug = c.Take(debugLength);
    s.strings = c.Take(stringsLength);
    if (c.Failed()) return 0;
    s.lines = c.Take(c.Remaining());
    SymResetDatabase();
    if (LdVdebugRead(s) == 0) LdVdebugLines(s);
    return 0;
}
