#include "symbols/scope_records.h"

#include <cstring>

#include "engine/options.h"
#include "symbols/code_ranges.h"
#include "symbols/location_lists.h"
#include "symbols/public_symbols.h"
#include "symbols/symbol_database.h"
#include "symbols/table_resets.h"
#include "symbols/type_ops.h"
#include "symbols/type_table.h"
#include "symbols/value_types.h"

SymFrameAccess g_symFrame;

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFF;
constexpr std::uint32_t kFirstParameterRegister = 6;
constexpr std::uint32_t kParameterRegisters = 4;
constexpr std::uint32_t kStackPointerBase = 3 + 1;  // r3, as a frame variable's base
constexpr std::uint16_t kObjectFormatVdebug = 3;

struct ScopeTable {
    std::uint32_t count = 0;
    std::uint32_t pages = 0;
    std::uint32_t lastFile = kNone;   // 0-based
    std::uint32_t lastBlock = kNone;  // 0-based, of the open chain
    std::uint32_t depth = 0;          // blocks open in the current file
    // What the last kind-2 search remembered for the parent search.
    std::uint32_t outermost = 0;  // 1-based, 0 none
    std::uint32_t address = 0;
};

// Written by the scope routines of this file (SymAddScopeRecord, SymCloseBlockChain, the reset).
ScopeTable g_scopes;

ScopeRecord& Record(std::uint32_t n) {
    std::uint8_t* page = SymPagePointer(g_symPages.scopes[n / kSymScopesPerPage]);
    return reinterpret_cast<ScopeRecord*>(page)[n % kSymScopesPerPage];
}

bool Searchable() { return g_scopes.count != 0 && !g_symProgram.debugAreaFull; }

bool HoldsAddress(const ScopeRecord& r, std::uint32_t address) { return SymInCodeRange(address, r.address, r.size); }

bool HoldsNoCode(const ScopeRecord& r) { return r.address != kNone && r.size == 0; }

// True when a block that block b (0-based) is nested in, back to record
// first, holds no code at all: an optimiser that reduced an inlined copy to
// nothing may leave the copies inlined into it with ranges of their own,
// but code nested in no code is never executed there, so none of them is a
// scope at any address. Nesting is read from the end records between.
bool NestedInNoCode(std::uint32_t b, std::uint32_t first) {
    std::uint32_t ends = 0;
    for (std::uint32_t i = b; i-- > first;) {
        const ScopeRecord& r = Record(i);
        if (r.kind == kScopeFile) return false;
        if (r.kind == kScopeEnd) {
            ++ends;
        } else if (r.kind == kScopeBlock) {
            if (ends != 0) {
                --ends;
            } else if (HoldsNoCode(r)) {
                return true;
            }
        }
    }
    return false;
}

// The block (0-based) holds the address at the level of the last kind-2 search.
bool InScope(std::uint32_t b, std::uint32_t address) {
    if (!HoldsAddress(Record(b), address)) return false;
    return g_scopes.outermost == 0 || !NestedInNoCode(b, g_scopes.outermost - 1);
}

// The next block of a chain (0-based), or kNone. A closed chain's link names
// the file-level record behind it, from which the next block of the file is
// found past the records between. Links only lead forward, so a damaged chain
// cannot loop.
std::uint32_t NextBlock(std::uint32_t b) {
    std::uint32_t next = Record(b).link;
    if (next <= b) return kNone;
    while (next < g_scopes.count && Record(next).kind != kScopeBlock) {
        if (Record(next).kind == kScopeFile) return kNone;
        ++next;
    }
    return next < g_scopes.count ? next : kNone;
}

std::string_view VariableName(const ScopeRecord& r, char* buffer) {
    const std::uint16_t n = SymNameText(r.name, std::span(buffer, kSymNameBufferMin));
    if (n == 0) return {};
    SymTypeTagName(buffer, kSymNameBufferMin, r.type);
    return {buffer, std::strlen(buffer)};
}

bool Named(const ScopeRecord& r, std::string_view name) {
    char buffer[kSymNameBufferMin];
    return SymSameName(VariableName(r, buffer), name);
}

// The file record (0-based) whose range holds the address, or kNone.
std::uint32_t FileHolding(std::uint32_t address) {
    const std::uint32_t f = SymFindScope(0, kScopeFile, address);
    return f == 0 ? kNone : f - 1;
}

// The argument count of the function starting at the address, read from the
// type of the public symbol or file-level static there.
std::uint32_t ArgumentCount(std::uint32_t functionStart) {
    TypeNumber type = kTypeNone;
    if (const std::uint32_t p = SymFindAtOrBelow(functionStart); p != 0) {
        const PublicSymbol* r = SymPublicByRank(p - 1);
        if (r->address == functionStart) type = r->type;
    }
    if (type == kTypeNone) {
        if (const std::uint32_t s = SymFindStaticAt(functionStart, functionStart); s != 0) {
            if (Record(s - 1).address == functionStart) type = Record(s - 1).type;
        }
    }
    return ValArgumentCount(type);
}

