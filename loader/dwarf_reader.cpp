#include "loader/dwarf_reader.h"

#include <cstdio>

#include <algorithm>
#include <unordered_map>
#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/options.h"
#include "execution/runctl.h"
#include "loader/byte_cursor.h"
#include "loader/dwarf_lines.h"
#include "loader/load_state.h"
#include "loader/type_writers.h"
#include "store/symbol_handle.h"
#include "symbols/code_ranges.h"
#include "symbols/location_lists.h"
#include "symbols/public_symbols.h"
#include "symbols/scope_records.h"
#include "symbols/source_modules.h"
#include "symbols/type_string.h"
#include "symbols/type_table.h"

namespace {

// DW_TAG codes.
enum : std::uint32_t {
    kTagArray = 0x01,
    kTagClass = 0x02,
    kTagEnumeration = 0x04,
    kTagFormalParameter = 0x05,
    kTagLexicalBlock = 0x0B,
    kTagMember = 0x0D,
    kTagPointer = 0x0F,
    kTagReference = 0x10,
    kTagCompileUnit = 0x11,
    kTagStructure = 0x13,
    kTagSubroutineType = 0x15,
    kTagTypedef = 0x16,
    kTagUnion = 0x17,
    kTagInheritance = 0x1C,
    kTagInlinedSubroutine = 0x1D,
    kTagSubrange = 0x21,
    kTagBaseType = 0x24,
    kTagConst = 0x26,
    kTagEnumerator = 0x28,
    kTagSubprogram = 0x2E,
    kTagVariable = 0x34,
    kTagVolatile = 0x35,
};
// DW_AT codes.
enum : std::uint32_t {
    kAtLocation = 0x02,
    kAtName = 0x03,
    kAtByteSize = 0x0B,
    kAtBitOffset = 0x0C,
    kAtBitSize = 0x0D,
    kAtStmtList = 0x10,
    kAtLowPc = 0x11,
    kAtHighPc = 0x12,
    kAtCompDir = 0x1B,
    kAtConstValue = 0x1C,
    kAtInline = 0x20,
    kAtUpperBound = 0x2F,
    kAtAbstractOrigin = 0x31,
    kAtCount = 0x37,
    kAtDataMemberLocation = 0x38,
    kAtEncoding = 0x3E,
    kAtExternal = 0x3F,
    kAtFrameBase = 0x40,
    kAtSpecification = 0x47,
    kAtType = 0x49,
};

inline constexpr std::size_t kMaxOpenTexts = 33;       // the current one and 32 outer ones
inline constexpr std::size_t kOpenTextLimit = 32'640;  // bytes of an open struct or enum text
inline constexpr std::size_t kMaxDimensions = 64;
inline constexpr std::uint32_t kNoValue = 0xFFFFFFFF;
inline constexpr std::uint8_t kStackPointer = 3;

// Built-in type numbers of the reader.
inline constexpr TypeNumber kInt = 0x82;
inline constexpr TypeNumber kVoid = 0x8F;

enum class Fail { none, format, full };

// With the directory option (-XGX) each unit's directory, by the offset of its
// line program: the line programs' relative file names are placed in it.
// Copies: a load that stops between its entries and its line programs must
// leave nothing pointing into its file, which goes with the load.
// Written by LdDwarf2Read (cleared, then filled by the unit entries) and LdDwarf2Lines, which clears it.
std::vector<std::pair<std::uint32_t, std::string>> g_unitDirectories;

bool DirectoryOption() { return LdObjectFormat() == kFormatLoadMaps && g_engineOptions.shortModuleNames != 0; }

// One entry's attributes as the reader takes them.
struct Work {
    std::string_view name;  // in .debug_info or .debug_str (or a literal): valid while the load's buffer is
    bool named = false;
    std::uint32_t low = kNoValue, high = kNoValue;
    bool highIsOffset = false;
    TypeNumber type = kNoValue;
    bool typeIsSelf = false;
    std::uint32_t byteSize = kNoValue, bound = kNoValue;
    std::uint64_t value1 = kNoValue, value2 = kNoValue;  // bit size / const value; bit offset / encoding
    bool external = false;
    std::uint32_t origin = kNoValue;  // DW_AT_abstract_origin or DW_AT_specification
    std::uint32_t stmtList = kNoValue;
    std::string_view compDir;  // in .debug_info or .debug_str, valid while the load's buffer is: kept as a copy
    bool abstractInline = false;
    bool hasConstValue = false;  // DW_AT_const_value as a number, in value1
    // Location: kind 3 static, 4 frame, 5 register; none when hasLocation is false.
    bool hasLocation = false;
    bool locationUsable = true;
    std::int16_t kind = kScopeFrame;
    std::uint32_t address = 0;
    std::uint32_t base = 0;
    bool frameRelative = false;  // DW_OP_fbreg
    std::uint32_t memberOffset = 0;
    std::uint32_t locationList = kNoValue;  // offset in .debug_loc of its location list
    std::span<const std::uint8_t> pieces;   // a location of DW_OP_piece parts
    // The frame base's offset from the stack pointer at the function's entry.
    std::int32_t frameBaseOffset = 0;
};

struct OpenText {
    bool isEnum = false;
    TypeNumber number = 0;
    TypeStringBuilder head;  // kind, size and (struct) the count's place
    TypeStringBuilder body;  // members or enumerators
    std::string_view name;   // in .debug_info or .debug_str, valid while the load's buffer is
    std::uint32_t members = 0;
};

struct Level {
    std::uint32_t tag = 0;
    bool skip = false;
    bool block = false;  // a block record was written: an end record closes it
    // Functions and subroutine types: the type text, built until the children end.
    bool function = false;
    bool ownText = true;  // false when the type text is the completed entry's
    TypeNumber functionType = 0;
    TypeStringBuilder functionText;
    std::uint32_t arguments = 0;
    std::int32_t frameBaseOffset = 0;
    bool openText = false;  // a struct, union, class or enum text
    // Arrays.
    bool array = false;
    TypeNumber arrayType = 0;
    TypeNumber element = 0;
    std::vector<std::uint32_t> dimensions;
};

class Reader {
public:
    explicit Reader(const DwarfSections& s) : s_(s) {}
    std::int16_t Run();

private:
    bool Unit(const DwarfUnitHeader& unit);
    void GatherOrigins(const DwarfUnitHeader& unit, const DwarfAbbrevTable& abbrevs);
    bool Entry(DwarfEntryReader& r);
    bool EndOfChildren();
    bool CommonType(const DwarfEntryReader& r);
    void ReadAttributes(const DwarfEntryReader& r, Work& w);
    // Reads one location expression into the entry's place; the position
    // behind a DW_OP_piece that ends it, 0 when none does.
    std::size_t Location(std::span<const std::uint8_t> expression, Work& w);
    std::span<const std::uint8_t> FirstListEntry(std::uint64_t offset);
    // The place one location expression describes, for a variable of the
    // function's frame; kind none for what has no place to read.
    LocationPlace PlaceOf(std::span<const std::uint8_t> expression, const Level* function);
    // The place one piece's (or a whole expression's) location gives.
    LocationPlace PiecePlace(const Work& w, const Level* function);
    // The location list at the offset, stored in the pool: its handle, 0 when full.
    std::uint32_t StoreLocationList(std::uint32_t offset, const Level* function);
    TypeNumber TypeOf(const DwarfValue& v);
    TypeNumber SlotType(std::uint32_t offset);
    TypeNumber NewType() { return next_++; }
    bool Define(TypeNumber n, const TypeStringBuilder& b);
    bool Record(const ScopeRecord& r);
    // A block record for [low, high); an end record closes it after the level's children.
    bool Block(std::uint32_t low, std::uint32_t high, TypeNumber type, Level& level);
    bool FunctionEntry(const DwarfEntryReader& r, const Work& w, Level& level);
    bool Variable(const Work& w, bool parameter);
    // A variable of a function's code that the compiler gave no place it can
    // be read at (optimised away): known by name, its value not available.
    bool Unavailable(const Work& w);
    bool Member(const Work& w, bool inheritance);
    bool OpenStruct(const DwarfEntryReader& r, const Work& w, Level& level, bool isEnum);
    Level* Parent();
    Level* EnclosingFunction();
    bool Error(Fail f) {
        if (fail_ == Fail::none) fail_ = f;
        return false;
    }

