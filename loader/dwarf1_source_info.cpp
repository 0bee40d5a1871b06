// The -XG source tables: .debug_srcinfo names, per unit, the source file of
// each stretch of the unit's .line entries; the names lie in .debug_sfnames.
#include <string_view>
#include <vector>

#include "engine/options.h"
#include "execution/runctl.h"
#include "loader/byte_cursor.h"
#include "loader/dwarf1_reader.h"
#include "loader/load_state.h"
#include "symbols/source_modules.h"

namespace {

inline constexpr std::uint32_t kUnitEnd = 0xFFFFFFFF;
inline constexpr std::uint32_t kOneUnit = 0xFFFFFFFF;
inline constexpr std::size_t kLineHeader = 8;

// One source file's stretch of a unit's line entries.
struct Stretch {
    std::size_t from, to;   // in .line
    std::string_view name;  // in .debug_sfnames, valid while the load's buffer of the file is
};

struct Unit {
    std::uint32_t base = 0;
    std::string_view directory;  // a string of g_ldDwarf1Directories, valid while the source tables are read
    std::vector<Stretch> stretches;
};

// The NUL-terminated name at offset; false when it leaves the section.
bool NameAt(std::span<const std::uint8_t> names, std::uint64_t offset, std::string_view& name) {
    if (offset >= names.size()) return false;
    ByteCursor c(names, static_cast<std::size_t>(offset));
    name = c.CString();
    return !c.Failed() && !name.empty();
}

// One unit's header and entries, every offset checked before anything is
// stored; false for a broken unit.
bool ReadUnit(const Dwarf1Sections& s, ByteCursor& c, Unit& unit, bool& last) {
    const std::uint32_t lineOffset = c.U32();
    const std::uint32_t namesOffset = c.U32();
    c.U32();
    c.U32();
    last = c.U32() == kOneUnit;
    if (c.Failed() || lineOffset > s.line.size() || s.line.size() - lineOffset < kLineHeader) return false;
    ByteCursor header(s.line, lineOffset);
    const std::uint32_t length = header.U32();
    unit.base = header.U32();
    if (length < kLineHeader) return false;
    const std::size_t tableEnd = lineOffset + std::min<std::size_t>(length, s.line.size() - lineOffset);
    for (const Dwarf1UnitDirectory& d : g_ldDwarf1Directories) {
        if (d.firstLine == lineOffset + kLineHeader) unit.directory = d.directory;
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;  // {line offset, name offset}
    for (;;) {
        const std::uint32_t at = c.U32();
        if (c.Failed()) return false;
        if (at == kUnitEnd) break;
        entries.emplace_back(at, c.U32());
        if (c.Failed()) return false;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Stretch stretch;
        stretch.from = lineOffset + static_cast<std::size_t>(entries[i].first);
        stretch.to = i + 1 < entries.size() ? lineOffset + static_cast<std::size_t>(entries[i + 1].first) : tableEnd;
        if (entries[i].first < kLineHeader || stretch.from > tableEnd || stretch.to < stretch.from ||
            stretch.to > tableEnd) {
            return false;
        }
        if (!NameAt(s.sfnames, std::uint64_t{namesOffset} + entries[i].second, stretch.name)) return false;
        unit.stretches.push_back(stretch);
    }
    return true;
}

// -XGX: an absolute name is split into directory and file name; a relative
// one lies in the unit's directory.
void SplitName(std::string_view& name, std::string_view& directory) {
    const bool absolute = name.starts_with('/') || name.starts_with('\\') || (name.size() > 1 && name[1] == ':');
    if (!absolute) return;
    const std::size_t cut = SrcLastSeparator(name, "/\\");
    directory = name.substr(0, cut == 0 ? 1 : cut);
    name.remove_prefix(cut + 1);
}

}  // namespace

std::int16_t LdDwarf1SourceInfo(const Dwarf1Sections& sections) {
    const bool directories = g_engineOptions.shortModuleNames != 0;
    ByteCursor c(sections.srcinfo);
    bool last = false;
    while (!c.AtEnd() && !last) {
        Unit unit;
        if (!ReadUnit(sections, c, unit, last)) return kLdBadFormat;
        for (const Stretch& stretch : unit.stretches) {
            std::string_view name = stretch.name;
            std::string_view directory;
            if (directories) {
                directory = unit.directory;
                SplitName(name, directory);
            }
            if (SymBeginModule(name, directory) != 0) return kLdDebugAreaFull;
            g_stepUnit = 2;
            const int full = LdDwarf1AddLines(sections.line, stretch.from, stretch.to, unit.base, false);
            SymEndModule();
            if (full) return kLdDebugAreaFull;
        }
    }
    return kLdOk;
}