// The parameters at a function's entry, placed by the calling convention: the
// first match is the result.
std::uint32_t FindParameter(std::uint32_t block, std::string_view name, ScopeRecord* found) {
    const std::uint32_t arguments = ArgumentCount(Record(block).address);
    std::uint32_t registers = 0;
    std::uint32_t stack = 0;
    // The target is little-endian: a small value stands at its slot's start.
    std::uint32_t seen = 0;
    for (std::uint32_t i = block + 1; i < g_scopes.count && seen < arguments; ++i) {
        ScopeRecord placed = Record(i);
        if (!ScopeIsVariable(placed.kind)) break;
        ++seen;
        const std::uint32_t size = ValSizeOfType(placed.type);
        if (size >= 5) {
            placed.kind = kScopeFrame;
            placed.base = kStackPointerBase;
            placed.address = stack;
            stack += (size + 3) & ~3u;
        } else if (registers < kParameterRegisters) {
            placed.kind = kScopeRegister;
            placed.address = kFirstParameterRegister + registers++;
        } else {
            placed.kind = kScopeFrame;
            placed.base = kStackPointerBase;
            placed.address = stack;
            stack += 4;
        }
        if (Named(placed, name)) {
            if (found != nullptr) *found = placed;
            return i + 1;
        }
    }
    return 0;
}

// Which variables have a place: all; at a function's first instruction the
// statics, constants and those whose location list tells the place for each
// PC (a frame variable's frame is not made yet); without a frame the statics
// and constants alone.
enum class Placed { all, atEntry, withoutFrame };

// The last variable of the block's own records that matches and has a place,
// 1-based, or 0.
std::uint32_t MatchInBlock(std::uint32_t block, std::string_view name, Placed placed) {
    std::uint32_t match = 0;
    for (std::uint32_t i = block + 1; i < g_scopes.count && ScopeIsVariable(Record(i).kind); ++i) {
        const std::int16_t kind = Record(i).kind;
        if (placed != Placed::all && !ScopeNeedsNoFrame(kind) &&
            (placed == Placed::withoutFrame || kind != kScopeLocationList))
            continue;
        if (Named(Record(i), name)) match = i + 1;
    }
    return match;
}

// The variable of the class nearest at or below the value in the block's own
// records, 1-based, or 0.
std::uint32_t NearestInBlock(std::uint32_t block, std::uint32_t value, std::uint32_t varClass) {
    std::uint32_t best = 0;
    for (std::uint32_t i = block + 1; i < g_scopes.count && ScopeIsVariable(Record(i).kind); ++i) {
        const ScopeRecord& r = Record(i);
        if ((varClass & 0x80) == 0) {
            if (r.kind == kScopeRegister && r.address == varClass) return i + 1;
            continue;
        }
        const std::int16_t kind = varClass == kVarClassStatic ? kScopeStatic : kScopeFrame;
        if (r.kind != kind) continue;
        const bool below = kind == kScopeStatic
                               ? r.address <= value
                               : static_cast<std::int32_t>(r.address) <= static_cast<std::int32_t>(value);
        if (!below) continue;
        if (best == 0) {
            best = i + 1;
            continue;
        }
        const ScopeRecord& b = Record(best - 1);
        const bool nearer = kind == kScopeStatic
                                ? r.address > b.address
                                : static_cast<std::int32_t>(r.address) > static_cast<std::int32_t>(b.address);
        if (nearer) best = i + 1;
    }
    return best;
}

// Visits the file-level statics of the file record (0-based); stops when
// visit returns true and gives that record (1-based), else 0.
template <class Visit>
std::uint32_t ForFileStatics(std::uint32_t file, Visit visit) {
    std::uint32_t i = file + 1;
    while (i < g_scopes.count) {
        const ScopeRecord& r = Record(i);
        if (r.kind == kScopeFile) break;
        if (r.kind == kScopeBlock) {
            // Blocks are passed along their chain; a chain's end leaves the file.
            if (r.link <= i) break;
            i = r.link;
            continue;
        }
        if (ScopeNeedsNoFrame(r.kind) && visit(i)) return i + 1;
        ++i;
    }
    return 0;
}

// The same for the file holding the code address.
template <class Visit>
std::uint32_t ForEachFileStatic(std::uint32_t codeAddress, Visit visit) {
    if (!Searchable()) return 0;
    const std::uint32_t file = FileHolding(codeAddress);
    return file == kNone ? 0 : ForFileStatics(file, visit);
}

}  // namespace

