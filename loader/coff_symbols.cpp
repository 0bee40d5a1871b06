/*
 * Turns a COFF symbol table into publics, scope records, line rows and type texts in a single
 * pass. Run decodes each symbol with its first auxiliary entry and hands it to Step, which picks a
 * handler by storage class. The handlers depend on symbol order: a file symbol resets the per-file
 * state, a function symbol leaves its address, type and line offset for the begin-function entry
 * after it, and members go to the innermost open tag. Failures are kept in result_, which stops
 * the pass.
 */
#include "loader/coff_symbols.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "execution/runctl.h"
#include "loader/load_state.h"
#include "loader/type_writers.h"
#include "symbols/public_symbols.h"
#include "symbols/scope_records.h"
#include "symbols/source_modules.h"
#include "symbols/type_ops.h"
#include "symbols/type_string.h"
#include "symbols/type_table.h"

namespace {

// Storage classes (n_sclass).
enum : std::uint8_t {
    kClassAutomatic = 1,
    kClassExternal = 2,
    kClassStatic = 3,
    kClassRegister = 4,
    kClassStructMember = 8,
    kClassArgument = 9,
    kClassStructTag = 10,
    kClassUnionMember = 11,
    kClassUnionTag = 12,
    kClassTypedef = 13,
    kClassEnumTag = 15,
    kClassEnumMember = 16,
    kClassRegisterArgument = 17,
    kClassBitField = 18,
    kClassBlock = 100,
    kClassFunction = 101,
    kClassEndOfStruct = 102,
    kClassFile = 103,
};
// Derivation fields of n_type.
enum : unsigned { kDerivedPointer = 1, kDerivedFunction = 2, kDerivedArray = 3 };
// Six two-bit fields fill bits 4 to 15 of n_type, above the four bits of the base type.
inline constexpr int kDerivationFields = 6;
inline constexpr int kMaxArrayDimensions = 4;

// Built-in type numbers and sizes by n_type & 0xF (8 to 10 go by their tag).
// void is void, as the other readers have it, so that a function returning
// nothing or a pointer to void does not show as int.
constexpr TypeNumber kBaseTypes[16] = {0, 0x8F, 0x80, 0x81, 0x82, 0x82, 0x88, 0x89, 0, 0, 0, 0, 0x84, 0x85, 0x86, 0x86};
constexpr std::uint8_t kBaseSizes[16] = {0, 0, 1, 2, 4, 4, 4, 8, 0, 0, 0, 0, 1, 2, 4, 4};
inline constexpr TypeNumber kInt = 0x82;

// Deeper blocks are still counted in depth_ but get no scope record.
inline constexpr std::size_t kMaxOpenBlocks = 10;
inline constexpr std::size_t kMaxOpenTypes = 32;
inline constexpr std::size_t kMaxTypeText = 0xFFF0;
// Index, in a function's type text, of the byte that EndBlock replaces with the number of
// arguments.
inline constexpr std::size_t kArgumentCountByte = 8;

// Flags of the current file.
enum : std::uint8_t { kFileSeen = 1, kFunctionLines = 2, kModuleBegun = 4 };

// Field 0 is the outermost derivation. For 0x24 it is 0x24 >> 4 & 3 = 2, a function, and the base
// 4 makes it one returning int.
unsigned Derivation(std::uint16_t type, int field) { return type >> (4 + 2 * field) & 3u; }

struct Symbol {
    std::uint32_t index = 0;
    const std::uint8_t* bytes = nullptr;
    const std::uint8_t* aux = nullptr;  // the first auxiliary entry, null without one
    std::uint8_t auxCount = 0;
    std::uint32_t value = 0;
    std::uint16_t type = 0;
    std::uint8_t storage = 0;
};

// A struct, union or enum being built: a struct's member types, then its
// members' names and places, follow the head once the end of the structure
// is reached.
struct OpenType {
    TypeNumber number = 0;
    bool isEnum = false;
    std::uint32_t size = 0;
    std::string_view tag;  // in the symbol or string table of CoffFile::bytes, valid while they are
    TypeStringBuilder types;
    TypeStringBuilder entries;
    std::uint32_t members = 0;
    // While bit fields are being placed this is the offset of their current 32-bit word; after an
    // ordinary member it is that member's end.
    std::uint32_t wordOffset = 0;
    std::uint32_t bitPosition = 0;
};

struct OpenBlock {
    std::uint32_t record = 0;  // 1-based
    // Function-level work at the end of a block is done only if a function entry also opened it.
    bool function = false;
};

class Reader {
public:
    explicit Reader(const CoffFile& file) : f_(file), map_(file.symbolCount, 0) {}
    std::int16_t Run();

private:
    bool Step(const Symbol& s);
    bool Name(const Symbol& s, bool keep, std::string_view& name);
    bool TypeOf(const Symbol& s, TypeNumber& type);
    std::uint32_t TypeSize(const Symbol& s) const;
    TypeNumber TagType(std::uint32_t index);
    bool Define(TypeNumber n, std::span<const std::uint8_t> text);
    bool Record(const ScopeRecord& r);
    bool Variable(std::int16_t kind, TypeNumber type, std::uint32_t value, std::string_view name);
    bool FlushFile();
    bool Lines(std::uint32_t firstLine);
    bool AddLine(std::int64_t line, std::uint32_t address);
    bool Global(const Symbol& s);
    bool BeginBlock(const Symbol& s, bool function);
    bool EndBlock(const Symbol& s, bool function);
    bool OpenTag(const Symbol& s, bool isEnum);
    bool Member(const Symbol& s);
    bool EndOfStruct();
    bool Typedef(const Symbol& s);
    bool File(const Symbol& s);
    // Keeps the first failure and returns false, so that a handler can record an error and leave
    // in one statement.
    bool Error(std::int16_t r) {
        if (result_ == kLdOk) result_ = r;
        return false;
    }

