// Load modules come from anywhere: the ELF reader must check every table and
// section against the file and refuse what does not fit, and a symbols-only
// load (which writes nothing to the board) must read any file's symbols and
// DWARF information without leaving its bytes or hanging. The reader takes
// each object format (the -X option) its own way: byte 15 of the file, in the
// identification padding the reader skips, picks it (0, as in every real file,
// the default) and with its top bit the short module names of -XGX.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/options.h"
#include "loader/elf_file.h"
#include "loader/elf_reader.h"
#include "loader/load_state.h"
#include "symbols/symbol_database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // In the current directory (each target runs in its own): the reader looks
    // for "__elfcom.elf" beside the module, and none may lie there.
    static const std::string path = "veldran_elf_fuzz_" + std::to_string(getpid()) + ".elf";
    static bool started = false;
    if (!started) {
        SymInitDatabase(4);
        started = true;
    }
    static constexpr std::uint16_t kFormats[5] = {kFormatDefault, kFormatCompiler1, kFormatVdebug, kFormatLoadMaps,
                                                  kFormatSegments};
    ElfImage image;
    if (ElfParse(std::span<const uint8_t>(data, size), image) != ElfCheck::ok) return 0;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    g_engineOptions.objectFormat = kFormats[(data[15] & 0x7F) % 5];
    g_engineOptions.shortModuleNames = data[15] >> 7;
    SymResetDatabase();
    g_ldLoadFlags = kLdSymbolsOnly;
    LdElfLoad(path, kLdWithSymbols);
    std::remove(path.c_str());
    return 0;
}
