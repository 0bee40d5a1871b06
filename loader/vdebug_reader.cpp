/*
 * Translates the tagged records of the debug section into types, scope records and public symbol
 * types, and the line section into source modules with their lines. Reader::Run walks the records
 * in file order: Attributes gathers one record's values into a Work, and Record acts on them by
 * tag, using the open blocks and open types kept from earlier records. Types named by a record
 * offset are numbered through Slot, so a reference may come before its definition. LdVdebugLines
 * looks up files and functions in the scope records, so LdVdebugRead has to run before it. An
 * error ends the walk.
 */
#include "loader/vdebug_reader.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "execution/runctl.h"
#include "loader/byte_cursor.h"
#include "loader/load_state.h"
#include "loader/type_writers.h"
#include "store/symbol_handle.h"
#include "symbols/scope_records.h"
#include "symbols/source_modules.h"
#include "symbols/type_ops.h"
#include "symbols/type_string.h"
#include "symbols/type_table.h"

namespace {

// Record tags.
enum : std::uint16_t {
    kTagStruct = 1,
    kTagArray = 2,
    kTagEnumerator = 4,
    kTagBlockEnd = 5,
    kTagFunctionEnd = 7,
    kTagEndOfMembers = 8,
    kTagEnum = 9,
    kTagParameter = 10,
    kTagFunctionType = 11,
    kTagGlobalFunction = 12,
    kTagGlobalVariable = 13,
    kTagStaticFunction = 17,
    kTagBlockBegin = 19,
    kTagStaticVariable = 20,
    kTagMember = 21,
    kTagUnit = 22,
    kTagTypedef = 23,
    kTagCodeRange = 26,
};
inline constexpr std::size_t kHeaderBytes = 6;
inline constexpr std::uint16_t kLastAttribute = 44;
inline constexpr std::size_t kMaxBlockDepth = 256;
inline constexpr std::size_t kMaxOpenTypes = 32;
inline constexpr std::size_t kLineEntryBytes = 16;
inline constexpr TypeNumber kInt = 0x82;

constexpr TypeNumber kBaseTypes[26] = {0, 0x80, 0x80, 0x84, 0x81, 0x81, 0x85, 0x82, 0x82, 0x86, 0x82, 0x82, 0x86,
                                       0, 0x88, 0x89, 0x89, 0,    0,    0,    0x8F, 0x8E, 0,    0,    0x80, 0x84};

// The width matters even for codes whose value is not used, because the next attribute starts
// directly behind it.
std::size_t ValueBytes(std::uint16_t code) {
    switch (code) {
        case 0: return 0;
        case 1:
        case 3:
        case 8:
        case 9:
        case 18:
        case 20:
        case 22:
        case 33:
        case 38:
        case 39:
        case 42:
        case 43: return 2;
        case 24: return 6;
        default: return 4;
    }
}

// One record's attributes as the reader takes them.
struct Work {
    std::int16_t kind = 0;  // 0: no place given
    // Also carries what is no address: the byte size of a struct or array, an enumerator's value,
    // a member's byte offset or a bit field's bit position.
    std::uint32_t address = 0;
    std::uint32_t size = 0;
    TypeNumber type = 0;
    std::uint32_t arguments = 0;
    std::uint32_t pointers = 0;
    std::string_view name;  // in .vdbstrtab, valid while the load's buffer of the file is
};

// A struct or enum whose end record has not come yet. A struct's text lists the member types ahead
// of the names and offsets, so the two grow apart in types and entries until EndMembers joins
// them.
struct OpenType {
    TypeNumber number = 0;
    bool isEnum = false;
    TypeStringBuilder head, types, entries;
    std::uint32_t members = 0;
    std::uint32_t nesting = 0;  // array and function types inside the member list
};

class Reader {
public:
    explicit Reader(const VdebugSections& s) : s_(s) {}
    std::int16_t Run();

private:
    bool Attributes(ByteCursor& c, Work& w);
    bool Record(std::uint16_t tag, std::uint32_t offset, std::size_t next, Work& w);
    TypeNumber Slot(std::uint32_t offset);
    TypeNumber Pointer(TypeNumber type);
    bool Define(TypeNumber n, std::span<const std::uint8_t> text);
    bool Add(const ScopeRecord& r);
    bool Function(std::uint16_t tag, const Work& w, TypeStringBuilder& own);
    bool Variable(std::uint16_t tag, Work& w);
    bool EndMembers();
    void Widen(std::uint32_t address, std::uint32_t size);
    bool Error(std::int16_t r) {
        if (result_ == kLdOk) result_ = r;
        return false;
    }