void SymResetScopeTable() { g_scopes = ScopeTable{}; }

int SymAddScopeRecord(const ScopeRecord& record) {
    ScopeTable& t = g_scopes;
    if (t.count == t.pages * kSymScopesPerPage) {
        if (t.pages >= g_symPages.scopes.size()) return 1;
        SymPageRef page = SymAllocPage();
        if (page == nullptr) return 1;
        g_symPages.scopes[t.pages++] = page;
    }
    const std::uint32_t n = t.count++;
    ScopeRecord& r = Record(n);
    r = record;
    r.link = 0;
    if (r.kind == kScopeFile) {
        if (t.lastFile != kNone) Record(t.lastFile).link = n + 1;
        t.lastFile = n;
        t.lastBlock = kNone;
        t.depth = 0;
    } else if (r.kind == kScopeBlock) {
        if (t.lastBlock != kNone) Record(t.lastBlock).link = n;
        t.lastBlock = n;
        ++t.depth;
    } else if (r.kind == kScopeEnd && t.depth > 0) {
        --t.depth;
    } else if (t.depth == 0 && t.lastBlock != kNone) {
        // A file-level record behind the blocks (a static, or an end record
        // closing the chain): the chain goes on from here.
        Record(t.lastBlock).link = n;
        t.lastBlock = kNone;
    }
    return 0;
}

void SymCloseBlockChain() {
    if (g_scopes.lastBlock != kNone) Record(g_scopes.lastBlock).link = g_scopes.count;
    g_scopes.lastBlock = kNone;
}

std::uint32_t SymScopeCount() { return g_scopes.count; }

ScopeRecord* SymScopeRecord(std::uint32_t n) { return n < g_scopes.count ? &Record(n) : nullptr; }

std::uint32_t SymFindScope(std::uint32_t n, int kind, std::uint32_t address) {
    if (!Searchable() || n >= g_scopes.count) return 0;
    if (kind == kScopeFile) {
        for (std::uint32_t f = n; f < g_scopes.count && Record(f).kind == kScopeFile;) {
            if (HoldsAddress(Record(f), address)) return f + 1;
            const std::uint32_t next = Record(f).link;  // 1-based
            if (next == 0 || next - 1 <= f) break;
            f = next - 1;
        }
        return 0;
    }
    std::uint32_t b = n;
    while (b < g_scopes.count && Record(b).kind != kScopeBlock) {
        if (Record(b).kind == kScopeFile) return 0;
        ++b;
    }
    std::uint32_t result = 0;
    g_scopes.outermost = 0;
    g_scopes.address = address;
    for (; b < g_scopes.count && b != kNone; b = NextBlock(b)) {
        if (!InScope(b, address)) continue;
        result = b + 1;
        if (g_scopes.outermost == 0) g_scopes.outermost = result;
    }
    return result;
}

std::uint32_t SymParentScope(std::uint32_t t) {
    if (!Searchable()) return 0;
    while (t != 0 && g_scopes.outermost != 0 && t != g_scopes.outermost) {
        // The chain predecessor of t; links only lead forward, so this ends.
        std::uint32_t b = g_scopes.outermost - 1;
        std::uint32_t next = NextBlock(b);
        while (next != kNone && next != t - 1) {
            b = next;
            next = NextBlock(b);
        }
        if (next == kNone) return 0;
        if (InScope(b, g_scopes.address)) return b + 1;
        t = b + 1;
    }
    return 0;
}

std::uint32_t SymFindFunctionScope(std::uint32_t address) {
    if (!Searchable()) return 0;
    if (!SymInCodeRange(address, g_symBounds.ldCodeStart, g_symProgram.codeSize)) return 0;
    const std::uint32_t file = FileHolding(address);
    if (file == kNone) return 0;
    return SymFindScope(file + 1, kScopeBlock, address);
}

std::uint32_t SymFindLocal(std::string_view name, std::uint32_t codeAddress, ScopeRecord* found) {
    bool atEntry = false;
    // A function that is not on the stack has no frame to place its frame and
    // register variables in; its statics keep their addresses all the same.
    const bool framed = g_symFrame.enterFrame == nullptr || g_symFrame.enterFrame(codeAddress, atEntry);
    std::uint32_t block = SymFindFunctionScope(codeAddress);
    if (block == 0) return 0;
    // At the entry only the parameters have a place yet, and the statics.
    if (atEntry) {
        if (const std::uint32_t p = FindParameter(g_scopes.outermost - 1, name, found); p != 0) return p;
    }
    // Bounded by the record count: each parent lies before its child.
    for (std::uint32_t steps = 0; block != 0 && steps <= g_scopes.count; ++steps) {
        const Placed placed = !framed ? Placed::withoutFrame : atEntry ? Placed::atEntry : Placed::all;
        if (const std::uint32_t match = MatchInBlock(block - 1, name, placed); match != 0) {
            if (found != nullptr) *found = Record(match - 1);
            return match;
        }
        block = SymParentScope(block);
    }
    return 0;
}

