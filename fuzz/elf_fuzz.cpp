// Load modules come from anywhere: the ELF reader must check every table and
// section against the file and refuse what does not fit, and a symbols-only
// load (which writes nothing to the board) must read any file's symbols and
// DWARF information without leaving its bytes or hanging.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "loader/elf_file.h"
#include "loader/elf_reader.h"
#include "loader/load_state.h"
#include "symbols/symbol_database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/veldran_elf_fuzz_" + std::to_string(getpid()) + ".elf";
    static bool started = false;
    if (!started) {
        SymInitDatabase(4);
        started = true;
    }
    ElfImage image;
    if (ElfParse(std::span<const uint8_t>(data, size), image) != ElfCheck::ok) return 0;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    SymResetDatabase();
    g_ldLoadFlags = kLdSymbolsOnly;
    LdElfLoad(path, kLdWithSymbols);
    std::remove(path.c_str());
    return 0;
}
