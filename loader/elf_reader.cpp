/*
 * Loads an ELF file into the board's memory and the symbol database. LdElfLoad parses the file,
 * reads the symbols, writes segments or sections and then sets the displayed program counter, with
 * the object format choosing the debug reader and the way addresses are translated. Symbols come
 * before the writes because the copy window, which WriteSections may use, is built from them. The
 * address maps must be filled or cleared before any write too, since both WriteSections and
 * LdMapToLoadAddress read them.
 */
#include "loader/elf_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/messages.h"
#include "execution/registers.h"
#include "execution/runctl.h"
#include "loader/common_types.h"
#include "loader/download.h"
#include "loader/dwarf1_reader.h"
#include "loader/dwarf_reader.h"
#include "loader/elf_file.h"
#include "loader/load_progress.h"
#include "loader/load_state.h"
#include "loader/vdebug_reader.h"
#include "symbols/public_symbols.h"
#include "symbols/source_files.h"
#include "symbols/source_modules.h"
#include "symbols/symbol_database.h"
#include "symbols/type_table.h"
#include "execution/target_memory.h"

namespace {

inline constexpr std::size_t kMaxAddressMaps = 64;

// Addresses from run up to, but not including, run + size have their image at load.
struct AddressMap {
    std::uint32_t run, load, size;
};
// Written by ReadAddressMaps and LdElfLoad, which clears them outside -XG.
std::vector<AddressMap> g_addressMaps;

// Format 4's copy window: initialised data written to its image in ROM.
struct CopyWindow {
    // A nonzero xfer turns the window on. Addresses from data up to, but not including, edata are
    // written from erdata onwards.
    std::uint32_t xfer = 0, erdata = 0, data = 0, edata = 0;
} g_copyWindow;

// The pointers go into the image's sections and are null for a section the file lacks, so the
// image must outlive this struct and stay unchanged.
struct DebugSections {
    const ElfSection* line = nullptr;
    const ElfSection* info = nullptr;
    const ElfSection* abbrev = nullptr;
    const ElfSection* loc = nullptr;
    const ElfSection* str = nullptr;
    const ElfSection* vdebug = nullptr;
    const ElfSection* vdbstrtab = nullptr;
    const ElfSection* vline = nullptr;
    const ElfSection* dwarf1 = nullptr;       // .debug
    const ElfSection* dwarf1Lines = nullptr;  // .line
    const ElfSection* srcinfo = nullptr;      // .debug_srcinfo
    const ElfSection* sfnames = nullptr;      // .debug_sfnames
    bool dwarf2Lines = false;                 // a .debug_line was seen
    bool dwarf2Info = false;                  // .debug_info, .debug_abbrev or .debug_loc
};

DebugSections FindDebugSections(const ElfImage& image) {
    DebugSections d;
    for (const auto& s : image.sections) {
        if (s.type != kShtProgbits && s.type != kShtProcessorProgbits && s.type != kShtProcessorDebug) continue;
        // If a name occurs twice the last section wins, whereas ElfImage::Find returns the first.
        if (s.name == ".debug_line")
            d.line = &s, d.dwarf2Lines = true;
        else if (s.name == ".debug_info")
            d.info = &s, d.dwarf2Info = true;
        else if (s.name == ".debug_abbrev")
            d.abbrev = &s, d.dwarf2Info = true;
        else if (s.name == ".debug_loc")
            d.loc = &s, d.dwarf2Info = true;
        else if (s.name == ".debug_str")
            d.str = &s;
        else if (s.name == ".vdebug")
            d.vdebug = &s;
        else if (s.name == ".vdbstrtab")
            d.vdbstrtab = &s;
        else if (s.name == ".vline")
            d.vline = &s;
        else if (s.name == ".debug")
            d.dwarf1 = &s;
        else if (s.name == ".line")
            d.dwarf1Lines = &s;
        else if (s.name == ".debug_srcinfo")
            d.srcinfo = &s;
        else if (s.name == ".debug_sfnames")
            d.sfnames = &s;
    }
    return d;
}

// Holds the same names as FindDebugSections. A name added only there would still count as program
// bytes in IsProgramSection.
bool IsDebugName(std::string_view name) {
    static constexpr std::string_view kNames[] = {".vline",         ".line",          ".debug_line",   ".vdebug",
                                                  ".debug",         ".debug_info",    ".debug_abbrev", ".debug_loc",
                                                  ".debug_srcinfo", ".debug_sfnames", ".debug_str",    ".vdbstrtab"};
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// Writes to the virtual address and only the bytes held in the file; memory beyond the file size
// is not filled here. The first nonzero result stops the loop.
std::int16_t DownloadSegments(const ElfImage& image) {
    for (const auto& s : image.segments) {
        if (s.type != kPtLoad) continue;
        if (const std::int16_t r = LdDownload(s.bytes, s.virtualAddress)) return r;
    }
    return kLdOk;
}

void ReadAddressMaps(const ElfImage& image) {
    g_addressMaps.clear();
    for (const auto& s : image.segments) {
        // Segments past the limit get no map, so their addresses are used unchanged.
        if (g_addressMaps.size() == kMaxAddressMaps) break;
        if (s.virtualAddress != s.physicalAddress)
            g_addressMaps.push_back({s.virtualAddress, s.physicalAddress, s.memorySize});
    }
}

// NOBITS sections fail the type test, so they are never written. The allocation flag is left to
// the callers.
bool IsProgramSection(const ElfSection& s) {
    return (s.type == kShtProgbits || s.type == kShtProcessorProgbits) && !IsDebugName(s.name);
}

// The first .text and the code range of the program's .text sections.
void RecordCode(const ElfImage& image, std::uint32_t& firstText) {
    for (const auto& s : image.sections) {
        if (!IsProgramSection(s) || s.name != ".text") continue;
        // The caller starts firstText at 0xFFFFFFFF, meaning none found yet, so later .text
        // sections do not replace the first.
        if (firstText == 0xFFFFFFFF) firstText = s.address;
        if (s.flags & kShfAlloc) LdWidenCodeRange(s.address, s.address + s.size);
    }
}

// Writes every allocated program section (a symbols-only load writes nothing).
std::int16_t WriteSections(const ElfImage& image) {
    if (g_ldLoadFlags & kLdSymbolsOnly) return kLdOk;
    const bool loadMaps = LdObjectFormat() == kFormatLoadMaps;
    bool debugSeen = false;
    for (const auto& s : image.sections) {
        // Set before the skip below, because a debug section is not a program section and would
        // never get past it. With load maps, sections listed after it are not written, so the
        // order of the section table matters.
        if (s.type == kShtProgbits && (s.name == ".vdebug" || s.name == ".debug")) debugSeen = true;
        if (!IsProgramSection(s) || !(s.flags & kShfAlloc)) continue;
        std::uint32_t a = s.address;
        if (loadMaps) {
            if ((s.name.size() >= 4 && s.name.ends_with("_ram")) || debugSeen) continue;
            if (!g_addressMaps.empty()) {
                a = LdMapToLoadAddress(a);
            } else if (g_copyWindow.xfer != 0 && a >= g_copyWindow.data && a < g_copyWindow.edata) {
                // Reached only when there are no address maps. With data 0x100, edata 0x180 and
                // erdata 0x900, a section at 0x120 goes to 0x920, while one at 0x180 stays. Only
                // the section's start is tested.
                a = a - g_copyWindow.data + g_copyWindow.erdata;
            }
        }
        if (const std::int16_t r = LdDownload(s.bytes, a)) return r;
    }
    return kLdOk;
}

// An offset outside the table gives an empty name, which StorePublics skips. A string without a
// terminator ends at the table's end.
std::string_view StringAt(std::span<const std::uint8_t> table, std::uint32_t offset) {
    if (offset >= table.size()) return {};
    const auto* start = reinterpret_cast<const char*>(table.data()) + offset;
    const std::size_t room = table.size() - offset;
    return std::string_view(start, strnlen(start, room));
}

// The search gives the nearest symbol at or below the address as a rank counted from 1, with 0 for
// none, hence the equality test. StorePublics sorts the index before relying on this.
bool LdPublicAt(std::uint32_t address) {
    const std::uint32_t rank = SymFindAtOrBelow(address);
    const PublicSymbol* p = rank ? SymPublicByRank(rank - 1) : nullptr;
    return p && p->address == address;
}

// Global and weak symbols of .symtab become public symbols.
std::int16_t StorePublics(const ElfImage& image, bool dwarf2) {
    const ElfSection* symtab = nullptr;
    for (const auto& s : image.sections) {
        if (s.type == kShtSymtab) {
            symtab = &s;
            break;
        }
    }
    const ElfSection* strtab = image.Find(".strtab");
    // A stripped file is no error: it just adds no publics.
    if (!symtab || !strtab || strtab->type != kShtStrtab) return kLdOk;
    const bool compiler1 = LdObjectFormat() == kFormatCompiler1;
    // LdPublicAt searches the index, so the symbols added by the DWARF reader must be sorted in
    // first.
    if (compiler1 && dwarf2) SymSortIndex();
    const std::size_t count = symtab->bytes.size() / 16;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* e = symtab->bytes.data() + i * 16;
        // The top byte is widened to unsigned before the shift, as shifting it into an int's sign
        // bit could make the value negative.
        const std::uint32_t nameOffset = e[0] | e[1] << 8 | e[2] << 16 | static_cast<std::uint32_t>(e[3]) << 24;
        const std::uint32_t value = e[4] | e[5] << 8 | e[6] << 16 | static_cast<std::uint32_t>(e[7]) << 24;
        // The binding is the high half of the byte: 0x12 gives 1, a global symbol. Local symbols
        // have 0.
        const unsigned binding = e[12] >> 4;
        if (binding != 1 && binding != 2) continue;
        std::string_view name = StringAt(strtab->bytes, nameOffset);
        // Names that are too long are left out, not cut.
        if (name.empty() || name.size() >= kLdNameBytes) continue;
        if (compiler1) {
            if (name.starts_with("..")) continue;
            if (dwarf2) {
                // A public already at this address is kept. Otherwise one leading underscore goes,
                // so _main is stored as main.
                if (LdPublicAt(value)) continue;
                if (name.starts_with('_')) name.remove_prefix(1);
            }
        }
        if (SymAddPublic(name, value, 0) != 0) return kLdDebugAreaFull;
    }
    SymSortIndex();
    return kLdOk;
}

// 0xFFFFFFFF means not found, and the callers compare with it.
std::uint32_t LookupUnprefixed(const char* name) {
    std::uint32_t address = 0;
    return SymLookupAddressUnprefixed(name, address) ? address : 0xFFFFFFFF;
}

// Common types, publics, the DWARF 2 entries and the line programs.
std::int16_t ReadSymbols(const std::string& path, const ElfImage& image, const DebugSections& debug) {
    const std::uint16_t format = LdObjectFormat();
    std::int16_t result = LdLoadCommonTypes(path);
    if (result == kLdNoCommonTypes) result = kLdOk;
    const bool dwarf2 = debug.dwarf2Info;
    // For compiler 1 with DWARF 2 the publics wait until the entries are read, because they may
    // only fill addresses that have none yet.
    if (result == kLdOk && !(format == kFormatCompiler1 && dwarf2)) result = StorePublics(image, dwarf2);
    if (result == kLdOk && format == kFormatLoadMaps) {
        // The lookups need the publics stored just above. If __data is missing its value is
        // 0xFFFFFFFF, and no address can then fall inside the window.
        g_copyWindow = {};
        const std::uint32_t xfer = LookupUnprefixed("__xfer");
        if (xfer != 0xFFFFFFFF) {
            g_copyWindow = {xfer, LookupUnprefixed("__erdata"), LookupUnprefixed("__data"),
                            LookupUnprefixed("__edata")};
        }
    }
    const auto bytes = [](const ElfSection* s) { return s ? s->bytes : std::span<const std::uint8_t>{}; };
    const DwarfSections sections = {bytes(debug.info), bytes(debug.abbrev), bytes(debug.str), bytes(debug.loc),
                                    bytes(debug.line)};
    if (result != kLdOk) return result;
    if (format == kFormatVdebug) {
        const VdebugSections vdebug = {bytes(debug.vdebug), bytes(debug.vdbstrtab), bytes(debug.vline)};
        // Without the sections the program loads without debug information, and says nothing.
        result = LdVdebugRead(vdebug);
        if (result == kLdOk) result = LdVdebugLines(vdebug);
        return result;
    }
    if (dwarf2) {
        result = LdDwarf2Read(sections);
        if (result == kLdOk && format == kFormatCompiler1) {
            result = StorePublics(image, true);
            // StorePublics can return before its own sort, for example when the debug area is
            // full, so the index is sorted here in any case.
            SymSortIndex();
        }
    } else if (debug.dwarf1) {
        const Dwarf1Sections dwarf1 = {bytes(debug.dwarf1), bytes(debug.dwarf1Lines), bytes(debug.srcinfo),
                                       bytes(debug.sfnames)};
        result = LdDwarf1Read(dwarf1);
        if (result == kLdOk && format == kFormatLoadMaps && debug.srcinfo && debug.sfnames)
            result = LdDwarf1SourceInfo(dwarf1);
    } else if (!debug.line) {
        result = kLdNoDebugInfo;
    }
    if ((result == kLdOk || result == kLdNoDebugInfo) && debug.dwarf2Lines) {
        // Broken line programs leave the lines read before them; the load
        // goes on, and says so.
        const std::int16_t lines = LdDwarf2Lines(sections);
        // Results 2 and 3 give messages 44 and 45; the load's own result stays unchanged.
        if (lines != kLdOk) EngPrintMessage(static_cast<MessageId>(lines + 42));
        if (format == kFormatCompiler1) g_symBounds.underscoreNames = true;
    }
    return result;
}

}  // namespace

