/*
 * Turns the entries of a DWARF 1 .debug section into type texts, scope records, public symbols and
 * line modules. LdDwarf1Read resets the result globals and runs a Reader, whose Walk takes the
 * entries in file order: Attributes gathers an entry into a Work, Entry turns that into output and
 * pushes a Level, and Close finishes the level once the walk reaches its sibling offset. Type
 * numbers are handed out by entry offset on first mention, so a reference may come before the
 * entry that defines it. The first error recorded in result_ ends the walk.
 */
#include "loader/dwarf1_reader.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/options.h"
#include "execution/runctl.h"
#include "loader/byte_cursor.h"
#include "loader/load_state.h"
#include "loader/type_writers.h"
#include "store/symbol_handle.h"
#include "symbols/code_ranges.h"
#include "symbols/public_symbols.h"
#include "symbols/scope_records.h"
#include "symbols/source_modules.h"
#include "symbols/type_string.h"
#include "symbols/type_table.h"

namespace {

enum : std::uint16_t {
    kTagArray = 0x01,
    kTagClass = 0x02,
    kTagEnum = 0x04,
    kTagParameter = 0x05,
    kTagGlobalSubroutine = 0x06,
    kTagGlobalVariable = 0x07,
    kTagLexicalBlock = 0x0B,
    kTagLocalVariable = 0x0C,
    kTagMember = 0x0D,
    kTagUnit = 0x11,
    kTagStruct = 0x13,
    kTagSubroutine = 0x14,
    kTagSubroutineType = 0x15,
    kTagTypedef = 0x16,
    kTagUnion = 0x17,
    kTagInheritance = 0x1C,
    kTagInlined = 0x1D,
    kTagCommonType = 0x4080,
};
// The low four bits of each code are the form, which fixes the size of the value: 0x0111 has form
// 1, four bytes, and 0x0038 has form 8, a string. The codes are compared whole, so the same
// attribute in another form does not match.
enum : std::uint16_t {
    kAtSibling = 0x0012,
    kAtLocation = 0x0023,
    kAtName = 0x0038,
    kAtFundType = 0x0055,
    kAtModFundType = 0x0063,
    kAtUserDefType = 0x0072,
    kAtModUserDefType = 0x0083,
    kAtSubscripts = 0x00A3,
    kAtByteSize = 0x00B6,
    kAtBitOffset = 0x00C5,
    kAtElements = 0x00F4,
    kAtStmtList = 0x0106,
    kAtLowPc = 0x0111,
    kAtHighPc = 0x0121,
    kAtMember = 0x0142,
    kAtCompDir = 0x01B8,
    kAtProducer = 0x0258,
    kAtReference = 0x02B2,
    kAtNotStored = 0x0308,
    kAtBodyBegin = 0x8041,
    kAtBodyEnd = 0x8051,
};
inline constexpr std::uint32_t kMinEntry = 8;
inline constexpr std::uint32_t kNullEntry = 4;
// A longer entry ends the walk without an error; what was read before it is kept.
inline constexpr std::uint32_t kLongestEntry = 0x10000;
inline constexpr std::size_t kMaxLevels = 128;
inline constexpr std::size_t kMaxOpenTexts = 32;
// Enum tests this before each element, so the last element taken may carry the text beyond it, and
// the elements after that are dropped.
inline constexpr std::size_t kEnumTextLimit = 32'640;
// Marks an absent attribute, since 0 is a valid address, offset and type number here.
inline constexpr std::uint32_t kNoValue = 0xFFFFFFFF;
inline constexpr TypeNumber kInt = 0x82;

// Indexed by the fundamental type code: code 7 gives 0x82, code 20 gives 0x8F. Codes of 24 and
// above fall back to 0x80 in Fundamental.
constexpr TypeNumber kFundamental[24] = {0,    0x80, 0x80, 0x84, 0x81, 0x81, 0x85, 0x82, 0x82, 0x86, 0x82, 0x82,
                                         0x86, 0,    0x88, 0x89, 0x89, 0,    0,    0,    0x8F, 0x8E, 0,    0};
TypeNumber Fundamental(std::uint16_t code) { return code < std::size(kFundamental) ? kFundamental[code] : 0x80; }

// The attributes of one entry, filled by Attributes and read by Entry and its helpers. Walk makes
// a new one per entry, so nothing carries over from the entry before.
struct Work {
    std::string_view name;  // in .debug, valid while the load's buffer of the file is
    bool named = false;
    std::uint32_t sibling = 0;
    std::uint32_t low = kNoValue, high = kNoValue;
    std::uint32_t bodyBegin = kNoValue, bodyEnd = kNoValue;
    std::string_view compDir;  // in .debug, valid while the load's buffer is: kept beyond it as a copy
    std::uint16_t lastCode = 0;
    std::uint32_t memberOf = kNoValue;  // AT_member: the class entry's offset
    std::uint32_t stmtList = kNoValue;
    TypeNumber type = kNoValue;
    bool reference = false;
    std::uint32_t byteSize = kNoValue;
    std::uint32_t bitOffset = kNoValue;
    // Takes AT_byte_size as well as any four-byte attribute that Attributes has no case for, the
    // last one winning; Member uses it as the width of a bit field.
    std::uint32_t sizeValue = 0;
    bool notStored = false;
    bool hasLocation = false;
    std::int16_t kind = kScopeFrame;
    std::uint32_t address = 0;
    std::span<const std::uint8_t> subscripts, elements;  // blocks in .debug, valid while the load's buffer is
};

// An open entry on the walk's stack. The flags tell Close what is still owed when the children are
// done: a struct text, an argument count or an end record.
struct Level {
    std::uint16_t tag = 0;
    std::uint32_t sibling = 0;
    bool block = false;        // an end record closes it
    bool function = false;     // a subroutine: its argument count goes into its type
    bool declaration = false;  // no code: parameters belong to the type only
    bool openText = false;
    TypeNumber functionType = 0;
    std::uint32_t arguments = 0;
};

// A struct, union or class whose members are still being read. Head and body are kept apart
// because the member count is known only at the end, when Close joins them. Nested types stack up,
// and members go to the innermost one.
struct OpenText {
    std::uint32_t offset = 0;  // of the struct's entry
    std::string name;
    TypeNumber number = 0;
    TypeStringBuilder head, body;
    std::uint32_t members = 0;
    bool memberSeen = false;
};

class Reader {
public:
    explicit Reader(const Dwarf1Sections& s) : s_(s) {}
    std::int16_t Run();

private:
    std::int16_t Walk();
    bool Attributes(ByteCursor& c, Work& w);
    bool TypeAttribute(std::uint16_t code, ByteCursor& v, TypeNumber& type);
    void Location(std::span<const std::uint8_t> expression, Work& w);
    bool Modified(std::span<const std::uint8_t> block, bool userDefined, TypeNumber& type);
    bool Array(const Work& w, TypeNumber number);
    bool Enum(const Work& w, TypeNumber number);
    bool Entry(std::uint16_t tag, std::uint32_t offset, std::uint32_t end, Work& w);
    bool Close();
    bool Variable(std::uint16_t tag, Work& w);
    bool Unit(const Work& w);
    bool Subroutine(std::uint16_t tag, std::uint32_t offset, const Work& w, Level& level);
    bool Member(std::uint16_t tag, std::uint32_t end, const Work& w);
    bool StaticMember(const Work& w);
    bool WidenFile(std::uint32_t low, std::uint32_t high);
    bool Public(TypeNumber type, std::uint32_t address, std::string_view name);
    TypeNumber Slot(std::uint32_t offset);
    bool Define(TypeNumber n, std::span<const std::uint8_t> text);
    bool Add(const ScopeRecord& r);
    bool Lines(std::uint32_t offset, bool unit, std::string_view name = {});
    void EndModule();
    Level* Enclosing(bool (*which)(const Level&));
    // Keeps the first error and returns false, so that a caller can record a failure and leave in
    // one statement.
    bool Error(std::int16_t r) {
        if (result_ == kLdOk) result_ = r;
        return false;
    }