std::uint32_t SymFindStatic(std::string_view name, std::uint32_t codeAddress) {
    return ForEachFileStatic(codeAddress, [&](std::uint32_t i) { return Named(Record(i), name); });
}

std::uint32_t SymFindAnyStatic(std::string_view name) {
    if (!Searchable() || Record(0).kind != kScopeFile) return 0;
    const auto named = [&](std::uint32_t i) { return Named(Record(i), name); };
    // Links only lead forward, so the walk along the file chain ends.
    for (std::uint32_t f = 0; f < g_scopes.count;) {
        if (const std::uint32_t match = ForFileStatics(f, named); match != 0) return match;
        const std::uint32_t next = Record(f).link;  // 1-based
        if (next == 0 || next - 1 <= f) break;
        f = next - 1;
    }
    return 0;
}

std::uint32_t SymFindStaticAt(std::uint32_t codeAddress, std::uint32_t value) {
    std::uint32_t best = 0;
    ForEachFileStatic(codeAddress, [&](std::uint32_t i) {
        if (Record(i).kind != kScopeStatic) return false;
        const std::uint32_t a = Record(i).address;
        if (a <= value && (best == 0 || a > Record(best - 1).address)) best = i + 1;
        return false;
    });
    return best;
}

std::uint32_t SymFindVariableAt(std::uint32_t codeAddress, std::uint32_t value, std::uint32_t varClass) {
    std::uint32_t block = SymFindFunctionScope(codeAddress);
    for (std::uint32_t steps = 0; block != 0 && steps <= g_scopes.count; ++steps) {
        if (const std::uint32_t match = NearestInBlock(block - 1, value, varClass); match != 0) return match;
        block = SymParentScope(block);
    }
    return 0;
}

ScopeRecord SymPlaceVariable(const ScopeRecord& record) {
    ScopeRecord placed = record;
    if (record.kind == kScopeLocationList) {
        const LocationPlace place = g_symFrame.codeAddress != nullptr
                                        ? SymLocationAt(record.address, g_symFrame.codeAddress())
                                        : LocationPlace{};
        placed.kind = place.kind;
        placed.address = place.address;
        placed.base = place.base;
    }
    const auto known = [](std::uint32_t reg) {
        return g_symFrame.registerKnown == nullptr || g_symFrame.registerKnown(reg);
    };
    if (placed.kind == kScopeRegister && !known(placed.address)) placed.kind = kLocationNone;
    // The value printers read arrays and structs from memory: one held in
    // registers is not shown as the memory at the register's number.
    if (placed.kind == kScopeRegister) {
        const ValKind kind = ValDescribe(placed.type).kind;
        if (kind == ValKind::kArray || kind == ValKind::kStruct) placed.kind = kLocationNone;
    }
    if (placed.kind == kScopeFrame && placed.base != 0 && !known(placed.base - 1)) placed.kind = kLocationNone;
    return placed;
}

int SymLocalAddress(std::string_view name, std::uint32_t& address, std::uint32_t codeAddress) {
    ScopeRecord r{};
    if (SymFindLocal(name, codeAddress, &r) == 0) {
        const std::uint32_t s = SymFindStatic(name, codeAddress);
        if (s == 0) return 0;
        r = Record(s - 1);
    }
    r = SymPlaceVariable(r);
    switch (r.kind) {
        case kScopeStatic:
        case kScopeGlobal:
            address = r.address;
            if (g_engineOptions.objectFormat == kObjectFormatVdebug && r.base != 0) {
                if (g_symFrame.registerValue == nullptr) return 0;
                address += g_symFrame.registerValue(r.base);
            }
            return 1;
        case kScopeFrame: {
            std::uint32_t base = 0;
            if (r.base == 0) {
                if (g_symFrame.framePointer == nullptr) return 0;
                base = g_symFrame.framePointer();
            } else {
                if (g_symFrame.registerValue == nullptr) return 0;
                base = g_symFrame.registerValue(r.base - 1);
            }
            address = base + r.address;
            return 1;
        }
        default: return 0;  // register variables have no address
    }
}

const char* SymVariableOperandText(std::uint32_t codeAddress, std::uint32_t value, std::uint32_t varClass) {
    const std::uint32_t v = SymFindVariableAt(codeAddress, value, varClass);
    if (v == 0) return nullptr;
    const ScopeRecord& r = Record(v - 1);
    const std::int32_t offset = r.kind == kScopeRegister ? 0 : static_cast<std::int32_t>(value - r.address);
    return SymFormatAddress(r.name, offset, false, value);
}