    const DwarfSections& s_;
    const DwarfUnitHeader* unit_ = nullptr;
    std::vector<TypeNumber> map_;  // entry offset - unit start → type number
    // Names and variable types of the unit's entries that others may complete.
    // An entry not read yet has its type as the reference to its entry
    // (typeRef), taken up when an entry that completes it needs it.
    struct Origin {
        std::string_view name;  // an entry's name (Work::name), valid while the load's buffer is
        TypeNumber type;
        bool external;
        std::uint32_t typeRef = kNoValue;
    };
    std::unordered_map<std::uint32_t, Origin> origins_;
    std::vector<Level> levels_;
    std::vector<OpenText> texts_;
    TypeNumber next_ = 512;
    Fail fail_ = Fail::none;
    std::uint32_t fileRecord_ = 0;  // 1-based, 0 when none
    bool fileHasRange_ = false;
    std::uint32_t unitBase_ = 0;  // the unit's low address: the base of its location lists
};

std::uint8_t BuiltinFor(std::uint64_t encoding, std::uint32_t size) {
    switch (encoding) {
        case 0: return 0x8F;
        case 2: return 0x8E;
        case 4: return size == 4 ? 0x88 : 0x89;
        case 5: return size == 1 ? 0x80 : size == 2 ? 0x81 : size == 8 ? 0x83 : 0x82;
        case 6: return 0x80;
        case 7: return size == 1 ? 0x84 : size == 2 ? 0x85 : size == 8 ? 0x87 : 0x86;
        case 8: return 0x84;
        default: return 0;  // addresses, complex and vendor encodings: no usable type
    }
}

TypeNumber Reader::SlotType(std::uint32_t offset) {
    if (offset < unit_->offset || offset - unit_->offset >= map_.size()) return kNoValue;
    TypeNumber& slot = map_[offset - unit_->offset];
    if (slot == 0) slot = NewType();
    return slot;
}

TypeNumber Reader::TypeOf(const DwarfValue& v) {
    return v.kind == DwarfClass::reference
               ? SlotType(static_cast<std::uint32_t>(std::min<std::uint64_t>(v.number, kNoValue)))
               : kNoValue;
}

bool Reader::Define(TypeNumber n, const TypeStringBuilder& b) {
    if (b.Length() == 0) return true;
    if (SymDefineType(n, b.Bytes()) != 0) return Error(Fail::full);
    return true;
}

bool Reader::Record(const ScopeRecord& r) {
    if (SymAddScopeRecord(r) != 0) return Error(Fail::full);
    return true;
}

bool Reader::Block(std::uint32_t low, std::uint32_t high, TypeNumber type, Level& level) {
    ScopeRecord block{};
    block.kind = kScopeBlock;
    block.address = low;
    block.size = high - low;
    block.type = type;
    block.name = 1;
    level.block = true;
    return Record(block);
}

std::span<const std::uint8_t> Reader::FirstListEntry(std::uint64_t offset) {
    ByteCursor c(s_.loc);
    if (offset >= s_.loc.size()) return {};
    c.Seek(static_cast<std::size_t>(offset));
    // A base-address selection entry (begin all ones) comes before the ranges.
    for (int i = 0; i < 4 && !c.Failed(); ++i) {
        const std::uint32_t begin = c.U32();
        const std::uint32_t end = c.U32();
        if (begin == 0 && end == 0) return {};
        if (begin == 0xFFFFFFFF) continue;
        return c.Take(c.U16());
    }
    return {};
}

LocationPlace Reader::PiecePlace(const Work& w, const Level* function) {
    LocationPlace place{w.kind, static_cast<std::uint16_t>(w.base), w.address};
    if (w.frameRelative) {
        if (function == nullptr) return {};
        place.address = static_cast<std::uint32_t>(function->frameBaseOffset + static_cast<std::int32_t>(w.address));
        place.base = 0;
    }
    return place;
}

LocationPlace Reader::PlaceOf(std::span<const std::uint8_t> expression, const Level* function) {
    std::vector<LocationPiece> pieces;
    std::size_t at = 0;
    while (at < expression.size()) {
        if (pieces.size() == kLocationPiecesMost) return {};
        LocationPlace place;
        std::size_t sizeAt = at + 1;  // an empty piece is a part that is nowhere
        if (expression[at] != 0x93) {
            Work w;
            const std::size_t pieceAt = Location(expression.subspan(at), w);
            if (!w.hasLocation || !w.locationUsable) return {};
            place = PiecePlace(w, function);
            // No piece: the expression is the whole value's one place.
            if (pieceAt == 0) return pieces.empty() ? place : LocationPlace{};
            sizeAt = at + pieceAt;
        }
        ByteCursor c(expression.subspan(sizeAt));
        const std::uint32_t size = c.Uleb();
        if (c.Failed() || size == 0) return {};
        pieces.push_back({size, place});
        at = sizeAt + c.Position();
    }
    if (pieces.empty()) return {};
    // Words in consecutive registers are one place (a value of several words
    // held in a register pair).
    bool registers = true;
    for (std::size_t i = 0; i < pieces.size() && registers; ++i) {
        registers = pieces[i].size == 4 && pieces[i].place.kind == kScopeRegister &&
                    pieces[i].place.address == pieces[0].place.address + i;
    }
    if (registers) return {kScopeRegister, 0, pieces[0].place.address};
    const std::uint32_t handle = SymStorePieces(pieces);
    if (handle == 0) {
        Error(Fail::full);
        return {};
    }
    return {kScopeComposite, 0, handle};
}

std::uint32_t Reader::StoreLocationList(std::uint32_t offset, const Level* function) {
    std::vector<LocationEntry> entries;
    if (offset < s_.loc.size()) {
        ByteCursor c(s_.loc);
        c.Seek(offset);
        std::uint32_t base = unitBase_;
        while (entries.size() < kLocationListMost) {
            const std::uint32_t begin = c.U32();
            const std::uint32_t end = c.U32();
            if (c.Failed() || (begin == 0 && end == 0)) break;
            if (begin == 0xFFFFFFFF) {
                base = end;  // a base-address selection entry
                continue;
            }
            const auto expression = c.Take(c.U16());
            if (c.Failed()) break;
            entries.push_back({base + begin, base + end, PlaceOf(expression, function)});
        }
    }
    return SymStoreLocationList(entries);
}

std::size_t Reader::Location(std::span<const std::uint8_t> expression, Work& w) {
    ByteCursor c(expression);
    std::size_t pieceAt = 0;
    while (!c.AtEnd()) {
        const std::uint8_t op = c.U8();
        w.hasLocation = true;
        if (op == 0x03) {
            w.kind = kScopeStatic, w.address = c.U32();
        } else if (op == 0x10 || op == 0x23) {
            w.address = c.Uleb();
            w.memberOffset = w.address;
        } else if (op == 0x11) {
            w.address = static_cast<std::uint32_t>(c.Sleb());
        } else if (op >= 0x50 && op <= 0x6F) {
            w.kind = kScopeRegister, w.address = op - 0x50u;
        } else if (op == 0x90) {
            w.kind = kScopeRegister, w.address = c.Uleb();
        } else if (op >= 0x70 && op <= 0x8F) {
            w.base = op - 0x70u + 1;
            w.address = static_cast<std::uint32_t>(c.Sleb());
        } else if (op == 0x91) {
            w.address = static_cast<std::uint32_t>(c.Sleb());
            w.frameRelative = true;
        } else if (op == 0x93) {
            pieceAt = c.Position();
            break;
        } else if (op <= 0x02 || op == 0x04 || op == 0x05 || op == 0x07 || op == 0x96) {
            // No operand; nothing to take.
        } else {
            // An expression this reader cannot describe (computed values,
            // entry values, stack arithmetic): the variable has no usable place.
            w.locationUsable = false;
            break;
        }
    }
    if (c.Failed()) w.locationUsable = false;
    return pieceAt;
}

void Reader::ReadAttributes(const DwarfEntryReader& r, Work& w) {
    for (const auto& a : r.attributes) {
        const DwarfValue& v = a.value;
        const bool constant = v.kind == DwarfClass::constant || v.kind == DwarfClass::signedConstant;
        const auto number32 = static_cast<std::uint32_t>(v.number);
        switch (a.attribute) {
            case kAtName:
                if (v.kind == DwarfClass::string) w.name = v.text, w.named = true;
                break;
            case kAtLowPc:
                if (v.kind == DwarfClass::address) w.low = number32;
                break;
            case kAtHighPc:
                if (v.kind == DwarfClass::address)
                    w.high = number32;
                else if (constant)
                    w.high = number32, w.highIsOffset = true;
                break;
            case kAtType:
                w.type = TypeOf(v);
                w.typeIsSelf = v.kind == DwarfClass::reference && v.number == r.offset;
                break;
            case kAtAbstractOrigin:
            case kAtSpecification:
                if (v.kind == DwarfClass::reference)
                    w.origin = static_cast<std::uint32_t>(std::min<std::uint64_t>(v.number, kNoValue));
                break;
            case kAtStmtList:
                if (constant || v.kind == DwarfClass::sectionReference) w.stmtList = number32;
                break;
            case kAtCompDir:
                if (v.kind == DwarfClass::string) w.compDir = v.text;
                break;
            case kAtByteSize:
                if (constant) w.byteSize = number32;
                break;
            case kAtUpperBound:
                if (constant) w.bound = number32;
                break;
            case kAtCount:
                if (constant) w.bound = number32 == 0 ? 0 : number32 - 1;
                break;
            case kAtBitSize:
            case kAtConstValue:
                if (constant) w.value1 = v.number;
                if (constant && a.attribute == kAtConstValue) w.hasConstValue = true;
                // A value given as its bytes (a block), little-endian as the
                // target keeps it, when it fits a word.
                if (a.attribute == kAtConstValue && v.kind == DwarfClass::block && !v.block.empty() &&
                    v.block.size() <= 4) {
                    std::uint64_t bytes = 0;
                    for (std::size_t i = v.block.size(); i-- > 0;) bytes = bytes << 8 | v.block[i];
                    w.value1 = bytes;
                    w.hasConstValue = true;
                }
                break;
            case kAtBitOffset:
            case kAtEncoding:
                if (constant) w.value2 = v.number;
                break;
            case kAtExternal:
                if (v.kind == DwarfClass::flag && v.number) w.external = true;
                break;
            case kAtInline:
                if (constant && v.number + 1 > 1) w.abstractInline = true;
                break;
            case kAtLocation:
            case kAtDataMemberLocation:
                if (v.kind == DwarfClass::block) {
                    if (Location(v.block, w) != 0 && a.attribute == kAtLocation) w.pieces = v.block;
                } else if (a.attribute == kAtDataMemberLocation && constant) {
                    w.memberOffset = number32, w.hasLocation = true;
                } else if (a.attribute == kAtLocation && (v.kind == DwarfClass::sectionReference || constant)) {
                    // A location list: its places are stored with the variable.
                    w.locationList = number32;
                    w.hasLocation = true;
                }
                break;
            case kAtFrameBase: {
                // The frame base is taken where the function begins: the stack
                // pointer at entry plus the offset of the list's first entry.
                Work base;
                if (v.kind == DwarfClass::block)
                    Location(v.block, base);
                else if (v.kind == DwarfClass::sectionReference || constant)
                    Location(FirstListEntry(v.number), base);
                w.frameBaseOffset = base.base == kStackPointer + 1u ? static_cast<std::int32_t>(base.address) : 0;
                break;
            }
            default: break;
        }
    }
    if (w.highIsOffset && w.low != kNoValue) w.high += w.low;
    // An entry that completes another (a concrete instance of an inline
    // function, the definition of a declaration) takes its name, its
    // variable's type and its linkage from there; a name not found is "%%S".
    if (w.origin != kNoValue) {
        const auto it = origins_.find(w.origin);
        if (!w.named) w.name = it != origins_.end() ? it->second.name : "%%S", w.named = !w.name.empty();
        if (it != origins_.end()) {
            if (w.type == kNoValue)
                w.type = it->second.type != kNoValue ? it->second.type : SlotType(it->second.typeRef);
            w.external = w.external || it->second.external;
        }
    }
}

Level* Reader::Parent() { return levels_.empty() ? nullptr : &levels_.back(); }

Level* Reader::EnclosingFunction() {
    for (auto it = levels_.rbegin(); it != levels_.rend(); ++it) {
        if (it->function) return &*it;
    }
    return nullptr;
}

bool Reader::FunctionEntry(const DwarfEntryReader& r, const Work& w, Level& level) {
    // A completing entry is of the type the entry it completes has.
    const bool completes = w.origin != kNoValue && r.tag != kTagSubroutineType;
    const TypeNumber type = completes ? SlotType(w.origin) : SlotType(r.offset);
    level.function = true;
    level.ownText = !completes;
    level.functionType = type;
    level.frameBaseOffset = w.frameBaseOffset;
    level.functionText.Byte(kTypeKindFunction).Byte(kTypeFunctionMark).Ref(w.type == kNoValue ? kVoid : w.type);
    level.functionText.Byte(kTypeArgCountMark).Byte(0);
    if (r.tag == kTagSubroutineType) return true;
    if (w.low == kNoValue) {
        if (w.abstractInline && w.named) {
            const SymbolHandle handle = SymMakeName(w.name);
            if (handle == 0) return Error(Fail::full);
            level.functionText.Tag(handle);
        }
        return true;
    }
    if (LdObjectFormat() == kFormatLoadMaps && w.low == 0) {
        level.skip = true;
        return true;
    }
    const std::uint32_t high = w.high == kNoValue || w.high < w.low ? w.low : w.high;
    if (r.tag == kTagInlinedSubroutine) {
        // Inlined code is a block of the function it was inlined into; the
        // public symbol at its address belongs to that function.
        const Level* outer = EnclosingFunction();
        if (!outer || !outer->block) return true;
        level.frameBaseOffset = outer->frameBaseOffset;
        return Block(w.low, high, type, level);
    }
    if (LdObjectFormat() == kFormatCompiler1) {
        if (w.named && SymAddPublic(w.name, w.low, type) != 0) return Error(Fail::full);
    } else if (LdSetPublicType(type, w.low, w.named ? w.name : std::string_view{}) == 0 && w.named) {
        if (LdAddSymbolScopeRecord(kScopeStatic, type, w.low, w.name) != 0) return Error(Fail::full);
    }
    if (!Block(w.low, high, type, level)) return false;
    // A function outside its unit's range widens the unit's file record.
    if (fileRecord_ != 0) {
        ScopeRecord* file = SymScopeRecord(fileRecord_ - 1);
        if (file && !SymInCodeRange(w.low, file->address, file->size)) {
            std::uint32_t start = file->address, size = file->size;
            if (!fileHasRange_) start = size = 0;
            if (SymAddCodeRange(start, size, w.low, high).status != 0) return Error(Fail::full);
            file = SymScopeRecord(fileRecord_ - 1);
            file->address = start, file->size = size;
            fileHasRange_ = true;
        }
    }
    LdWidenCodeRange(w.low, high);
    return true;
}

bool Reader::Unavailable(const Work& w) {
    ScopeRecord record{};
    record.kind = kScopeLocationList;
    record.type = w.type;
    record.address = SymStoreLocationList({});
    record.name = SymMakeName(w.name);
    if (record.address == 0 || record.name == 0) return Error(Fail::full);
    return Record(record);
}

bool Reader::Variable(const Work& w, bool parameter) {
    if (w.type == kNoValue) return true;
    Level* function = EnclosingFunction();
    if (!w.hasLocation) {
        // Parameters of declarations and subroutine types belong to the function's type.
        if (parameter && function && !function->block && function->functionText.Length() < kOpenTextLimit) {
            function->functionText.Ref(w.type);
            if (w.named) {
                const SymbolHandle handle = SymMakeName(w.name);
                if (handle == 0) return Error(Fail::full);
                function->functionText.Tag(handle);
            }
        }
        // A variable given only its value is a constant, at file level too.
        if (w.hasConstValue && w.named && (function == nullptr || function->block)) {
            const ScopeRecord record{.kind = kScopeConstant,
                                     .address = static_cast<std::uint32_t>(w.value1),
                                     .type = w.type,
                                     .size = 0,
                                     .link = 0,
                                     .name = SymMakeName(w.name),
                                     .base = 0};
            if (record.name == 0) return Error(Fail::full);
            return Record(record);
        }
        if (function && function->block && w.named && !w.external) return Unavailable(w);
        return true;
    }
    if (w.named && !w.locationUsable && function && function->block && !w.external) return Unavailable(w);
    if (!w.named || !w.locationUsable) return true;
    if (LdObjectFormat() == kFormatCompiler1 && w.name.size() > 3 && w.name.starts_with("__") && w.name[2] == 'T') {
        return true;
    }
    if (w.external && w.kind == kScopeStatic) {
        if (LdObjectFormat() == kFormatCompiler1) {
            if (SymAddPublic(w.name, w.address, w.type) != 0) return Error(Fail::full);
        } else {
            LdSetPublicType(w.type, w.address, w.name);
        }
        return true;
    }
    // Variables inside a function that has no code of its own (inline
    // abstracts, declarations) have no place.
    if (function && !function->block && w.kind != kScopeStatic) return true;
    ScopeRecord record{};
    record.kind = w.kind;
    record.address = w.address;
    record.type = w.type;
    record.base = w.base;
    if (w.locationList != kNoValue) {
        record.kind = kScopeLocationList;
        record.address = StoreLocationList(w.locationList, function);
        record.base = 0;
        if (record.address == 0) return Error(Fail::full);
    } else if (!w.pieces.empty()) {
        const LocationPlace place = PlaceOf(w.pieces, function);
        if (fail_ != Fail::none) return false;
        if (place.kind == kLocationNone) return function && function->block && !w.external ? Unavailable(w) : true;
        record.kind = place.kind;
        record.address = place.address;
        record.base = place.base;
    } else if (w.frameRelative && function) {
        record.address = static_cast<std::uint32_t>(function->frameBaseOffset + static_cast<std::int32_t>(w.address));
        record.base = 0;
    }
    record.name = SymMakeName(w.name);
    if (record.name == 0) return Error(Fail::full);
    return Record(record);
}

bool Reader::OpenStruct(const DwarfEntryReader& r, const Work& w, Level& level, bool isEnum) {
    if (texts_.size() == kMaxOpenTexts) return Error(Fail::format);
    OpenText t;
    t.isEnum = isEnum;
    t.number = SlotType(r.offset);
    t.name = w.named ? w.name : std::string_view{};
    if (isEnum) {
        const std::uint32_t size = w.byteSize;
        t.head.Byte(kTypeKindEnum).Ref(size == 1 ? 0x80 : size == 2 ? 0x81 : size == 8 ? 0x83 : kInt).Name(t.name);
    } else {
        t.head.Byte(r.tag == kTagClass ? kTypeKindClass : kTypeKindStruct).Size(w.byteSize);
    }
    texts_.push_back(std::move(t));
    level.openText = true;
    return true;
}

bool Reader::Member(const Work& w, bool inheritance) {
    if (texts_.empty() || texts_.back().isEnum) return true;
    OpenText& t = texts_.back();
    if (t.head.Length() + t.body.Length() >= kOpenTextLimit) return true;
    ++t.members;
    if (inheritance) {
        t.body.Byte(kTypeItemQualifier1).Word32(w.type == kNoValue ? kVoid : w.type).Name("").Offset(w.memberOffset);
        return true;
    }
    t.body.Ref(w.type == kNoValue ? kInt : w.type).Name(w.named ? w.name : std::string_view{});
    const bool hasBitSize = w.value1 != kNoValue;
    const bool hasBitOffset = w.value2 != kNoValue;
    const bool bitField = hasBitSize && !(!hasBitOffset && w.value1 >= 32 && w.value1 % 8 == 0);
    if (!bitField) {
        t.body.Offset(w.memberOffset);
        return true;
    }
    // DWARF 2 counts the bit offset from the most significant bit of a
    // container of DW_AT_byte_size bytes; the position here counts from the
    // least significant bit of the container at the member's byte offset.
    const std::uint32_t size = static_cast<std::uint32_t>(w.value1);
    const std::uint32_t offset = hasBitOffset ? static_cast<std::uint32_t>(w.value2) : 0;
    const std::uint32_t container = w.byteSize != kNoValue && w.byteSize != 0 ? w.byteSize * 8 : 32;
    std::uint32_t position = LdObjectFormat() == kFormatCompiler1 ? offset : container - offset - size;
    if (size > 32 || offset + size > container) position = 0;
    if (w.memberOffset != 0)
        t.body.BitFieldAt(w.memberOffset, static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(position));
    else
        t.body.BitField(static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(position));
    return true;
}

bool Reader::Entry(DwarfEntryReader& r) {
    Level level;
    level.tag = r.tag;
    Level* parent = Parent();
    if (parent && parent->skip) {
        level.skip = true;
        if (r.children) levels_.push_back(std::move(level));
        return true;
    }
    Work w;
    ReadAttributes(r, w);
    if (w.named && (r.tag == kTagSubprogram || r.tag == kTagVariable || r.tag == kTagFormalParameter)) {
        origins_[r.offset] = {w.name, w.type, w.external};
    }
    TypeStringBuilder own;
    bool ownAtSlot = true;
    switch (r.tag) {
        case kTagCompileUnit: {
            ScopeRecord file{};
            file.kind = kScopeFile;
            file.name = w.named ? SymMakeName(w.name) : 0;
            if (w.named && file.name == 0) return Error(Fail::full);
            fileHasRange_ = w.low != kNoValue && w.high != kNoValue && w.high > w.low;
            unitBase_ = w.low != kNoValue ? w.low : 0;
            file.address = fileHasRange_ ? w.low : 0;
            file.size = fileHasRange_ ? w.high - w.low : 0;
            if (!Record(file)) return false;
            fileRecord_ = SymScopeCount();
            if (fileHasRange_) LdWidenCodeRange(w.low, w.high);
            if (DirectoryOption() && !w.compDir.empty() && w.stmtList != kNoValue) {
                g_unitDirectories.emplace_back(w.stmtList, w.compDir);
            }
            break;
        }
        case kTagSubprogram:
        case kTagInlinedSubroutine:
        case kTagSubroutineType:
            if (!FunctionEntry(r, w, level)) return false;
            if (!r.children) {
                if (level.ownText && !Define(level.functionType, level.functionText)) return false;
                level.function = false;
            }
            ownAtSlot = false;
            break;
        case kTagLexicalBlock:
            if (w.low != kNoValue && fileRecord_ != 0 && EnclosingFunction() && EnclosingFunction()->block) {
                if (!Block(w.low, w.high == kNoValue || w.high < w.low ? w.low : w.high, 0, level)) return false;
            }
            break;
        case kTagFormalParameter:
            if (parent && parent->function) ++parent->arguments;
            if (!Variable(w, true)) return false;
            break;
        case kTagVariable:
            if (!Variable(w, false)) return false;
            break;
        case kTagStructure:
        case kTagUnion:
        case kTagClass:
            if (r.children && w.byteSize != kNoValue) {
                if (!OpenStruct(r, w, level, false)) return false;
                ownAtSlot = false;
            } else {
                own.Ref(0x86);
            }
            break;
        case kTagMember:
        case kTagInheritance:
            if (!Member(w, r.tag == kTagInheritance)) return false;
            break;
        case kTagEnumeration:
            if (r.children) {
                if (!OpenStruct(r, w, level, true)) return false;
                ownAtSlot = false;
            } else {
                own.Ref(kInt);
            }
            break;
        case kTagEnumerator:
            if (!texts_.empty() && texts_.back().isEnum && texts_.back().body.Length() < kOpenTextLimit) {
                std::vector<std::uint8_t> value;
                LdPutTypeLength(value, static_cast<std::uint32_t>(w.value1));
                texts_.back().body.Name(w.name);
                for (std::uint8_t b : value) texts_.back().body.Byte(b);
                ++texts_.back().members;
            }
            break;
        case kTagArray:
            level.array = true;
            level.arrayType = SlotType(r.offset);
            level.element = w.type == kNoValue ? kInt : w.type;
            if (!r.children) own.Byte(kTypeKindArray).SizeBits(0).Ref(level.element);
            ownAtSlot = !r.children;
            break;
        case kTagSubrange:
            if (parent && parent->array && parent->dimensions.size() < kMaxDimensions) {
                parent->dimensions.push_back(w.bound == kNoValue ? 0 : w.bound + 1);
            }
            break;
        case kTagPointer:
        case kTagReference:
            own.Byte(kTypeKindPointer).Byte(r.tag == kTagPointer ? kPointerForm4 : kPointerFormReference);
            own.Ref(w.type == kNoValue ? kVoid : w.type);
            break;
        case kTagTypedef:
        case kTagConst:
        case kTagVolatile:
            // A type that names itself has no meaning: the information is broken.
            if (w.typeIsSelf) return Error(Fail::format);
            own.Ref(w.type == kNoValue ? kVoid : w.type);
            break;
        case kTagBaseType: own.Ref(BuiltinFor(w.value2, w.byteSize)); break;
        default:
            // Tags this reader does not know are passed over with their children.
            if (r.tag != 0x0A && r.tag != 0x18) level.skip = r.children;
            break;
    }
    if (ownAtSlot && own.Length() != 0 && !Define(SlotType(r.offset), own)) return false;
    if (r.children) {
        levels_.push_back(std::move(level));
    } else if (level.block) {
        // A function without children (no parameters, no locals) closes its
        // block at once: the block chain and the nesting count on the end.
        ScopeRecord end{};
        end.kind = kScopeEnd;
        if (!Record(end)) return false;
    }
    return true;
}

bool Reader::EndOfChildren() {
    if (levels_.empty()) return true;
    Level level = std::move(levels_.back());
    levels_.pop_back();
    if (level.skip) return true;
    if (level.openText) {
        if (texts_.empty()) return Error(Fail::format);
        OpenText t = std::move(texts_.back());
        texts_.pop_back();
        TypeStringBuilder text = std::move(t.head);
        if (!t.isEnum) text.Byte(kTypeItemSize16).Word16(static_cast<std::uint16_t>(t.members)).Name(t.name);
        for (std::uint8_t b : t.body.Bytes()) text.Byte(b);
        if (!Define(t.number, text)) return false;
    }
    if (level.array) {
        TypeNumber inner = level.element;
        for (std::size_t i = level.dimensions.size(); i-- > 0;) {
            TypeStringBuilder a;
            a.Byte(kTypeKindArray).SizeBits(level.dimensions[i]).Ref(inner);
            const TypeNumber n = i == 0 ? level.arrayType : NewType();
            if (!Define(n, a)) return false;
            inner = n;
        }
        if (level.dimensions.empty()) {
            TypeStringBuilder a;
            a.Byte(kTypeKindArray).SizeBits(0).Ref(inner);
            if (!Define(level.arrayType, a)) return false;
        }
    }
    if (level.function && level.ownText) {
        std::vector<std::uint8_t> bytes(level.functionText.Bytes().begin(), level.functionText.Bytes().end());
        bytes[8] = static_cast<std::uint8_t>(std::min<std::uint32_t>(level.arguments, 255));
        TypeStringBuilder text;
        for (std::uint8_t b : bytes) text.Byte(b);
        if (!Define(level.functionType, text)) return false;
    }
    if (level.block) {
        ScopeRecord end{};
        end.kind = kScopeEnd;
        if (!Record(end)) return false;
    }
    return true;
}

// The entry stands for a type of the common type table: references to it
// reach that type. The table's numbers lie below the program's first type.
bool Reader::CommonType(const DwarfEntryReader& r) {
    if (r.commonType >= g_ldFirstProgramType) return Error(Fail::format);
    TypeStringBuilder text;
    text.Ref(r.commonType);
    return Define(SlotType(r.offset), text);
}

// An inlined copy's parameters and variables come before the abstract
// function they complete when the compiler emits that later in the unit: a
// first walk over the unit (as bounded as the second) notes every name an
// entry may take from another. A walk that fails stops here; the second
// reports it.
void Reader::GatherOrigins(const DwarfUnitHeader& unit, const DwarfAbbrevTable& abbrevs) {
    DwarfEntryReader r(s_, unit, abbrevs);
    for (;;) {
        const DwarfStep step = r.Next();
        if (step == DwarfStep::endOfUnit || step == DwarfStep::error) return;
        if (step != DwarfStep::entry ||
            (r.tag != kTagSubprogram && r.tag != kTagVariable && r.tag != kTagFormalParameter))
            continue;
        const DwarfAttribute* name = r.Find(kAtName);
        if (name == nullptr || name->value.kind != DwarfClass::string || name->value.text.empty()) continue;
        Origin origin{name->value.text, kNoValue, false};
        if (const DwarfAttribute* type = r.Find(kAtType); type && type->value.kind == DwarfClass::reference)
            origin.typeRef = static_cast<std::uint32_t>(std::min<std::uint64_t>(type->value.number, kNoValue));
        if (const DwarfAttribute* external = r.Find(kAtExternal))
            origin.external = external->value.kind == DwarfClass::flag && external->value.number != 0;
        origins_.emplace(r.offset, origin);
    }
}

bool Reader::Unit(const DwarfUnitHeader& unit) {
    unit_ = &unit;
    DwarfAbbrevTable abbrevs;
    if (!abbrevs.Read(s_.abbrev, unit.abbrevOffset, LdObjectFormat() != kFormatCompiler1)) return Error(Fail::format);
    map_.assign(unit.end - unit.offset, 0);
    levels_.clear();
    texts_.clear();
    origins_.clear();
    fileRecord_ = 0;
    GatherOrigins(unit, abbrevs);
    DwarfEntryReader r(s_, unit, abbrevs);
    for (;;) {
        switch (r.Next()) {
            case DwarfStep::endOfUnit: return fail_ == Fail::none;
            case DwarfStep::error: return Error(Fail::format);
            case DwarfStep::endOfChildren:
                if (!EndOfChildren()) return false;
                break;
            case DwarfStep::entry:
                if (!Entry(r)) return false;
                break;
            case DwarfStep::commonType:
                if (!CommonType(r)) return false;
                break;
        }
    }
}

std::int16_t Reader::Run() {
    next_ = std::max<TypeNumber>(SymTypeCounter() + kTypeTableBase, g_ldFirstProgramType);
    std::uint32_t offset = 0;
    while (offset < s_.info.size()) {
        DwarfUnitHeader unit;
        const DwarfUnitCheck check = DwarfReadUnitHeader(s_.info, offset, unit);
        if (check == DwarfUnitCheck::bad) return kLdBadFormat;
        if (check == DwarfUnitCheck::unsupported) {
            char line[80];
            std::snprintf(line, sizeof line, "\n DWARF version %u unit skipped", unit.version);
            ConPuts(line);
        } else if (!Unit(unit)) {
            return fail_ == Fail::full ? kLdDebugAreaFull : kLdBadFormat;
        }
        offset = unit.end;
    }
    return kLdOk;
}

}  // namespace