    const CoffFile& f_;
    std::vector<TypeNumber> map_;  // symbol index → type number of its tag or typedef
    // The next unused type number; tags, typedefs and derived types all draw from it.
    TypeNumber next_ = kTypeTableBase;
    std::int16_t result_ = kLdOk;
    std::uint8_t flags_ = 0;
    // Symbols with an index below this are decoded but not passed to Step.
    std::uint32_t skip_ = 0;
    // The file record waits until something follows it: a file without
    // functions or statics leaves none.
    bool filePending_ = false;
    std::string fileName_;
    std::uint32_t fileRecord_ = 0;  // 1-based, 0 when none
    bool fileHasAddress_ = false;
    // The function whose line table is read at its begin-function entry.
    std::uint32_t lineOffset_ = 0;
    std::uint32_t functionAddress_ = 0;
    TypeNumber functionType_ = 0;
    std::uint32_t arguments_ = 0;
    std::vector<OpenBlock> blocks_;
    // Counts all open blocks, so it exceeds blocks_.size() once the nesting passes kMaxOpenBlocks.
    std::uint32_t depth_ = 0;
    std::vector<OpenType> types_;
};

// Names starting with a dot become empty, and without keep one leading underscore is dropped:
// "_main" gives "main", "__start" gives "_start".
bool Reader::Name(const Symbol& s, bool keep, std::string_view& name) {
    if (!CoffNameField(f_, s.bytes, 8, name)) return Error(kLdBadFormat);
    if (name.starts_with('.')) name = {};
    if (!keep && name.starts_with('_')) name.remove_prefix(1);
    return true;
}

// Gives a tag its number at the first mention, so a pointer to a struct can be described before
// the struct itself is reached; OpenTag later finds the same number here. An index outside the
// symbol table yields 0, no type.
TypeNumber Reader::TagType(std::uint32_t index) {
    if (index >= map_.size()) return 0;
    if (map_[index] == 0) map_[index] = next_++;
    return map_[index];
}

bool Reader::Define(TypeNumber n, std::span<const std::uint8_t> text) {
    if (text.size() > kMaxTypeText || SymDefineType(n, text) != 0) return Error(kLdDebugAreaFull);
    return true;
}

// Builds the type from the base outwards, one new type number for each derivation, each text
// referring to the number before it. For 0x64, field 1 is a pointer and field 0 a function:
// pointer to int is defined first, then the function returning it. A type of 0 with a true result
// means that the symbol has no usable type, which is not an error.
bool Reader::TypeOf(const Symbol& s, TypeNumber& type) {
    const unsigned base = s.type & 0xFu;
    type = base >= 8 && base <= 10 ? (s.aux ? TagType(CoffU32(s.aux)) : kInt) : kBaseTypes[base];
    if ((s.type & 0xFFF0u) == 0 || type == 0) return true;
    for (int field = kDerivationFields - 1; field >= 0; --field) {
        const unsigned d = Derivation(s.type, field);
        if (d == 0) continue;
        TypeStringBuilder text;
        if (d == kDerivedPointer) {
            text.Byte(kTypeKindPointer).Byte(kPointerForm4).Ref(type);
        } else if (d == kDerivedFunction) {
            text.Byte(kTypeKindFunction).Byte(kTypeFunctionMark).Ref(type).Byte(kTypeArgCountMark).Byte(0);
        } else {
            // The dimensions run from the outermost array field (bits 4-5) inwards.
            int k = 0;
            // Counts the array fields outside this one. For int a[2][3], field 1 has k = 1 and
            // takes dimension 3 for 12 bytes, then field 0 has k = 0 and takes dimension 2 for 24
            // bytes.
            for (int g = field - 1; g >= 0; --g) k += Derivation(s.type, g) == kDerivedArray;
            k = std::min(k, kMaxArrayDimensions - 1);
            const std::uint32_t dimension = s.aux ? CoffU16(s.aux + 8 + 2 * k) : 0;
            const std::uint64_t total = std::uint64_t{ValSizeOfType(type)} * dimension;
            // An array without an auxiliary entry, with a zero dimension or with a size beyond 32
            // bits is given up as having no type, and the load goes on.
            if (total == 0 || total > 0xFFFFFFFFu) {
                type = 0;
                return true;
            }
            text.Byte(kTypeKindArray).Size(static_cast<std::uint32_t>(total)).Ref(type);
        }
        type = next_++;
        if (!Define(type, text.Bytes())) return false;
    }
    return true;
}

// The outermost derivation decides the size, so the scan starts at field 0: a pointer to a large
// struct is 4 bytes whatever its auxiliary entry says. Arrays, and bases 8 to 10 without a
// derivation, take the size from that entry, or 0 without one.
std::uint32_t Reader::TypeSize(const Symbol& s) const {
    const unsigned base = s.type & 0xFu;
    const std::uint32_t auxSize = s.aux ? CoffU16(s.aux + 6) : 0;
    for (int field = 0; field < kDerivationFields; ++field) {
        switch (Derivation(s.type, field)) {
            case kDerivedPointer: return 4;
            case kDerivedFunction: return 0;
            case kDerivedArray: return auxSize;
            default: break;
        }
    }
    return base >= 8 && base <= 10 ? auxSize : kBaseSizes[base];
}

bool Reader::FlushFile() {
    if (!filePending_) return true;
    filePending_ = false;
    ScopeRecord file{};
    file.kind = kScopeFile;
    if (!fileName_.empty() && (file.name = SymMakeName(fileName_)) == 0) return Error(kLdDebugAreaFull);
    if (SymAddScopeRecord(file) != 0) return Error(kLdDebugAreaFull);
    // The count just after adding is the new record's 1-based number.
    fileRecord_ = SymScopeCount();
    fileHasAddress_ = false;
    return true;
}

// Writes the pending file record first, so that a file's record comes before everything that
// belongs to it.
bool Reader::Record(const ScopeRecord& r) {
    if (!FlushFile()) return false;
    if (SymAddScopeRecord(r) != 0) return Error(kLdDebugAreaFull);
    return true;
}

bool Reader::Variable(std::int16_t kind, TypeNumber type, std::uint32_t value, std::string_view name) {
    if (!FlushFile()) return false;
    if (LdAddSymbolScopeRecord(kind, type, value, name) != 0) return Error(kLdDebugAreaFull);
    return true;
}

bool Reader::AddLine(std::int64_t line, std::uint32_t address) {
    if (line <= 0) return true;
    const int r = SymAddLine(static_cast<std::uint32_t>(std::min<std::int64_t>(line, 0xFFFFFFFF)), address);
    if (r == 1) return Error(kLdDebugAreaFull);
    return true;
}

// The function's rows: its first line at its address, then first line + n
// for each entry up to the entry of line 0 that starts the next function.
bool Reader::Lines(std::uint32_t firstLine) {
    const auto table = std::find_if(f_.lineTables.begin(), f_.lineTables.end(), [&](const CoffLineTable& t) {
        return lineOffset_ >= t.first && lineOffset_ < t.end;
    });
    // A line offset that falls in none of the tables leaves the function without rows; the load
    // continues.
    if (table == f_.lineTables.end()) return true;
    if (!(flags_ & kModuleBegun)) {
        // The module is begun at the first function with lines, so a file without any begins none.
        if (SymBeginModule(fileName_, "") != 0) return Error(kLdDebugAreaFull);
        flags_ |= kModuleBegun;
    }
    g_stepUnit = 2;
    const std::int64_t first = std::int64_t{firstLine} - 1;
    if (!AddLine(first + 1, functionAddress_)) return false;
    const std::uint8_t* bytes = f_.bytes.data();
    for (std::uint64_t at = std::uint64_t{lineOffset_} + kCoffLineBytes; at + kCoffLineBytes <= table->end;
         at += kCoffLineBytes) {
        const std::uint32_t address = CoffU32(bytes + at);
        const std::uint16_t line = CoffU16(bytes + at + 4);
        if (line == 0) break;
        // Of neighbouring entries with the same address only the last gives a row, and the
        // function's address already has its row from above.
        const bool nextSame = at + 2 * kCoffLineBytes <= table->end && CoffU32(bytes + at + kCoffLineBytes) == address;
        if (nextSame || address == functionAddress_) continue;
        if (!AddLine(first + line, address)) return false;
    }
    return true;
}

bool Reader::Global(const Symbol& s) {
    if (s.storage == kClassStatic && (s.type & 0xFu) == 0) return true;
    TypeNumber type = 0;
    if (!TypeOf(s, type)) return false;
    if (Derivation(s.type, 0) == kDerivedFunction) {
        // Each function says for itself whether it has lines: the blocks of
        // one without are skipped, not read with its predecessor's lines.
        flags_ &= static_cast<std::uint8_t>(~kFunctionLines);
        // The function has lines when its x_fsize, bytes 4 to 7 of the auxiliary entry, is not
        // zero; x_lnnoptr in bytes 8 to 11 is then the file offset of its first line entry.
        if (s.aux && CoffU32(s.aux + 4) != 0) {
            lineOffset_ = CoffU32(s.aux + 8);
            functionAddress_ = s.value;
            flags_ |= kFunctionLines;
            if (type != 0) arguments_ = 0, functionType_ = type;
        }
    }
    std::string_view name;
    if (s.storage == kClassExternal) {
        // Publics keep their leading underscore, while statics below lose it and go into the scope
        // records instead.
        if (!Name(s, true, name)) return false;
        if (!name.empty() && SymAddPublic(name, s.value, type) != 0) return Error(kLdDebugAreaFull);
        return true;
    }
    if (!Name(s, false, name)) return false;
    return Variable(kScopeStatic, type, s.value, name);
}

bool Reader::BeginBlock(const Symbol& s, bool function) {
    if ((flags_ & (kFileSeen | kFunctionLines)) != (kFileSeen | kFunctionLines)) {
        // Jumps to the symbol index held in bytes 12 to 15 of the auxiliary entry, passing over
        // what the block contains. The maximum keeps an inner block from moving the target back.
        if (s.aux) skip_ = std::max(skip_, CoffU32(s.aux + 12));
        return true;
    }
    if (depth_ < kMaxOpenBlocks) {
        ScopeRecord block{};
        block.kind = kScopeBlock;
        // A function's block also covers the code before its begin entry: with the function at
        // 0x1000 and the entry at 0x1008, it starts at 0x1000.
        block.address = function ? std::min(s.value, functionAddress_) : s.value;
        block.type = function ? functionType_ : 0;
        block.name = 1;
        if (!Record(block)) return false;
        // The count must be read after Record, which may have added the file's record ahead of the
        // block's.
        blocks_.push_back({SymScopeCount(), function});
        if (function && fileRecord_ != 0) {
            ScopeRecord* file = SymScopeRecord(fileRecord_ - 1);
            // The first function sets the file's start and lower ones move it down. A file at
            // 0x2000 with size 0x100 that meets a function at 0x1800 gets size 0x900 and still
            // ends at 0x2100.
            if (!fileHasAddress_ || block.address < file->address) {
                // The file's range keeps its end where it grows downwards.
                if (fileHasAddress_) file->size += file->address - block.address;
                file->address = block.address;
                fileHasAddress_ = true;
            }
        }
    }
    ++depth_;
    if (function && !Lines(s.aux ? CoffU16(s.aux + 4) : 0)) return false;
    return true;
}

bool Reader::EndBlock(const Symbol& s, bool function) {
    // An end without its begin closes nothing.
    if (depth_ == 0) return true;
    --depth_;
    // A block beyond the limit has no record to close: with 10 records, going from depth 11 to 10
    // stops here, and going from 10 to 9 pops the last one.
    if (depth_ >= blocks_.size()) return true;
    const OpenBlock open = blocks_.back();
    blocks_.pop_back();
    ScopeRecord* block = SymScopeRecord(open.record - 1);
    if (!block) return true;
    const std::uint32_t start = block->address;
    // The end symbol's address is taken as the block's last byte, so a block from 0x1000 to 0x101F
    // has size 0x20. An end at or below the start gives size 0.
    const std::uint32_t end = s.value + 1;
    block->size = end > start ? end - start : 0;
    if (function && open.function) {
        if (ScopeRecord* file = fileRecord_ ? SymScopeRecord(fileRecord_ - 1) : nullptr; file && end > file->address) {
            // Records are packed: their fields are copied, never bound to references.
            const std::uint32_t size = file->size, reach = end - file->address;
            file->size = std::max(size, reach);
        }
        LdWidenCodeRange(start, std::max(end, start));
        // TypeOf wrote the function's type with 0 arguments, because its argument symbols come
        // later. The count, capped at 255, is now put into a copy of the text and defined under
        // the same number, so symbols that already refer to the type need no change.
        const TypeString text = SymTypeString(functionType_);
        if (arguments_ != 0 && text.Kind() == kTypeKindFunction && text.length > kArgumentCountByte) {
            std::vector<std::uint8_t> copy(text.bytes, text.bytes + text.length);
            copy[kArgumentCountByte] = static_cast<std::uint8_t>(std::min<std::uint32_t>(arguments_, 0xFF));
            if (!Define(functionType_, copy)) return false;
        }
    }
    ScopeRecord close{};
    close.kind = kScopeEnd;
    return Record(close);
}

bool Reader::OpenTag(const Symbol& s, bool isEnum) {
    if (types_.size() == kMaxOpenTypes) return Error(kLdBadFormat);
    OpenType t;
    t.isEnum = isEnum;
    t.size = s.aux ? CoffU16(s.aux + 6) : 0;
    if (!Name(s, false, t.tag)) return false;
    // May return a number that earlier symbols already refer to; EndOfStruct supplies its text.
    t.number = TagType(s.index);
    types_.push_back(std::move(t));
    return true;
}

bool Reader::Member(const Symbol& s) {
    if (types_.empty()) return true;
    OpenType& t = types_.back();
    std::string_view name;
    if (!Name(s, false, name)) return false;
    if (t.isEnum) {
        // An enum member carries its value where a struct member has its offset.
        t.entries.Name(name).Offset(s.value);
        return true;
    }
    TypeNumber type = 0;
    if (!TypeOf(s, type)) return false;
    // A member without a usable type is entered as int, because each counted member needs one type
    // and one entry.
    t.types.Ref(type != 0 ? type : kInt);
    ++t.members;
    t.entries.Name(name);
    if (s.storage != kClassBitField) {
        t.entries.Offset(s.value);
        t.wordOffset = s.value + TypeSize(s);
        t.bitPosition = 0;
        return true;
    }
    const std::uint8_t width = s.aux ? s.aux[6] : 0;
    // Bit fields are placed by running position, not by the symbol's value. The word offset is
    // rounded up to a multiple of 4, so 5 becomes 8.
    t.wordOffset = (t.wordOffset + 3) & ~3u;
    // A field never straddles two words: width 5 at bit 30 would reach 35, so it goes to bit 0 of
    // the next word.
    if (t.bitPosition + width > 32) t.wordOffset += 4, t.bitPosition = 0;
    if (t.wordOffset != 0)
        t.entries.BitFieldAt(t.wordOffset, width, static_cast<std::uint8_t>(t.bitPosition));
    else
        t.entries.BitField(width, static_cast<std::uint8_t>(t.bitPosition));
    t.bitPosition += width;
    return true;
}

bool Reader::EndOfStruct() {
    // Unlike a block end without its begin, which is ignored, an end of structure without an open
    // tag makes the table broken.
    if (types_.empty()) return Error(kLdBadFormat);
    OpenType t = std::move(types_.back());
    types_.pop_back();
    TypeStringBuilder head;
    if (t.isEnum) {
        head.Byte(kTypeKindEnum).Name(t.tag);
    } else {
        // The member count is written as 16 bits, so a larger one is refused rather than cut.
        if (t.members > 0xFFFF) return Error(kLdBadFormat);
        head.Byte(kTypeKindStruct)
            .Size(t.size)
            .Byte(kTypeItemSize16)
            .Word16(static_cast<std::uint16_t>(t.members))
            .Name(t.tag);
    }
    std::vector<std::uint8_t> text(head.Bytes().begin(), head.Bytes().end());
    // All member types come before all names and places, which is why the two were collected in
    // separate builders.
    text.insert(text.end(), t.types.Bytes().begin(), t.types.Bytes().end());
    text.insert(text.end(), t.entries.Bytes().begin(), t.entries.Bytes().end());
    return Define(t.number, text);
}

bool Reader::Typedef(const Symbol& s) {
    // The aliased type as any symbol's: its tag, base type and derivations.
    TypeNumber aliased = 0;
    if (!TypeOf(s, aliased)) return false;
    const TypeNumber number = next_++;
    TypeStringBuilder text;
    text.Ref(aliased);
    if (!Define(number, text.Bytes())) return false;
    // Later symbols that name this typedef by its symbol index get the number through TagType.
    map_[s.index] = number;
    return true;
}

bool Reader::File(const Symbol& s) {
    std::string_view name;
    if (s.aux && !CoffNameField(f_, s.aux, kCoffSymbolBytes - 4, name)) return Error(kLdBadFormat);
    // Must come before the flags are reset, since kModuleBegun is the only sign that a module is
    // still open.
    if (flags_ & kModuleBegun) SymEndModule();
    flags_ = kFileSeen;
    filePending_ = true;
    fileName_.assign(name);
    // Until the new file's record is written, no function may widen the range of the file before
    // it.
    fileRecord_ = 0;
    return true;
}

bool Reader::Step(const Symbol& s) {
    switch (s.storage) {
        case kClassExternal:
        case kClassStatic: return Global(s);
        case kClassAutomatic:
        case kClassArgument:
        case kClassRegister:
        case kClassRegisterArgument: {
            if (depth_ == 0) return true;
            // Counted before the type is looked at, so an argument without a usable type still
            // adds to the function's count.
            if (s.storage == kClassArgument || s.storage == kClassRegisterArgument) ++arguments_;
            TypeNumber type = 0;
            std::string_view name;
            if (!TypeOf(s, type) || !Name(s, false, name)) return false;
            if (type == 0) return true;
            const bool reg = s.storage == kClassRegister || s.storage == kClassRegisterArgument;
            return Variable(reg ? kScopeRegister : kScopeFrame, type, s.value, name);
        }
        case kClassFile: return File(s);
        case kClassBlock:
        case kClassFunction: {
            std::string_view raw;
            // Read raw because Name would empty these dotted names; the second character tells a
            // begin (.bf, .bb) from an end (.ef, .eb).
            if (!CoffNameField(f_, s.bytes, 8, raw)) return Error(kLdBadFormat);
            const bool function = s.storage == kClassFunction;
            return raw.size() >= 2 && raw[1] == 'b' ? BeginBlock(s, function) : EndBlock(s, function);
        }
        case kClassStructTag:
        case kClassUnionTag: return s.type == 8 || s.type == 9 ? OpenTag(s, false) : true;
        case kClassEnumTag: return OpenTag(s, true);
        case kClassStructMember:
        case kClassUnionMember:
        case kClassEnumMember:
        case kClassBitField: return Member(s);
        case kClassEndOfStruct: return EndOfStruct();
        case kClassTypedef: return Typedef(s);
        default: return true;
    }
}

std::int16_t Reader::Run() {
    // Starts above both the types already in the table and the numbers kept for the common types,
    // so that neither is redefined.
    next_ = std::max<TypeNumber>(SymTypeCounter() + kTypeTableBase, g_ldFirstProgramType);
    for (std::uint32_t i = 0; i < f_.symbolCount && result_ == kLdOk;) {
        Symbol s;
        s.index = i;
        s.bytes = CoffSymbol(f_, i);
        s.value = CoffU32(s.bytes + 8);
        s.type = CoffU16(s.bytes + 14);
        s.storage = s.bytes[16];
        s.auxCount = s.bytes[17];
        // Auxiliary entries beyond the table make the table broken.
        if (s.auxCount > f_.symbolCount - i - 1) return kLdBadFormat;
        if (s.auxCount != 0) s.aux = CoffSymbol(f_, i + 1);
        // The returned bool is not needed here, as a failure is in result_ and ends the loop.
        if (i >= skip_) Step(s);
        i += 1 + s.auxCount;
    }
    // Closes the last file's module, also when a handler's error ended the loop.
    if (flags_ & kModuleBegun) SymEndModule();
    return result_;
}

}  // namespace

std::int16_t LdCoffSymbols(const CoffFile& file) {
    g_symProgram.debugDialect = kDebugDialectCoff;
    Reader reader(file);
    return reader.Run();
}