    const VdebugSections& s_;
    std::unordered_map<std::uint32_t, TypeNumber> map_;  // record offset → type number
    TypeNumber next_ = kTypeTableBase;
    std::int16_t result_ = kLdOk;
    std::uint32_t fileRecord_ = 0;  // 1-based
    std::uint32_t functionDepth_ = 0;
    std::vector<std::uint32_t> blocks_;  // records of the open blocks, by depth (0: the function's own)
    std::vector<OpenType> types_;
};

// A new map entry starts as 0, meaning no number yet. Whichever comes first, the record or a
// reference to its offset, draws the number, and the other then gets the same one; this lets a
// struct hold a pointer to itself.
TypeNumber Reader::Slot(std::uint32_t offset) {
    TypeNumber& n = map_[offset];
    if (n == 0) n = next_++;
    return n;
}

bool Reader::Define(TypeNumber n, std::span<const std::uint8_t> text) {
    if (SymDefineType(n, text) != 0) return Error(kLdDebugAreaFull);
    return true;
}

// No record stands for this pointer, so its number comes straight from next_ and not from Slot.
// When the definition fails, the type falls back to kInt and the load goes on.
TypeNumber Reader::Pointer(TypeNumber type) {
    TypeStringBuilder text;
    text.Byte(kTypeKindPointer).Byte(kPointerForm4).Ref(type);
    const TypeNumber n = next_++;
    return SymDefineType(n, text.Bytes()) == 0 ? n : kInt;
}

bool Reader::Add(const ScopeRecord& r) {
    if (SymAddScopeRecord(r) != 0) return Error(kLdDebugAreaFull);
    return true;
}

bool Reader::Attributes(ByteCursor& c, Work& w) {
    while (!c.AtEnd()) {
        const std::uint16_t code = c.U16();
        // ValueBytes would answer 4 for a higher code too, so unknown codes are refused before the
        // cursor can get out of step.
        if (code > kLastAttribute) return Error(kLdBadFormat);
        // v covers just this value: a case may read less of it, or nothing, and c still stands at
        // the next attribute.
        ByteCursor v(c.Take(ValueBytes(code)));
        if (c.Failed()) return Error(kLdBadFormat);
        switch (code) {
            case 4:
            case 6:
            case 7:
            case 27:
            case 28: w.address = v.U32(); break;
            case 5:
            case 29: w.size = v.U16(); break;
            // The value is an end address, so the start must come earlier in the record: end
            // 0x1120 with start 0x1000 gives size 0x120.
            case 21: w.size = v.U32() - w.address; break;
            case 15:
            case 16:
            case 31:
            case 40: {
                const std::uint32_t at = v.U32();
                if (at >= s_.strings.size()) return Error(kLdBadFormat);
                ByteCursor text(s_.strings, at);
                w.name = text.CString();
                if (text.Failed()) return Error(kLdBadFormat);
                break;
            }
            case 20: {
                const std::uint16_t base = v.U16();
                w.type = base < std::size(kBaseTypes) ? kBaseTypes[base] : 0x80;
                break;
            }
            case 44: {
                const std::uint32_t at = v.U32();
                w.type = at < s_.debug.size() ? Slot(at) : 0;
                break;
            }
            case 43: w.pointers += v.U16() == 1; break;
            case 23: w.kind = kScopeStatic, w.address = v.U32(); break;
            case 24: v.Skip(2), w.kind = kScopeFrame, w.address = v.U32(); break;
            case 25: w.kind = kScopeRegister, w.address = v.U32(); break;
            case 33: w.arguments = v.U16(); break;
            default: break;
        }
    }
    // Pointers are put on after the loop because the base type may follow them among the
    // attributes. Two levels on 0x82 define n as pointer to 0x82 and n + 1 as pointer to n, and
    // w.type becomes n + 1. Levels past 16 are dropped.
    for (std::uint32_t i = 0; i < w.pointers && i < 16; ++i) w.type = Pointer(w.type);
    return result_ == kLdOk;
}

// A file record with size 0 has no range yet and takes this one as it is. Otherwise the range
// becomes the span over both, gaps included: 0x1000 to 0x1100 joined with 0x1200, size 0x40, gives
// 0x1000, size 0x240.
void Reader::Widen(std::uint32_t address, std::uint32_t size) {
    ScopeRecord* file = fileRecord_ ? SymScopeRecord(fileRecord_ - 1) : nullptr;
    if (!file) return;
    const std::uint32_t start = file->address, end = file->address + file->size;
    if (file->size == 0) {
        file->address = address, file->size = size;
        return;
    }
    const std::uint32_t low = std::min(start, address), high = std::max(end, address + size);
    file->address = low, file->size = high - low;
}

bool Reader::Function(std::uint16_t tag, const Work& w, TypeStringBuilder& own) {
    // The unit's code range, when it came first, is widened, not replaced.
    Widen(w.address, w.size);
    own.Byte(kTypeKindFunction).Byte(kTypeFunctionMark).Ref(w.type).Byte(kTypeArgCountMark);
    own.Byte(static_cast<std::uint8_t>(std::min<std::uint32_t>(w.arguments, 0xFF)));
    const TypeNumber type = next_++;
    if (!Define(type, own.Bytes())) return false;
    // Emptied so that Record does not define the same text again under the record's offset.
    own.Clear();
    if (LdAddFunctionRecords(tag == kTagStaticFunction, type, w.address, w.size, w.name) != 0) {
        return Error(kLdDebugAreaFull);
    }
    LdWidenCodeRange(w.address, w.address + w.size);
    // The next block begin is then at depth 0 and stands for the block that LdAddFunctionRecords
    // has just written.
    blocks_.clear();
    ++functionDepth_;
    return true;
}

bool Reader::Variable(std::uint16_t tag, Work& w) {
    if (w.kind == 0) return true;
    if (tag == kTagGlobalVariable) {
        LdSetPublicType(w.type, w.address, w.name);
        return true;
    }
    // Outside a function there is no frame, so a frame place is taken as a static address.
    if (tag == kTagStaticVariable && functionDepth_ == 0 && w.kind == kScopeFrame) w.kind = kScopeStatic;
    if (tag == kTagParameter) {
        // Arrays are passed as pointers to their first element.
        const TypeString s = SymTypeString(ValResolveTypedef(w.type));
        std::uint32_t size = 0;
        // The array text is size, then element type, so the element reference is read from the
        // position behind the size. For a parameter that is no array the position is 0 and its
        // type stays.
        const std::size_t at = s.Kind() == kTypeKindArray ? ValReadTypeSize(s, size) : 0;
        TypeStringReader r(s, at);
        TypeNumber element = 0;
        if (at != 0 && r.Ref(element)) w.type = Pointer(element);
    }
    if (w.name.empty()) return true;
    ScopeRecord record{};
    record.kind = w.kind;
    record.address = w.address;
    record.type = w.type;
    record.name = SymMakeName(LdWithoutUnderscore(w.name));
    if (record.name == 0) return Error(kLdDebugAreaFull);
    return Add(record);
}

bool Reader::EndMembers() {
    if (types_.empty()) return true;
    OpenType& open = types_.back();
    // Array and function type records within a member list have an end record of their own, which
    // must not close the struct around them.
    if (open.nesting > 0) {
        --open.nesting;
        return true;
    }
    OpenType t = std::move(open);
    types_.pop_back();
    std::vector<std::uint8_t> text;
    if (t.isEnum) {
        text.assign(t.head.Bytes().begin(), t.head.Bytes().end());
        text.insert(text.end(), t.entries.Bytes().begin(), t.entries.Bytes().end());
    } else {
        text = LdStructText(t.head.Bytes(), t.members, {t.types.Bytes(), t.entries.Bytes()});
    }
    if (text.size() > 0xFFF0) return Error(kLdDebugAreaFull);
    return Define(t.number, text);
}

bool Reader::Record(std::uint16_t tag, std::uint32_t offset, std::size_t next, Work& w) {
    TypeStringBuilder own;
    switch (tag) {
        case kTagUnit: {
            std::string_view name = w.name;
            const std::size_t cut = SrcLastSeparator(name, "/\\");
            if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
            ScopeRecord file{};
            file.kind = kScopeFile;
            if (!name.empty() && (file.name = SymMakeName(name)) == 0) return Error(kLdDebugAreaFull);
            if (!Add(file)) return false;
            // The new record is the last one, so the count is its 1-based number. Its address and
            // size are still 0; Widen fills them from the code ranges and functions that follow.
            fileRecord_ = SymScopeCount();
            functionDepth_ = 0;
            break;
        }
        case kTagGlobalFunction:
        case kTagStaticFunction:
            if (!Function(tag, w, own)) return false;
            break;
        case kTagCodeRange:
            Widen(w.address, w.size);
            LdWidenCodeRange(w.address, w.address + w.size);
            break;
        case kTagParameter:
        case kTagGlobalVariable:
        case kTagStaticVariable:
            if (!Variable(tag, w)) return false;
            break;
        case kTagTypedef: own.Ref(w.type); break;
        case kTagArray:
        case kTagFunctionType:
            if (!types_.empty()) ++types_.back().nesting;
            if (tag == kTagArray)
                own.Byte(kTypeKindArray).Size(w.address).Ref(w.type);
            else
                own.Byte(kTypeKindFunction).Byte(kTypeFunctionMark).Ref(w.type);
            break;
        case kTagStruct:
        case kTagEnum: {
            if (types_.size() == kMaxOpenTypes) return Error(kLdBadFormat);
            OpenType t;
            t.number = Slot(offset);
            t.isEnum = tag == kTagEnum;
            // The struct's 16-bit count is 0 for now; EndMembers has the true one written in once
            // the members are known.
            if (t.isEnum)
                t.head.Byte(kTypeKindEnum).Name(LdWithoutUnderscore(w.name));
            else
                t.head.Byte(kTypeKindStruct)
                    .Size(w.address)
                    .Byte(kTypeItemSize16)
                    .Word16(0)
                    .Name(LdWithoutUnderscore(w.name));
            types_.push_back(std::move(t));
            break;
        }
        case kTagMember: {
            if (types_.empty() || types_.back().isEnum) break;
            OpenType& t = types_.back();
            ++t.members;
            t.types.Ref(w.type);
            t.entries.Name(LdWithoutUnderscore(w.name));
            const auto width = static_cast<std::uint8_t>(w.size);
            // With a width, address is a bit position. From 32 up it is split into the byte offset
            // of its 32-bit word and the bit within that word: position 37 with width 3 gives byte
            // offset 4 and bit 5.
            if (width == 0)
                t.entries.Offset(w.address);
            else if (w.address >= 32)
                t.entries.BitFieldAt((w.address & ~31u) / 8, width, static_cast<std::uint8_t>(w.address & 31));
            else
                t.entries.BitField(width, static_cast<std::uint8_t>(w.address));
            break;
        }
        case kTagEnumerator:
            if (!types_.empty() && types_.back().isEnum)
                types_.back().entries.Name(LdWithoutUnderscore(w.name)).Offset(w.address);
            break;
        case kTagEndOfMembers:
            if (!EndMembers()) return false;
            break;
        case kTagBlockBegin: {
            if (blocks_.size() >= kMaxBlockDepth) return Error(kLdBadFormat);
            if (blocks_.empty()) {
                blocks_.push_back(0);  // the function's own block exists already
                break;
            }
            // An empty block (its end follows at once) leaves no record.
            if (next + 2 <= s_.debug.size() && (s_.debug[next] | s_.debug[next + 1] << 8) == kTagBlockEnd) {
                blocks_.push_back(kMaxBlockDepth);
                break;
            }
            // Address and size stay 0 until the block's end record, which carries them.
            ScopeRecord block{};
            block.kind = kScopeBlock;
            block.name = 1;
            if (!Add(block)) return false;
            blocks_.push_back(SymScopeCount());
            break;
        }
        case kTagBlockEnd: {
            if (blocks_.empty()) break;
            // The outermost entry is the function's own block. Its closing record is written at
            // kTagFunctionEnd, so nothing is written when the pop empties the list.
            const std::uint32_t record = blocks_.back();
            blocks_.pop_back();
            if (blocks_.empty() || record == kMaxBlockDepth) break;
            if (ScopeRecord* block = SymScopeRecord(record - 1)) block->address = w.address, block->size = w.size;
            ScopeRecord close{};
            close.kind = kScopeEnd;
            if (!Add(close)) return false;
            break;
        }
        case kTagFunctionEnd:
            // An end with no function open is ignored, so that no kScopeEnd is written here
            // without its block.
            if (functionDepth_ == 0) break;
            --functionDepth_;
            blocks_.clear();
            {
                ScopeRecord close{};
                close.kind = kScopeEnd;
                if (!Add(close)) return false;
            }
            break;
        default: break;
    }
    // Typedefs, arrays and function types leave their text in own and are defined here under the
    // number that references to this offset get.
    if (own.Length() != 0 && !Define(Slot(offset), own.Bytes())) return false;
    return true;
}

std::int16_t Reader::Run() {
    // Numbering starts above the types already in the table and not below the first program type,
    // so new types do not take numbers in use.
    next_ = std::max<TypeNumber>(SymTypeCounter() + kTypeTableBase, g_ldFirstProgramType);
    ByteCursor c(s_.debug);
    while (!c.AtEnd() && result_ == kLdOk) {
        const auto offset = static_cast<std::uint32_t>(c.Position());
        const std::uint16_t tag = c.U16();
        const std::uint32_t length = c.U32() & 0xFFFF;
        // A record holds at least its header and no more than the section has left.
        if (c.Failed() || length < kHeaderBytes || length - kHeaderBytes > c.Remaining()) return kLdBadFormat;
        ByteCursor attributes(c.Take(length - kHeaderBytes));
        Work w;
        if (!Attributes(attributes, w)) break;
        Record(tag, offset, c.Position(), w);
    }
    return result_;
}

}  // namespace

