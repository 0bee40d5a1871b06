// What a load stored, as comparable texts: publics with their types, line
// rows and scope records; the tests that load one program in several formats
// compare these.
#pragma once

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "store/symbol_handle.h"
#include "symbols/public_symbols.h"
#include "symbols/scope_records.h"
#include "symbols/source_modules.h"
#include "symbols/type_ops.h"
#include "symbols/type_string.h"

inline std::string HandleText(SymbolHandle handle) {
    char text[256] = "";
    SymNameText(handle, text);
    return text;
}

// The line starts (address, line) of one module as the older formats carry
// them: by address, statements only, one line at each address (the last),
// and a line that goes on over rows of its own counted once.
inline std::vector<std::pair<std::uint32_t, std::uint32_t>> LineStarts(const SourceModule& module) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> rows;
    for (std::uint32_t i = 0; i < module.lineCount; ++i) {
        const LineRecord* l = SymLineRecord(module, i);
        if ((l->flags & kLineNotStatement) == 0) rows.emplace_back(l->address, l->line);
    }
    std::stable_sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<std::pair<std::uint32_t, std::uint32_t>> starts;
    for (const auto& row : rows) {
        if (!starts.empty() && starts.back().first == row.first) starts.pop_back();
        if (!starts.empty() && starts.back().second == row.second) continue;
        starts.push_back(row);
    }
    return starts;
}

// The line rows (address, line) of [start, end), by address: from the module
// of `file` (a file record's name) when one is named, else from every module.
// A file's own rows leave out those of the headers it includes: the older
// formats give a unit's line table one file name.
inline std::vector<std::pair<std::uint32_t, std::uint32_t>> LineRowsIn(std::uint32_t start, std::uint32_t end,
                                                                       std::string_view file = {}) {
    std::string upper(file);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<std::pair<std::uint32_t, std::uint32_t>> rows;
    for (std::uint32_t m = 0; m < SymModuleCount(); ++m) {
        const SourceModule* module = SymModuleRecord(m);
        if (!upper.empty() && SrcPathTail(HandleText(module->name)) != upper) continue;
        for (const auto& row : LineStarts(*module)) {
            if (row.first >= start && row.first < end) rows.push_back(row);
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.first < b.first; });
    return rows;
}

// The code a file's functions cover, [start, end): the function blocks that
// follow its record up to the next file's. A unit of the older formats
// covers its functions; a file without functions keeps its record's range.
inline std::pair<std::uint32_t, std::uint32_t> FunctionsRange(std::uint32_t fileRecord) {
    const ScopeRecord& file = *SymScopeRecord(fileRecord);
    std::uint32_t start = 0xFFFFFFFF, end = 0;
    int depth = 0;
    for (std::uint32_t i = fileRecord + 1; i < SymScopeCount(); ++i) {
        const ScopeRecord& r = *SymScopeRecord(i);
        if (r.kind == kScopeFile) break;
        if (r.kind == kScopeBlock && depth++ == 0) {
            // Copies: std::min would bind a reference to a field of the packed record.
            const std::uint32_t low = r.address, high = r.address + r.size;
            start = std::min(start, low);
            end = std::max(end, high);
        }
        if (r.kind == kScopeEnd && depth > 0) --depth;
    }
    if (start > end) return {file.address, file.address + file.size};
    return {start, end};
}

// The parts of a pointer text ('z', form, target) and of an array text ('x',
// count, element).
struct PointerParts {
    std::uint8_t form = 0;
    TypeNumber target = 0;
};
inline PointerParts PointerOf(TypeString s) {
    PointerParts p;
    TypeStringReader reader(s, 1);
    reader.Byte(p.form);
    reader.Ref(p.target);
    return p;
}
struct ArrayParts {
    std::uint32_t count = 0;
    TypeNumber element = 0;
};
inline ArrayParts ArrayOf(TypeString s) {
    ArrayParts a;
    TypeStringReader reader(s, 1);
    reader.SizeField(a.count);
    reader.Ref(a.element);
    return a;
}

struct Snapshot {
    std::map<std::string, std::string> publics;  // name → address, type text and size
    std::set<std::pair<uint32_t, uint32_t>> lines;
    std::set<std::pair<uint32_t, uint32_t>> fileLines;  // of the modules that a file record names
    std::vector<std::string> scopes;
};

inline std::string TypeFacts(TypeNumber type) {
    return ValTypeTextOf(type) + " " + std::to_string(ValSizeOfType(type));
}

inline Snapshot Take() {
    Snapshot s;
    for (uint32_t p = 0; p < SymPublicCount(); ++p) {
        const PublicSymbol& r = *SymPublicRecord(p);
        s.publics[std::string(SymPublicName(r))] = std::to_string(r.address) + " " + TypeFacts(r.type);
    }
    for (uint32_t m = 0; m < SymModuleCount(); ++m) {
        for (const auto& [address, line] : LineStarts(*SymModuleRecord(m))) s.lines.emplace(line, address);
    }
    for (uint32_t i = 0; i < SymScopeCount(); ++i) {
        const ScopeRecord& r = *SymScopeRecord(i);
        if (r.kind != kScopeFile) continue;
        for (const auto& [address, line] : LineRowsIn(0, 0xFFFFFFFF, HandleText(r.name)))
            s.fileLines.emplace(line, address);
    }
    for (uint32_t i = 0; i < SymScopeCount(); ++i) {
        const ScopeRecord& r = *SymScopeRecord(i);
        char name[256] = "";
        if (r.kind != kScopeBlock && r.kind != kScopeEnd) SymNameText(r.name, name);
        std::string text = std::to_string(r.kind) + " " + name + " " + std::to_string(r.address);
        if (r.kind == kScopeBlock || r.kind == kScopeFile) text += " " + std::to_string(r.size);
        if (ScopeIsVariable(r.kind)) text += " " + TypeFacts(r.type);
        s.scopes.push_back(text);
    }
    return s;
}