std::int16_t LdDwarf2Read(const DwarfSections& sections) {
    g_unitDirectories.clear();
    if (sections.info.empty()) return kLdOk;
    Reader reader(sections);
    return reader.Run();
}

namespace {

// The directory option's module name: an absolute file name is split into
// directory and name; a relative one lies in its include directory or the unit's.
void SplitDirectory(const DwarfLineProgram& program, std::uint32_t file, std::string_view& name,
                    std::string_view& directory) {
    const bool absolute = name.starts_with('/') || name.starts_with('\\') || (name.size() > 1 && name[1] == ':');
    if (absolute) {
        const std::size_t cut = SrcLastSeparator(name, "/\\");
        directory = name.substr(0, cut == 0 ? 1 : cut);
        name.remove_prefix(cut + 1);
        return;
    }
    const std::uint32_t index = file >= 1 && file <= program.files.size() ? program.files[file - 1].directory : 0;
    if (index >= 1 && index <= program.directories.size()) {
        directory = program.directories[index - 1];
        return;
    }
    for (const auto& [offset, dir] : g_unitDirectories) {
        if (offset == program.offset) directory = dir;
    }
}

}  // namespace

std::int16_t LdDwarf2Lines(const DwarfSections& sections) {
    // Unit directories come with the entries: a file without them takes none
    // of an earlier load's, whose entries were read but whose lines were not.
    if (sections.info.empty()) g_unitDirectories.clear();
    std::uint32_t offset = 0;
    std::int16_t result = kLdOk;
    const bool loadMaps = LdObjectFormat() == kFormatLoadMaps;
    while (offset < sections.line.size()) {
        DwarfLineProgram program;
        std::uint32_t previousFile = 0;
        bool open = false, full = false, skipping = false, sequenceStart = true;
        // The last row's address, and whether a statement row was at it.
        std::uint32_t lastAddress = 0;
        bool statementAtAddress = false;
        const auto status = DwarfRunLineProgram(
            sections.line, offset, program,
            [&](const DwarfLineRow& row) {
                if (full) return;
                if (sequenceStart) skipping = loadMaps && row.address == 0, sequenceStart = false;
                if (skipping) return;
                if (row.address != lastAddress) lastAddress = row.address, statementAtAddress = false;
                statementAtAddress = statementAtAddress || row.statement;
                if (!open || row.file != previousFile) {
                    // A row of another file that is no statement, where a
                    // statement row already is, adds nothing.
                    if (open && !row.statement && statementAtAddress) return;
                    if (open) {
                        // The new file's row takes the address from the old file's rows there.
                        SymEndLinesAt(row.address);
                        SymEndModule();
                    }
                    std::string_view name = program.FileName(row.file);
                    std::string_view directory;
                    if (DirectoryOption()) SplitDirectory(program, row.file, name, directory);
                    if (SymBeginModule(name.empty() ? std::string_view("?") : name, directory) != 0) {
                        full = true;
                        open = false;
                        return;
                    }
                    open = true;
                    previousFile = row.file;
                }
                g_stepUnit = 2;
                if (row.line != 0 && SymAddLineRow(row.line, row.address, row.statement) != 0 &&
                    row.line <= kSymMaxLineNumber)
                    full = true;
            },
            [&](std::uint32_t end) {
                // No row starts a line where its sequence ends.
                if (open && !skipping) SymEndLinesAt(end);
                sequenceStart = true;
            });
        if (open) SymEndModule();
        if (full || status == DwarfLineResult::badLength) {
            result = full ? kLdDebugAreaFull : kLdBadFormat;
            break;
        }
        if (status == DwarfLineResult::bad) result = kLdBadFormat;
        offset = program.end;
    }
    g_unitDirectories.clear();
    return result;
}
