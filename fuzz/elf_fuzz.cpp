// Load modules come from anywhere: every reader of the load's table must
// check every table and section against the file and refuse what does not
// fit, and a symbols-only load (which writes nothing to the board) must read
// any file's symbols and debug information without leaving its bytes or
// hanging. Each row that takes the input under the object format (the -X
// option) reads it: byte 15 of the file, in the identification padding the
// ELF reader skips, picks the format (0, as in every real file, the default)
// and with its top bit the short module names of -XGX.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/options.h"
#include "loader/load_state.h"
#include "loader/readers.h"
#include "symbols/symbol_database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The readers look for "__elfcom.elf" beside the module, in the current
    // directory (each target runs in its own), and none may lie there.
    static const std::string path = "veldran_elf_fuzz.elf";
    static bool started = false;
    if (!started) {
        SymInitDatabase(4);
        started = true;
    }
    static constexpr std::uint16_t kFormats[5] = {kFormatDefault, kFormatCompiler1, kFormatVdebug, kFormatLoadMaps,
                                                  kFormatSegments};
    const std::span<const uint8_t> bytes(data, size);
    const std::uint8_t pick = size > 15 ? data[15] : 0;
    g_engineOptions.objectFormat = kFormats[(pick & 0x7F) % 5];
    g_engineOptions.shortModuleNames = pick >> 7;
    for (const LdReader& reader : LdReaders()) {
        if (!reader.recognises(bytes, g_engineOptions.objectFormat)) continue;
        SymResetDatabase();
        g_ldLoadFlags = kLdSymbolsOnly;
        reader.load(path, bytes, kLdWithSymbols);
    }
    return 0;
}
