/*
 * Carries out a COFF load in a fixed order: source file state is reset, the module parsed, its
 * symbols read if flags ask for them, and the sections downloaded last. The first failing step
 * ends the load with its code. A symbols-only load reports a progress total of 0 and returns
 * before the download.
 */
#include "loader/coff_reader.h"

#include "execution/registers.h"
#include "loader/coff_file.h"
#include "loader/coff_symbols.h"
#include "loader/download.h"
#include "loader/load_progress.h"
#include "loader/load_state.h"
#include "symbols/public_symbols.h"
#include "symbols/source_files.h"
#include "symbols/type_table.h"

std::int16_t LdCoffLoad(const std::string&, std::span<const std::uint8_t> bytes, std::uint16_t flags) {
    g_symProgram.debugDialect = kDebugDialectCoff;
    SrcCloseFiles();
    SrcResetCache();
    CoffFile file;
    if (CoffParse(bytes, file) != kLdOk) return kLdBadFormat;
    const bool symbolsOnly = g_ldLoadFlags & kLdSymbolsOnly;
    std::uint64_t total = 0;
    if (!symbolsOnly) {
        for (const CoffSection& s : file.sections) total += s.bytes.size();
    }
    LdProgressSetTotal(total);
    // As for ELF, everything is read before anything is written: a module
    // whose symbol table is broken leaves the board as it was.
    std::int16_t result = kLdOk;
    if (flags & kLdWithSymbols) {
        result = LdCoffSymbols(file);
        if (result == kLdOk) SymSortIndex();
    }
    if (result != kLdOk || symbolsOnly) return result;
    for (const CoffSection& s : file.sections) {
        if (const std::int16_t r = LdDownload(s.bytes, s.address)) return r;
    }
    if (LdProgressCancelled()) return result;
    std::uint32_t start = 0;
    // The program counter cell changes only after a download that was not cancelled, and only if
    // the module defines this symbol.
    if (SymLookupAddressUnprefixed("__start", start)) g_registers.display[kRegPcCell] = start;
    return result;
}
