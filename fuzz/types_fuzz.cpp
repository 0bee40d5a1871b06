// Type strings come from the loaders, which copy them out of debug
// information: any bytes, with references anywhere (cycles included), must be
// sized, printed, compared and walked member by member without leaving the
// strings, without unbounded recursion and without a hang. An unknown kind
// abandons the command (message 114), which is allowed.
//
// Input: records of one length byte and that many bytes; record k becomes
// type 512 + k. The first byte of the input picks the debug dialect.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/type_walk.h"
#include "symbols/symbol_database.h"
#include "symbols/type_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool initialised = (SymInitDatabase(4), true);
    (void)initialised;
    SymResetDatabase();
    if (size == 0) return 0;
    g_symProgram.debugDialect = data[0] % 3;
    std::size_t at = 1;
    while (at < size) {
        const std::size_t n = data[at++];
        const std::size_t take = n < size - at ? n : size - at;
        if (take == 0 || SymAppendType(std::span(data + at, take)) == kTypeNone) break;
        at += take;
    }
    FuzzWalkTypes(kTypeTableBase, kTypeTableBase + SymTypeCounter() + 2);  // two beyond the table too
    return 0;
}