    // Held by reference: the sections must outlive the reader.
    const Dwarf1Sections& s_;
    const std::uint16_t format_ = LdObjectFormat();
    // With -XG and both source tables, the units' lines come from them.
    const bool sourceTables_ = format_ == kFormatLoadMaps && !s_.srcinfo.empty() && !s_.sfnames.empty();
    // Also holds numbers for entries that were only referred to so far; the text follows when the
    // walk reaches them.
    std::unordered_map<std::uint32_t, TypeNumber> map_;  // entry offset → type number
    TypeNumber next_ = kTypeTableBase;
    std::int16_t result_ = kLdOk;
    std::vector<Level> levels_;
    std::vector<OpenText> texts_;
    std::uint32_t unitLow_ = 0, unitHigh_ = 0;
    // Entries at offsets below this are passed over. It is only ever raised, so a skip within a
    // skip cannot shorten the outer one.
    std::uint32_t skipTo_ = 0;
    std::uint32_t fileRecord_ = 0;  // 1-based, the current unit's file record
    bool fileHasRange_ = false;
    bool continuing_ = false;  // -XCW: a unit without lines and code that continues the file before it
    bool moduleOpen_ = false;  // -XCW ends a module when the next one begins
    bool publicsAdded_ = false;
    bool producerSeen_ = false;
    // Offsets of the line tables already read, so functions that name the same table add its lines
    // once.
    std::set<std::uint32_t> tablesRead_;
};

TypeNumber Reader::Slot(std::uint32_t offset) {
    // The lookup inserts 0 for a new offset, which serves as the sign that no number was given
    // yet. Later calls return the same number, whichever of reference and definition came first.
    TypeNumber& n = map_[offset];
    if (n == 0) n = next_++;
    return n;
}

bool Reader::Define(TypeNumber n, std::span<const std::uint8_t> text) {
    if (SymDefineType(n, text) != 0) return Error(kLdDebugAreaFull);
    return true;
}

bool Reader::Add(const ScopeRecord& r) {
    if (SymAddScopeRecord(r) != 0) return Error(kLdDebugAreaFull);
    return true;
}

Level* Reader::Enclosing(bool (*which)(const Level&)) {
    // Searches from the innermost level outwards. Entry pushes its level only after its work is
    // done, so the entry being handled is not found, only those around it. The pointer is good
    // until levels_ next changes.
    for (auto it = levels_.rbegin(); it != levels_.rend(); ++it) {
        if (which(*it)) return &*it;
    }
    return nullptr;
}

// Modifiers, then a fundamental type (two bytes) or a referenced entry (four);
// the first modifier is the outermost.
bool Reader::Modified(std::span<const std::uint8_t> block, bool userDefined, TypeNumber& type) {
    const std::size_t tail = userDefined ? 4 : 2;
    if (block.size() < tail) return Error(kLdBadFormat);
    ByteCursor t(block.subspan(block.size() - tail));
    type = userDefined ? Slot(t.U32()) : Fundamental(t.U16());
    // Runs from the modifier next to the base type outwards. Modifiers 1, 1 before code 7 start
    // with type 0x82, make N a pointer to 0x82, then N + 1 a pointer to N, and return N + 1.
    // Modifiers other than 1 and 2 add no type.
    for (std::size_t i = block.size() - tail; i-- > 0;) {
        if (block[i] != 1 && block[i] != 2) continue;
        TypeStringBuilder text;
        text.Byte(kTypeKindPointer).Byte(block[i] == 1 ? kPointerForm4 : kPointerFormReference).Ref(type);
        type = next_++;
        if (!Define(type, text.Bytes())) return false;
    }
    return true;
}

bool Reader::TypeAttribute(std::uint16_t code, ByteCursor& v, TypeNumber& type) {
    // Used for an entry's own type and for the element type of an array. Each modified type gets
    // fresh numbers, even if an equal one was built before.
    switch (code) {
        case kAtFundType: type = Fundamental(v.U16()); return true;
        case kAtUserDefType: type = Slot(v.U32()); return true;
        case kAtModFundType:
        case kAtModUserDefType: return Modified(v.Take(v.Remaining()), code == kAtModUserDefType, type);
        default: return true;
    }
}

void Reader::Location(std::span<const std::uint8_t> expression, Work& w) {
    w.hasLocation = !expression.empty();
    w.kind = kScopeFrame;
    w.address = 0;
    ByteCursor c(expression);
    // Not evaluated on a stack: each operand simply replaces the address, and operators 6 and 7
    // are passed over. Base register 1, constant 8, add thus gives a frame variable at 8; constant
    // 4, add gives a member at offset 4, as the kind does not matter there.
    while (!c.AtEnd()) {
        const std::uint8_t op = c.U8();
        if (op >= 6) {
            if (op > 7) return;
            continue;
        }
        const std::uint32_t operand = c.U32();
        if (c.Failed()) return;
        switch (op) {
            case 1: w.kind = kScopeRegister, w.address = operand; break;
            case 2:
                // A base register other than the frame and stack pointers, alone: the variable lives in it.
                if (expression.size() == 5 && operand != 3 && operand != 29)
                    w.kind = kScopeRegister, w.address = operand;
                else
                    w.kind = kScopeFrame, w.address = 0;
                break;
            case 3: w.kind = kScopeStatic, w.address = operand; break;
            default: w.address = operand; break;
        }
    }
}

bool Reader::Attributes(ByteCursor& c, Work& w) {
    while (!c.AtEnd()) {
        const std::uint16_t code = c.U16();
        // The size comes from the form alone, so attributes without a case below can still be
        // stepped over. An unknown form has no known size, and nothing behind it could be found,
        // hence the error.
        const unsigned form = code & 0xF;
        std::span<const std::uint8_t> value;
        switch (form) {
            case 1:
            case 2:
            case 6: value = c.Take(4); break;
            case 3: value = c.Take(c.U16()); break;
            case 4: value = c.Take(c.U32()); break;
            case 5: value = c.Take(2); break;
            case 7: value = c.Take(8); break;
            case 8: {
                const std::size_t at = c.Position();
                c.CString();
                // The string's value includes its terminator, so that the CString read below finds
                // its end within the value.
                value = c.Bytes().subspan(at, c.Position() - at);
                break;
            }
            default: return Error(kLdBadFormat);
        }
        if (c.Failed()) return Error(kLdBadFormat);
        // Variable looks at this: a global variable counts as a static member only when AT_member
        // was its last attribute.
        w.lastCode = code;
        // Reads go through a cursor limited to this value, so they cannot run into the next
        // attribute.
        ByteCursor v(value);
        switch (code) {
            case kAtSibling: w.sibling = v.U32(); break;
            case kAtLocation: Location(value, w); break;
            case kAtName: w.name = v.CString(), w.named = true; break;
            case kAtFundType:
            case kAtUserDefType:
            case kAtModFundType:
            case kAtModUserDefType:
                if (!TypeAttribute(code, v, w.type)) return false;
                break;
            // The flag lets Variable keep an entry that has no name of its own.
            case kAtReference: w.type = Slot(v.U32()), w.reference = true; break;
            case kAtSubscripts: w.subscripts = value; break;
            case kAtByteSize: w.byteSize = w.sizeValue = v.U32(); break;
            case kAtBitOffset: w.bitOffset = v.U16(); break;
            case kAtElements: w.elements = value; break;
            case kAtStmtList: w.stmtList = v.U32(); break;
            case kAtLowPc: w.low = v.U32(); break;
            case kAtHighPc: w.high = v.U32(); break;
            case kAtNotStored: w.notStored = true; break;
            case kAtBodyBegin: w.bodyBegin = v.U32(); break;
            case kAtBodyEnd: w.bodyEnd = v.U32(); break;
            case kAtCompDir: w.compDir = v.CString(); break;
            case kAtMember: w.memberOf = v.U32(); break;
            case kAtProducer:
                // Only the first producer string of the section counts, and only in this format.
                if (format_ == kFormatLoadMaps && !producerSeen_) {
                    producerSeen_ = true;
                    g_ldDwarf1ProducerVersion = LdDwarf1ParseProducer(v.CString());
                }
                break;
            default:
                if (form == 6 || form == 1 || form == 2) w.sizeValue = v.U32();
                break;
        }
    }
    return result_ == kLdOk;
}

// Dimensions outermost first; the arrays are built from the last one outwards.
bool Reader::Array(const Work& w, TypeNumber number) {
    std::vector<std::uint32_t> dims;
    TypeNumber element = kInt;
    ByteCursor c(w.subscripts);
    while (!c.AtEnd()) {
        const std::uint8_t format = c.U8();
        // Format 0 has constant bounds, and a high bound of 4 gives 5 elements. Format 1 has a
        // block as its upper bound, which is not evaluated: the dimension becomes 1. Format 8
        // carries the element type.
        if (format == 0) {
            const std::uint16_t index = c.U16();
            c.U32();
            const std::uint32_t high = c.U32();
            if (index < 7 || index > 12) return Error(kLdBadFormat);
            dims.push_back(high + 1);
        } else if (format == 1) {
            const std::uint16_t index = c.U16();
            c.Take(c.U16());
            if (index < 7 || index > 9) return Error(kLdBadFormat);
            dims.push_back(1);
        } else if (format == 8) {
            const std::uint16_t code = c.U16();
            std::span<const std::uint8_t> value;
            if (code == kAtFundType)
                value = c.Take(2);
            else if (code == kAtUserDefType)
                value = c.Take(4);
            else if (code == kAtModFundType || code == kAtModUserDefType)
                value = c.Take(c.U16());
            else
                return Error(kLdBadFormat);
            ByteCursor v(value);
            if (!TypeAttribute(code, v, element)) return false;
        } else {
            return Error(kLdBadFormat);
        }
        // Checked once per item, so the reads above may run on a failed cursor but their values go
        // no further than dims or element.
        if (c.Failed() || dims.size() > 64) return Error(kLdBadFormat);
    }
    TypeNumber type = element;
    // For int [3][5], dims is {3, 5}: the array of 5 is built first under a new number, then the
    // array of 3 of those. The outermost takes the entry's own number because that is the one
    // other entries refer to.
    for (std::size_t i = dims.size(); i-- > 0;) {
        TypeStringBuilder text;
        text.Byte(kTypeKindArray).SizeBits(dims[i]).Ref(type);
        type = i == 0 ? number : next_++;
        if (!Define(type, text.Bytes())) return false;
    }
    return true;
}

bool Reader::Enum(const Work& w, TypeNumber number) {
    // The size also sets how wide each value in the element list is, so a size other than 1, 2 or
    // 4 leaves the list unreadable.
    const std::uint32_t size = w.byteSize == kNoValue ? 4 : w.byteSize;
    if (size != 1 && size != 2 && size != 4) return Error(kLdBadFormat);
    TypeStringBuilder text;
    text.Byte(kTypeKindEnum).Ref(size == 1 ? 0x80 : size == 2 ? 0x81 : kInt).Name(w.named ? w.name : "");
    ByteCursor c(w.elements);
    while (!c.AtEnd() && text.Length() <= kEnumTextLimit) {
        const std::uint32_t value = size == 1 ? c.U8() : size == 2 ? c.U16() : c.U32();
        const std::string_view name = c.CString();
        if (c.Failed()) return Error(kLdBadFormat);
        text.Name(name).Offset(value);
    }
    return Define(number, text.Bytes());
}

void Reader::EndModule() {
    // Does nothing when no module is open, so it can be called before each new module and again at
    // the end of the run.
    if (moduleOpen_) SymEndModule();
    moduleOpen_ = false;
}

// A unit's table, as a module of its own; or (-XCW) a function's table,
// added to the unit's module.
bool Reader::Lines(std::uint32_t offset, bool unit, std::string_view name) {
    const bool segments = format_ == kFormatSegments;
    // An offset outside the section leaves the unit without lines but is no error. The first test
    // must come first, or the subtraction would wrap.
    if (offset >= s_.line.size() || s_.line.size() - offset < 8) return true;
    ByteCursor c(s_.line, offset);
    const std::uint32_t length = c.U32();
    const std::uint32_t base = c.U32();
    // The length counts from the table's start, its 8-byte header included, and is cut to what the
    // section holds.
    const std::size_t end = offset + std::min<std::uint64_t>(length, s_.line.size() - offset);
    // A function's table needs the unit's module to be open to receive its lines.
    if (!unit && (!moduleOpen_ || base == 0 || tablesRead_.count(offset))) return true;
    tablesRead_.insert(offset);
    if (unit) {
        EndModule();
        if (SymBeginModule(name.empty() ? std::string_view("?") : name, "") != 0) return Error(kLdDebugAreaFull);
        moduleOpen_ = true;
    }
    g_stepUnit = 2;
    const bool added = LdDwarf1AddLines(s_.line, offset + 8, end, base, segments) == 0;
    // With kFormatSegments the module stays open for the tables of the unit's functions, until the
    // next unit with a table or the end of the run. Otherwise a module has just this one table.
    if (!segments) EndModule();
    return added || Error(kLdDebugAreaFull);
}

bool Reader::Close() {
    // Copied and popped first, so the level is gone even when a step below fails; the final loop
    // in Walk relies on each call removing one.
    Level level = levels_.back();
    levels_.pop_back();
    if (level.openText && !texts_.empty()) {
        OpenText t = std::move(texts_.back());
        texts_.pop_back();
        const std::vector<std::uint8_t> text = LdStructText(t.head.Bytes(), t.members, {t.body.Bytes()});
        if (text.size() > 0xFFF0) return Error(kLdDebugAreaFull);
        if (!Define(t.number, text)) return false;
    }
    // Subroutine writes the function type with a count of 0 before its parameters are known. The
    // count is now put into a copy of the text, at most 255, and the type is defined again under
    // the same number.
    if (level.function && level.arguments != 0) {
        const TypeString s = SymTypeString(level.functionType);
        if (s.Kind() == kTypeKindFunction && s.length > 8) {
            std::vector<std::uint8_t> copy(s.bytes, s.bytes + s.length);
            copy[8] = static_cast<std::uint8_t>(std::min<std::uint32_t>(level.arguments, 0xFF));
            if (!Define(level.functionType, copy)) return false;
        }
    }
    // Balances the scope opened by the function or block record. Without it, later records would
    // fall into this scope.
    if (level.block) {
        ScopeRecord end{};
        end.kind = kScopeEnd;
        return Add(end);
    }
    return true;
}

bool Reader::Variable(std::uint16_t tag, Work& w) {
    Level* function = Enclosing([](const Level& l) { return l.function; });
    if (tag == kTagParameter && function) {
        // Counted before the checks for name and declaration, so unnamed parameters and those of
        // mere declarations still reach the function type.
        ++function->arguments;
        if (function->tag == kTagSubroutineType || function->declaration) return true;
        // The count already includes this parameter: the first without a location gets register 5
        // + 1 = 6.
        if (!w.hasLocation) w.kind = kScopeRegister, w.address = 5 + function->arguments;
    } else if (!w.hasLocation) {
        // Public takes this address as the sign of a declaration and adds no symbol for it.
        w.kind = kScopeStatic, w.address = kNoValue;
    }
    if (!w.named && !w.reference) return true;
    const std::string_view name = w.named ? w.name : std::string_view("%%S");
    const TypeNumber type = w.type == kNoValue ? 0 : w.type;
    if (tag == kTagGlobalVariable) {
        // The offset must name the innermost open class; otherwise the variable is handled as an
        // ordinary public.
        if (w.lastCode == kAtMember && !texts_.empty() && texts_.back().offset == w.memberOf) return StaticMember(w);
        return Public(type, w.address, name);
    }
    // A function without code has no scope records, so a local variable would have no scope to
    // belong to.
    if (function && function->declaration) return true;
    ScopeRecord record{};
    record.kind = w.kind;
    record.address = w.address;
    record.type = type;
    record.name = SymMakeName(LdWithoutUnderscore(name));
    if (record.name == 0) return Error(kLdDebugAreaFull);
    return Add(record);
}

bool Reader::Public(TypeNumber type, std::uint32_t address, std::string_view name) {
    // -XCW: a name the symbol table lacks becomes a public symbol (not a
    // declaration without address: that address marks a deleted symbol).
    if (format_ == kFormatSegments && !name.empty() && address != kNoValue &&
        SymFindPublic(name, kSymModeDefault) == 0) {
        if (SymAddPublic(name, address, type) != 0) return Error(kLdDebugAreaFull);
        // Makes Run sort the index once after the walk instead of after each addition.
        publicsAdded_ = true;
        return true;
    }
    LdSetPublicType(type, address, name);
    return true;
}

bool Reader::WidenFile(std::uint32_t low, std::uint32_t high) {
    ScopeRecord* file = fileRecord_ ? SymScopeRecord(fileRecord_ - 1) : nullptr;
    // Nothing to do without a file record, for an empty range, or when the function already starts
    // inside the file's range.
    if (!file || high <= low || (fileHasRange_ && SymInCodeRange(low, file->address, file->size))) return true;
    std::uint32_t start = fileHasRange_ ? file->address : 0, size = fileHasRange_ ? file->size : 0;
    if (SymAddCodeRange(start, size, low, high).status != 0) return Error(kLdDebugAreaFull);
    // Looked up again, so nothing here depends on the earlier pointer surviving the call above.
    file = SymScopeRecord(fileRecord_ - 1);
    file->address = start, file->size = size;
    fileHasRange_ = true;
    return true;
}

bool Reader::Unit(const Work& w) {
    continuing_ = false;
    // Such a unit gets no file record of its own, but its children are still walked.
    if (w.stmtList == kNoValue) {
        // -XCW: a unit without lines and code continues the file before it.
        continuing_ = format_ == kFormatSegments && w.low == kNoValue && levels_.empty() && fileRecord_ != 0;
        return true;
    }
    // Only the part behind the last separator is kept: "src/a.c" becomes "a.c". The same name goes
    // to the file record and to the line module.
    std::string_view name = w.named ? w.name : std::string_view{};
    const std::size_t cut = SrcLastSeparator(name, "/\\");
    if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
    const bool range = w.low != kNoValue && w.high != kNoValue && w.high > w.low;
    ScopeRecord file{};
    file.kind = kScopeFile;
    file.address = range ? w.low : 0;
    file.size = range ? w.high - w.low : 0;
    if (!name.empty() && (file.name = SymMakeName(name)) == 0) return Error(kLdDebugAreaFull);
    if (!Add(file)) return false;
    // Must follow the Add directly: the count is then the 1-based index of the file record just
    // added.
    fileRecord_ = SymScopeCount();
    fileHasRange_ = range;
    if (range) LdWidenCodeRange(w.low, w.high);
    // Without a range both bounds are 0, and Subroutine then finds every function with code
    // outside the unit and skips it.
    unitLow_ = range ? w.low : 0, unitHigh_ = range ? w.high : 0;
    if (sourceTables_) {
        // The key is the offset of the first line entry, behind the 8-byte header; the last test
        // keeps that sum within 32 bits.
        if (g_engineOptions.shortModuleNames != 0 && !w.compDir.empty() && w.stmtList <= kNoValue - 8)
            g_ldDwarf1Directories.push_back({w.stmtList + 8, std::string(w.compDir)});
        return true;
    }
    return Lines(w.stmtList, true, name);
}

bool Reader::Subroutine(std::uint16_t tag, std::uint32_t offset, const Work& w, Level& level) {
    // The type is defined before any early return below, so references to this entry resolve even
    // for declarations and for functions that are skipped.
    const TypeNumber number = Slot(offset);
    TypeStringBuilder own;
    own.Byte(kTypeKindFunction)
        .Byte(kTypeFunctionMark)
        .Ref(w.type == kNoValue ? kInt : w.type)
        .Byte(kTypeArgCountMark)
        .Byte(0);
    if (!Define(number, own.Bytes())) return false;
    level.function = true;
    level.functionType = number;
    level.declaration = tag == kTagSubroutineType || w.low == kNoValue;
    if (level.declaration) return true;
    // Skipping to the sibling passes over the parameters and locals too. A continuing unit has no
    // bounds of its own, so the test does not apply to it.
    if (!continuing_ && (w.low < unitLow_ || w.low >= unitHigh_)) {
        skipTo_ = std::max(skipTo_, w.sibling);
        return true;
    }
    // A missing or reversed end gives a function of size 0.
    std::uint32_t high = w.high == kNoValue || w.high < w.low ? w.low : w.high;
    // -XG: a body end beyond the function, a body longer than the function or
    // one under ten sixteenths of it makes the body end the function's end.
    if (format_ == kFormatLoadMaps && w.bodyEnd != kNoValue && w.bodyEnd >= w.low) {
        const std::uint32_t begin = w.bodyBegin == kNoValue ? w.low : w.bodyBegin;
        const std::uint64_t body = w.bodyEnd >= begin ? w.bodyEnd - begin : 0;
        const std::uint64_t size = high - w.low;
        // With a function from 0x100 to 0x200 and a body from 0x110 to 0x190, 128 * 16 = 2048 is
        // under 256 * 10 = 2560, so the end becomes 0x190. A body end of 0x1C0 gives 2816 and the
        // end stays 0x200. The 64-bit values keep the products from overflowing.
        if (w.bodyEnd > high || body > size || body * 16 < size * 10) high = w.bodyEnd;
    }
    const bool isStatic = tag == kTagSubroutine && format_ != kFormatSegments;
    if (!isStatic && !Public(number, w.low, w.name)) return false;
    if (LdAddFunctionRecords(isStatic, number, w.low, high - w.low, w.name) != 0) return Error(kLdDebugAreaFull);
    // Set only once the function's records are in, so Close adds an end record exactly where a
    // scope was opened.
    level.block = true;
    LdWidenCodeRange(w.low, high);
    if (continuing_ && !WidenFile(w.low, high)) return false;
    return format_ != kFormatSegments || w.stmtList == kNoValue || Lines(w.stmtList, false);
}

bool Reader::Member(std::uint16_t tag, std::uint32_t end, const Work& w) {
    if (texts_.empty() || w.notStored) return true;
    OpenText& t = texts_.back();
    // Kept apart from the member count, because a first member that is passed over is seen but not
    // counted, and static members are counted without passing through here.
    const bool first = !t.memberSeen;
    t.memberSeen = true;
    // -XCW: a first member with children of its own is passed over with them.
    if (format_ == kFormatSegments && first && w.sibling > end) {
        skipTo_ = std::max(skipTo_, w.sibling);
        return true;
    }
    ++t.members;
    const TypeNumber type = w.type == kNoValue ? kInt : w.type;
    // A base class is stored as an unnamed item at its offset and counts as a member.
    if (tag == kTagInheritance) {
        t.body.Byte(kTypeItemQualifier1).Word32(type).Name("").Offset(w.address);
        return true;
    }
    t.body.Ref(type).Name(w.named ? w.name : "");
    if (w.bitOffset == kNoValue) {
        t.body.Offset(w.address);
        return true;
    }
    const std::uint32_t width = std::min<std::uint32_t>(w.sizeValue, 32);
    // The bit offset counts from the high end of a 32-bit unit, the position from the low end:
    // offset 4 and width 3 give 32 - 4 - 3 = 25. A field that would reach beyond the unit gets
    // position 0.
    const auto position = static_cast<std::uint8_t>(w.bitOffset + width <= 32 ? 32 - w.bitOffset - width : 0);
    if (w.address != 0)
        t.body.BitFieldAt(w.address, static_cast<std::uint8_t>(width), position);
    else
        t.body.BitField(static_cast<std::uint8_t>(width), position);
    return true;
}

// A global variable declared in its class (its last attribute AT_member
// naming the open class): a static member of the class text.
bool Reader::StaticMember(const Work& w) {
    OpenText& t = texts_.back();
    // Close writes this count into the struct text, so it must rise with each item added to the
    // body.
    ++t.members;
    t.body.Ref(w.type == kNoValue ? kInt : w.type).Name(w.named ? w.name : "").StaticMember(t.name);
    return true;
}

bool Reader::Entry(std::uint16_t tag, std::uint32_t offset, std::uint32_t end, Work& w) {
    Level level;
    level.tag = tag;
    level.sibling = w.sibling;
    // Collects the text of the simple types, which is defined once behind the switch. It stays
    // empty for cases that define their type themselves or later.
    TypeStringBuilder own;
    // Walk presets the sibling to the entry's end, so an entry without that attribute has no
    // children.
    const bool children = w.sibling > end;
    switch (tag) {
        case kTagUnit:
            if (!Unit(w)) return false;
            break;
        case kTagGlobalSubroutine:
        case kTagSubroutine:
        case kTagSubroutineType:
            if (!Subroutine(tag, offset, w, level)) return false;
            // A function outside its unit is passed over with its children.
            if (offset < skipTo_) return true;
            break;
        case kTagLexicalBlock:
        case kTagInlined: {
            const Level* function = Enclosing([](const Level& l) { return l.function; });
            // Blocks count only inside a function with code and outside any open struct. Otherwise
            // no record is written, but the level is still pushed and the children are read.
            if (!function || function->declaration || !texts_.empty() || w.low == kNoValue) break;
            ScopeRecord block{};
            block.kind = kScopeBlock;
            block.address = w.low;
            block.size = w.high == kNoValue || w.high < w.low ? 0 : w.high - w.low;
            block.name = 1;
            if (!Add(block)) return false;
            level.block = true;
            break;
        }
        case kTagParameter:
        case kTagLocalVariable:
        case kTagGlobalVariable:
            if (!Variable(tag, w)) return false;
            break;
        case kTagStruct:
        case kTagUnion:
        case kTagClass: {
            // Without a size or members the type is incomplete, and it is made an alias of type
            // 0x86 so that references to it still resolve.
            if (w.byteSize == kNoValue || !children) {
                own.Ref(0x86);
                break;
            }
            if (texts_.size() == kMaxOpenTexts) return Error(kLdBadFormat);
            OpenText t;
            t.offset = offset;
            t.name = w.named ? w.name : "";
            // Numbered before the members are read, so a member that points back to its own struct
            // gets the same number.
            t.number = Slot(offset);
            t.head.Byte(tag == kTagClass ? kTypeKindClass : kTypeKindStruct)
                .Size(w.byteSize)
                .Byte(kTypeItemSize16)
                .Word16(0);
            t.head.Name(t.name);
            texts_.push_back(std::move(t));
            level.openText = true;
            break;
        }
        case kTagMember:
        case kTagInheritance:
            if (!Member(tag, end, w)) return false;
            // Member may have raised skipTo_; the level must not be pushed then, as its children
            // are never visited.
            if (offset < skipTo_) return true;
            break;
        case kTagEnum:
            if (w.elements.empty())
                own.Ref(kInt);
            else if (!Enum(w, Slot(offset)))
                return false;
            break;
        case kTagTypedef: own.Ref(w.type == kNoValue ? 0x8F : w.type); break;
        case kTagArray:
            if (!Array(w, Slot(offset))) return false;
            break;
        default: break;
    }
    if (own.Length() != 0 && !Define(Slot(offset), own.Bytes())) return false;
    // An entry without children is let through at the limit, since its level is closed again at
    // once.
    if (levels_.size() == kMaxLevels && children) return Error(kLdBadFormat);
    levels_.push_back(level);
    // Without children the level closes at once: a block still gets its end record.
    return children || Close();
}

std::int16_t Reader::Run() {
    // The steps after the walk also run when it failed, so no module stays open and added symbols
    // are sorted in.
    const std::int16_t result = Walk();
    EndModule();
    if (publicsAdded_) SymSortIndex();
    return result;
}

std::int16_t Reader::Walk() {
    // Starts behind both the types already in the table and the numbers reserved below the
    // program's first type, so no existing type is overwritten.
    next_ = std::max<TypeNumber>(SymTypeCounter() + kTypeTableBase, g_ldFirstProgramType);
    ByteCursor c(s_.debug);
    while (!c.AtEnd() && result_ == kLdOk) {
        const auto offset = static_cast<std::uint32_t>(c.Position());
        // Done before the entry is read, so that it lands in the right scope. Several levels can
        // end at the same offset; they close innermost first.
        while (!levels_.empty() && levels_.back().sibling <= offset) {
            if (!Close()) return result_;
        }
        const std::uint32_t length = c.U32();
        // The length includes its own four bytes. A smaller one would make length - 4 wrap, hence
        // the order of the tests.
        if (c.Failed() || length < kNullEntry || length - 4 > c.Remaining()) return kLdBadFormat;
        if (length > kLongestEntry) break;
        // Taking the whole body moves the main cursor to the next entry, so the skips below need
        // no further step.
        ByteCursor body(c.Take(length - 4));
        const std::uint32_t end = offset + length;
        if (length < kMinEntry || offset < skipTo_) continue;
        const std::uint16_t tag = body.U16();
        // Outside a unit only a unit entry makes sense; anything else ends the walk quietly, like
        // an overlong entry.
        if (levels_.empty() && tag != kTagUnit) break;
        if (tag == kTagCommonType) {
            const TypeNumber n = body.U32();
            // The common table's numbers lie below the program's first type.
            if (body.Failed() || n >= g_ldFirstProgramType) return kLdBadFormat;
            // The entry becomes an alias of the common type, so references by offset work as for
            // any other type.
            TypeStringBuilder text;
            text.Ref(n);
            if (!Define(Slot(offset), text.Bytes())) return result_;
            continue;
        }
        Work w;
        w.sibling = end;
        if (!Attributes(body, w)) return result_;
        // Siblings lie behind their entry: a sibling before it would loop.
        if (w.sibling < end) return kLdBadFormat;
        // The return value is not needed: a failure is in result_, which the loop tests.
        Entry(tag, offset, end, w);
    }
    while (result_ == kLdOk && !levels_.empty()) Close();
    return result_;
}

}  // namespace