// The first matching map wins, and an address in none is returned as it is. With run 0x1000, load
// 0x8000 and size 0x200, 0x1010 becomes 0x8010 and 0x1200 stays. Subtracting run before comparing
// avoids overflow in run + size.
std::uint32_t LdMapToLoadAddress(std::uint32_t address) {
    for (const auto& m : g_addressMaps) {
        if (address >= m.run && address - m.run < m.size) return address - m.run + m.load;
    }
    return address;
}

// The image and the debug section pointers refer into file and live only for this call.
// kLdNoDebugInfo is returned to the caller, but does not stop the program from being written.
std::int16_t LdElfLoad(const std::string& path, std::span<const std::uint8_t> file, std::uint16_t flags) {
    const bool withSymbols = flags & kLdWithSymbols;
    g_symProgram.debugDialect = kDebugDialectDwarf;
    ElfImage image;
    if (ElfParse(file, image) != ElfCheck::ok) return kLdBadFormat;
    const DebugSections debug = FindDebugSections(image);
    SrcCloseFiles();
    SrcResetCache();
    const std::uint16_t format = LdObjectFormat();
    // Only what reaches the board counts for the progress: the download is what takes time.
    std::uint64_t total = 0;
    if (!(g_ldLoadFlags & kLdSymbolsOnly)) {
        for (const auto& s : image.sections) {
            if (IsProgramSection(s) && (s.flags & kShfAlloc)) total += s.size;
        }
        // This format writes the loadable segments and then the sections as well, so both count.
        if (format == kFormatSegments) {
            for (const auto& s : image.segments) total += s.type == kPtLoad ? s.fileSize : 0;
        }
    }
    LdProgressSetTotal(total);

    // Everything is read before anything is written to the board: a file
    // whose debug information is broken leaves the board as it was.
    std::int16_t result = kLdOk;
    // Maps left from an earlier load would shift this program's addresses, so the other formats
    // clear them.
    if (format == kFormatLoadMaps)
        ReadAddressMaps(image);
    else
        g_addressMaps.clear();
    std::uint32_t firstText = 0xFFFFFFFF;
    RecordCode(image, firstText);
    if (withSymbols) result = ReadSymbols(path, image, debug);
    // Captures result by reference and is asked again before each step, so a failed segment
    // download also keeps the sections from being written.
    const auto readable = [&] { return result == kLdOk || result == kLdNoDebugInfo; };
    if (readable() && format == kFormatSegments && !(g_ldLoadFlags & kLdSymbolsOnly)) {
        if (const std::int16_t r = DownloadSegments(image)) result = r;
    }
    if (readable()) {
        // Only a failure replaces the result, so kLdNoDebugInfo survives a successful write.
        if (const std::int16_t r = WriteSections(image)) result = r;
    }
    // A cancelled load leaves the displayed program counter alone.
    if (LdProgressCancelled()) return result;
    if (!(g_ldLoadFlags & kLdSymbolsOnly) && readable()) {
        // The first .text is the fallback; the first start symbol found below replaces it. Both
        // are run addresses and are translated to where the image was written.
        if (firstText != 0xFFFFFFFF) g_registers.display[kRegPcCell] = LdMapToLoadAddress(firstText);
        for (const char* start : {"___start", "__start", "_start"}) {
            const std::uint32_t a = LookupUnprefixed(start);
            if (a == 0xFFFFFFFF) continue;
            g_registers.display[kRegPcCell] = LdMapToLoadAddress(a);
            if (!withSymbols && SymModuleCount() != 0) g_stepUnit = 2;
            break;
        }
    }
    return result;
}