std::int16_t LdVdebugRead(const VdebugSections& sections) {
    if (sections.debug.empty() || sections.strings.empty()) return kLdOk;
    g_symProgram.debugDialect = kDebugDialectVdebug;
    Reader reader(sections);
    return reader.Run();
}

std::int16_t LdVdebugLines(const VdebugSections& sections) {
    if (sections.debug.empty() || sections.strings.empty()) return kLdOk;
    const std::size_t count = sections.lines.size() / kLineEntryBytes;
    bool begun = false;
    std::uint32_t low = 1, high = 0;  // the current file's range, empty at first
    std::uint32_t function = 0, blockStart = 0;
    bool atEntry = false;
    for (std::size_t i = 0; i < count; ++i) {
        ByteCursor e(sections.lines.subspan(i * kLineEntryBytes, kLineEntryBytes));
        const std::uint32_t line = e.U32();
        const std::uint32_t address = e.U32();
        const std::uint32_t offset = e.U32();
        if (line == 0) {
            if (address == 1) continue;
            // The test high <= low catches the empty range at the start, which the subtraction
            // alone would not. A function outside the current file's range ends that file's module
            // and begins one for the file that holds it.
            if (address < low || address - low >= high - low || high <= low) {
                const std::uint32_t file = SymFindScope(0, kScopeFile, address);
                const ScopeRecord* record = file ? SymScopeRecord(file - 1) : nullptr;
                if (!record) return kLdBadFormat;
                low = record->address, high = record->address + record->size;
                if (begun) SymEndModule();
                char name[256] = "";
                SymNameText(record->name, name);
                if (SymBeginModule(name, "") != 0) return kLdDebugAreaFull;
                begun = true;
                g_stepUnit = 2;
            }
            function = address;
            const std::uint32_t block = SymFindScope(0, kScopeBlock, address);
            const ScopeRecord* record = block ? SymScopeRecord(block - 1) : nullptr;
            atEntry = record != nullptr;
            blockStart = record ? record->address : 0;
            continue;
        }
        // Lines need a module to go to; those before the first function are dropped.
        if (!begun) continue;
        // The first line of a function goes to the start of its block whatever its offset. The
        // following ones are relative: function 0x1200 and offset 0x14 give 0x1214. Without a
        // block record the first one is relative too.
        const std::uint32_t at = atEntry ? blockStart : function + offset;
        atEntry = false;
        if (SymAddLine(line, at) == 1) return kLdDebugAreaFull;
    }
    if (begun) SymEndModule();
    return kLdOk;
}
