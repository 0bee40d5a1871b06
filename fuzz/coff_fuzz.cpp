// Load modules come from anywhere: the COFF reader must check its header,
// sections, line tables and symbol table against the file and refuse what
// does not fit, and a symbols-only load must read any file's symbols without
// leaving its bytes, looping on its nesting or hanging.
#include <cstddef>
#include <cstdint>
#include <span>

#include "loader/coff_reader.h"
#include "loader/load_state.h"
#include "symbols/symbol_database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = false;
    if (!started) {
        SymInitDatabase(4);
        started = true;
    }
    // ELF files go on to the ELF reader, which has its own target.
    if (size >= 4 && data[1] == 'E' && data[2] == 'L' && data[3] == 'F') return 0;
    SymResetDatabase();
    g_ldLoadFlags = kLdSymbolsOnly;
    LdCoffLoad("veldran_coff_fuzz.out", std::span<const uint8_t>(data, size), kLdWithSymbols);
    return 0;
}