int LdDwarf1AddLines(std::span<const std::uint8_t> line, std::size_t from, std::size_t to, std::uint32_t base,
                     bool zeroNeedsMark) {
    ByteCursor c(line.first(std::min(to, line.size())), std::min(from, to));
    // An entry is 10 bytes: line number, two-byte position, address offset from the base. A
    // shorter rest at the end is ignored.
    while (c.Remaining() >= 10) {
        const std::uint32_t number = c.U32() & 0xFFFF;
        c.U16();
        const std::uint32_t delta = c.U32();
        if (number != 0) {
            if (SymAddLine(number, base + delta) == 1) return 1;
            continue;
        }
        // -XCW: a line 0 ends the table only before an entry of position 0xFFFF.
        if (!zeroNeedsMark || c.Remaining() < 10) return 0;
        // A second cursor looks at the next entry's position field, 4 bytes in, and leaves the
        // main one in place, so that entry is still read if the table goes on.
        ByteCursor next(c.Bytes(), c.Position() + 4);
        if (next.U16() == 0xFFFF) return 0;
    }
    return 0;
}

std::uint32_t g_ldDwarf1ProducerVersion = 0;
std::vector<Dwarf1UnitDirectory> g_ldDwarf1Directories;

// Skips the first 6 characters and reads up to three numbers parted by dots: "2.4.1" behind them
// gives 0x20401, and "4" alone gives 0x40000, as missing parts stay 0. A string with nothing
// behind the prefix gives 0.
std::uint32_t LdDwarf1ParseProducer(std::string_view producer) {
    if (producer.size() < 7) return 0;
    std::uint32_t numbers[3] = {};
    std::size_t at = 6;
    for (std::uint32_t& n : numbers) {
        const std::size_t first = at;
        while (at < producer.size() && producer[at] >= '0' && producer[at] <= '9') {
            // Capping at each digit keeps the next multiplication by 10 far from overflow, however
            // many digits follow.
            n = std::min<std::uint32_t>(n * 10 + static_cast<std::uint32_t>(producer[at] - '0'), 0xFFFF);
            ++at;
        }
        if (at == first || at == producer.size() || producer[at] != '.') break;
        ++at;
    }
    return numbers[0] * 0x10000 + numbers[1] * 0x100 + numbers[2];
}

std::int16_t LdDwarf1Read(const Dwarf1Sections& sections) {
    // Reset before the test for an empty section, so a load without debug entries does not keep
    // the values of the one before.
    g_ldDwarf1ProducerVersion = 0;
    g_ldDwarf1Directories.clear();
    if (sections.debug.empty()) return kLdOk;
    Reader reader(sections);
    return reader.Run();
}
