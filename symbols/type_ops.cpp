/*
 * Interprets the type numbers and type strings of the symbol database: it resolves typedefs,
 * computes sizes, walks struct members, compares types and writes them as C-like text. Work on a
 * type usually starts with Resolve, which turns a number into a built-in, an occupied table entry
 * or kTypeNone; a TypeStringReader then takes the entry's string apart field by field. Strings can
 * refer to each other in circles, so the recursive functions carry a depth and stop past
 * kTypeWalkDepth. Member walks start with ValMemberCount, which sets up the cursor that
 * ValNextMember advances. Malformed strings mostly yield 0, false or kTypeNone instead of an
 * abort.
 */
#include "symbols/type_ops.h"

#include <algorithm>
#include <cstring>

#include "engine/console.h"
#include "engine/format.h"
#include "engine/messages.h"
#include "engine/retmain.h"
#include "store/symbol_handle.h"
#include "symbols/type_table.h"

namespace {

// Array levels beyond the eighth are not recorded and so do not appear in the text.
constexpr std::size_t kMaxDimensions = 8;
// A type reference inside a string: one kind byte and a four-byte number.
constexpr std::size_t kRefBytes = 5;

// Indexed by the low four bits of a built-in number, as is the size table below; the two must stay
// in step. Number 0x22 has index 2 with a pointer bit, so it prints as "int *" and its size is 4,
// not taken from the table.
constexpr const char* kBuiltinNames[16] = {"char",  "short",  "int", "", "uchar", "ushort", "uint", "",
                                           "float", "double", "",    "", "",      "",       "bool", "void"};
constexpr std::uint8_t kBuiltinSizes[16] = {1, 2, 4, 8, 1, 2, 4, 8, 4, 8, 0, 0, 0, 0, 1, 0};

// Only a string that is nothing but a reference is an alias to be followed; a longer one carries a
// tag as well and stays a type of its own.
bool IsBareTypedef(TypeString s) { return s.length == kRefBytes && s.Kind() == kTypeKindTypedef; }

bool IsTaggedReference(TypeString s) {
    // The shortest such string has 10 bytes: the reference in bytes 0 to 4, the tag marker at 5
    // and the tag's four-byte handle from 6.
    return s.length >= 2 * kRefBytes && s.Kind() == kTypeKindTypedef && s.bytes[kRefBytes] == kTypeItemTag;
}

// The type number behind the kind byte of a reference string.
TypeNumber ReferencedType(TypeString s) {
    // Starts at 0 because the kind byte of the string is itself the first byte of the reference.
    TypeStringReader reader(s, 0);
    TypeNumber n = kTypeNone;
    return reader.Ref(n) ? n : kTypeNone;
}

// Past the size field of an array: the element reference, or 0.
TypeNumber ArrayElement(TypeString s, std::uint32_t& sizeBits) {
    TypeStringReader reader(s, 1);
    sizeBits = 0;
    if (!reader.SizeField(sizeBits)) return kTypeNone;
    TypeNumber element = kTypeNone;
    return reader.Ref(element) ? element : kTypeNone;
}

// Pointer strings: the form byte and the target.
TypeNumber PointerTarget(TypeString s, std::uint8_t& form) {
    TypeStringReader reader(s, 1);
    form = 0;
    if (!reader.Byte(form)) return kTypeNone;
    TypeNumber target = kTypeNone;
    return reader.Ref(target) ? target : kTypeNone;
}

TypeNumber Resolve(TypeNumber n) {
    // Follows bare typedefs until something else turns up: if 514 is an alias of 513 and 513 an
    // alias of built-in 2, the result is 2. Tagged references are not followed. The bound ends a
    // chain that leads back to itself.
    for (int depth = 0; depth <= kTypeWalkDepth; ++depth) {
        // The alternative "no type" value lies above the table base, so it must be caught before n
        // is taken for a table number.
        if (n == kTypeNoneAlt || (n >= kTypeBuiltinLimit && n < kTypeTableBase)) return kTypeNone;
        if (n < kTypeBuiltinLimit) return n;
        const TypeString s = SymTypeString(n);
        if (!IsBareTypedef(s)) return SymTypeSlot(n) != nullptr ? n : kTypeNone;
        n = ReferencedType(s);
    }
    return kTypeNone;  // a typedef cycle
}

std::uint32_t Size(TypeNumber n, int depth) {
    if (depth > kTypeWalkDepth) return 0;
    n = Resolve(n);
    if (n == kTypeNone) return 0;
    if (n < kTypeBuiltinLimit) return (n & kTypePointerBits) != 0 ? 4 : kBuiltinSizes[n & kTypeBaseMask];
    // Built-ins are answered above even when the debug area is full; only table types lose their
    // size.
    if (g_symProgram.debugAreaFull) return 0;
    const TypeString s = SymTypeString(n);
    if (s.Empty()) return 0;
    switch (s.Kind()) {
        case kTypeKindBitField:
        case kTypeKindFunction: return 0;
        case kTypeKindArray: {
            std::uint32_t bits = 0;
            const TypeNumber element = ArrayElement(s, bits);
            // Outside DWARF the size field holds the total in bits, so 320 means 40 bytes. In
            // DWARF it holds the number of elements, so 10 with a 4-byte element also gives 40.
            // That product is formed in 64 bits and capped, so a huge array does not wrap round to
            // a small size.
            if (g_symProgram.debugDialect != kDebugDialectDwarf) return bits >> 3;
            const std::uint64_t total = std::uint64_t{bits} * Size(element, depth + 1);
            return static_cast<std::uint32_t>(std::min<std::uint64_t>(total, 0xFFFFFFFF));
        }
        case kTypeKindStruct:
        case kTypeKindClass: {
            std::uint32_t bytes = 0;
            return ValReadTypeSize(s, bytes) != 0 ? bytes : 0;
        }
        case kTypeKindPointer: {
            std::uint8_t form = 0;
            const TypeNumber target = PointerTarget(s, form);
            // A reference counts as the object it refers to, while other pointers have the size of
            // the pointer itself.
            if (form == kPointerFormReference) return Size(target, depth + 1);
            return form > kPointerForm4 ? 2 : 4;
        }
        case kTypeKindEnum: {
            TypeStringReader reader(s, 1);
            TypeNumber underlying = kTypeNone;
            // An enum whose underlying type cannot be read counts as 4 bytes.
            return reader.Ref(underlying) ? Size(underlying, depth + 1) : 4;
        }
        case kTypeKindTypedef:  // a tagged reference has its target's size
            return Size(ReferencedType(s), depth + 1);
        default: EngAbort(kMsgInternalError);
    }
}

// Whether every member of the struct lies at offset 0 (no bit field, no
// static member), and how many there are.
bool AllAtZero(TypeString s, std::uint32_t& count) {
    MemberCursor cursor;
    count = ValMemberCount(s, cursor);
    MemberInfo member;
    std::uint32_t seen = 0;
    while (ValNextMember(cursor, member)) {
        ++seen;
        if (member.location != MemberInfo::Location::kOffset || member.offset != 0) return false;
    }
    // ValNextMember also returns false on an entry it cannot read, so a walk that ended early is
    // told apart here by its count. An empty struct passes with a count of 0, which is why the
    // caller also asks for more than one member.
    return seen == count;
}

// Collects the parts of a type's text during BaseText's descent; ValTypeTextOf puts them together.
// Each dims entry holds the total size of an array level and the size of its element, with the
// innermost level first.
struct TextState {
    std::string text;
    std::uint32_t dims[kMaxDimensions][2] = {};
    std::size_t dimCount = 0;
    bool functionMark = false;
    bool pointerToArray = false;  // a pointer whose target is an array: "(*)" before the dimensions
};

void AppendName(TextState& t, TypeStringReader& reader) {
    std::string_view name;
    if (reader.Name(name)) {
        t.text += name;
        t.text += ' ';
    }
}

// Descends to the innermost type before adding its own part, so the base name comes first and
// marks follow on the way back. A pointer to a function returning int leaves "int (*" with
// functionMark set, which ValTypeTextOf closes to "(int (*)())".
void BaseText(TextState& t, TypeNumber n, int depth) {
    if (depth > kTypeWalkDepth) return;
    // Small numbers print as built-ins as they are (the value printer's chars
    // are type 0); table types print after resolving their typedefs.
    if (n >= kTypeBuiltinLimit) {
        n = Resolve(n);
        if (n == kTypeNone) return;
    } else if (n == kTypeNone && depth > 0) {
        // Type 0 prints as "char" only when asked for directly; reached through another type it
        // means that there is no target, and nothing is added.
        return;
    }
    if (n < kTypeBuiltinLimit) {
        t.text += kBuiltinNames[n & kTypeBaseMask];
        t.text += ' ';
        if ((n & kTypePointerBits) != 0) t.text += '*';
        return;
    }
    const TypeString s = SymTypeString(n);
    switch (s.Kind()) {
        case kTypeKindPointer: {
            std::uint8_t form = 0;
            const TypeNumber target = PointerTarget(s, form);
            const std::size_t dimsBefore = t.dimCount;
            BaseText(t, target, depth + 1);
            if (form == kPointerFormReference) return;
            // Recorded dimensions mean that the target is an array. The star then has to stand in
            // brackets before the dimensions, so a flag is set: a pointer to int[3] becomes "(int
            // (*)[3])", while an array of three int pointers becomes "(int *[3])".
            if (t.dimCount == 0) {
                t.text += '*';
            } else if (dimsBefore == 0 && !t.functionMark) {
                t.pointerToArray = true;
            }
            return;
        }
        case kTypeKindArray: {
            std::uint32_t bits = 0;
            const TypeNumber element = ArrayElement(s, bits);
            BaseText(t, element, depth + 1);
            if (t.dimCount < kMaxDimensions) {
                // Added after the descent into the element, which puts the innermost level first.
                // For int[2][3] the entries are 12 and 4, then 24 and 12.
                t.dims[t.dimCount][0] = Size(n, depth);
                t.dims[t.dimCount][1] = Size(element, depth + 1);
                ++t.dimCount;
            }
            return;
        }
        case kTypeKindFunction: {
            TypeStringReader reader(s, 1);
            std::uint8_t mark = 0;
            reader.Byte(mark);
            TypeNumber result = kTypeNone;
            if (reader.Peek() == kTypeReturnsNothing) {
                t.text += "void ";
            } else if (reader.Ref(result)) {
                BaseText(t, result, depth + 1);
            }
            t.text += '(';
            t.functionMark = true;
            return;
        }
        case kTypeKindStruct:
        case kTypeKindClass: {
            std::uint32_t count = 0;
            if (s.Kind() == kTypeKindClass) {
                t.text += "class ";
            } else {
                // Strings have no union kind, so a union is inferred: more than one member, all at
                // offset 0. AllAtZero fills in count before the right side of && reads it.
                t.text += AllAtZero(s, count) && count > 1 ? "union " : "struct ";
            }
            TypeStringReader reader(s, 1);
            std::uint32_t ignored = 0;
            // Size and count are read only to reach the name that follows them.
            if (reader.SizeField(ignored) && reader.CountField(ignored)) AppendName(t, reader);
            return;
        }
        case kTypeKindEnum: {
            t.text += "enum ";
            TypeStringReader reader(s, 1);
            TypeNumber underlying = kTypeNone;
            reader.Ref(underlying);
            AppendName(t, reader);
            return;
        }
        case kTypeKindBitField: t.text += "uint "; return;
        case kTypeKindTypedef: BaseText(t, ReferencedType(s), depth + 1); return;
        default: return;  // no string, or a kind that has no text
    }
}

TextState TextOf(TypeNumber type) {
    TextState t;
    BaseText(t, type, 0);
    return t;
}

// Comparisons visited by one ValSameType: structs whose members refer to each
// other would otherwise branch at every level of the depth bound.
constexpr int kSameTypeBudget = 10000;

// Compares structure, not names: two structs match when their sizes, member counts and member
// types agree in order. Member names and offsets are not compared, though the string lengths must
// be equal.
bool Same(TypeNumber a, TypeNumber b, int depth, int& budget) {
    a = Resolve(a);
    b = Resolve(b);
    // Also true when neither number resolves to a type, as both are then kTypeNone.
    if (a == b) return true;
    if (a < kTypeBuiltinLimit || b < kTypeBuiltinLimit) return false;
    // Past the bounds they count as the same, as beyond the depth.
    if (depth > kTypeWalkDepth || --budget <= 0) return true;
    const TypeString sa = SymTypeString(a);
    const TypeString sb = SymTypeString(b);
    if (sa.length != sb.length || sa.Kind() != sb.Kind()) return false;
    switch (sa.Kind()) {
        case kTypeKindArray: {
            std::uint32_t bitsA = 0;
            std::uint32_t bitsB = 0;
            const TypeNumber ea = ArrayElement(sa, bitsA);
            const TypeNumber eb = ArrayElement(sb, bitsB);
            if (bitsA != bitsB) return false;
            // Two arrays that both lack an element reference are equal once their size fields
            // agree.
            return (ea == kTypeNone && eb == kTypeNone) || Same(ea, eb, depth + 1, budget);
        }
        case kTypeKindStruct:
        case kTypeKindClass: {
            std::uint32_t sizeA = 0;
            std::uint32_t sizeB = 0;
            if (ValReadTypeSize(sa, sizeA) == 0 || ValReadTypeSize(sb, sizeB) == 0 || sizeA != sizeB) return false;
            MemberCursor ca;
            MemberCursor cb;
            if (ValMemberCount(sa, ca) != ValMemberCount(sb, cb)) return false;
            MemberInfo ma;
            MemberInfo mb;
            for (;;) {
                const bool moreA = ValNextMember(ca, ma);
                const bool moreB = ValNextMember(cb, mb);
                if (moreA != moreB) return false;
                if (!moreA) return true;
                if (!Same(ma.type, mb.type, depth + 1, budget)) return false;
            }
        }
        case kTypeKindPointer: {
            std::uint8_t formA = 0;
            std::uint8_t formB = 0;
            const TypeNumber ta = PointerTarget(sa, formA);
            const TypeNumber tb = PointerTarget(sb, formB);
            // Byte 2 is the kind byte of the target reference, after the pointer's own kind and
            // form bytes; the length test has to come before it is read.
            if (formA != formB || sa.length < 3 || sa.bytes[2] != sb.bytes[2]) return false;
            return Same(ta, tb, depth + 1, budget);
        }
        // For the remaining kinds, equal length and kind are enough; the contents of function,
        // enum and tagged reference strings are not compared.
        default: return true;
    }
}

// A member's entry: qualifiers, its name and its location; the cursor is
// left behind the numbers that may follow.
bool ReadEntry(TypeStringReader& reader, MemberInfo& member) {
    reader.SkipQualifiers();
    if (!reader.Name(member.name)) return false;
    // Callers reuse one MemberInfo for a whole walk, so fields that this entry does not set must
    // not keep the previous member's values.
    member.qualifier = {};
    member.bitWidth = member.bitPosition = 0;
    member.offset = 0;
    const std::uint8_t lead = reader.Peek();
    if (lead == kTypeBitFieldLocation) {
        std::uint8_t ignored = 0;
        reader.Byte(ignored);
        member.location = MemberInfo::Location::kBitField;
        // The offset of a bit field is optional: without a 32-bit item here it stays 0, and width
        // and position follow directly.
        if (reader.Peek() == kTypeItemWord32 && !reader.OffsetField(member.offset)) return false;
        if (!reader.Byte(member.bitWidth) || !reader.Byte(member.bitPosition)) return false;
    } else if (lead == kTypeStaticMemberLocation) {
        std::uint8_t ignored = 0;
        std::uint8_t length = 0;
        reader.Byte(ignored);
        if (!reader.Byte(length)) return false;
        // The qualifier's length comes from the string itself, so it is checked against what is
        // left before the text is taken.
        if (reader.Remaining() < length) return false;
        member.location = MemberInfo::Location::kStatic;
        member.qualifier = reader.Text(length);
        if (member.qualifier.size() != length) return false;
    } else {
        member.location = MemberInfo::Location::kOffset;
        if (!reader.OffsetField(member.offset)) return false;
    }
    // Extra numbers are passed over so that the reader's position is where the next entry, or in
    // the interleaved layout the next type reference, begins.
    reader.SkipNumbers();
    return true;
}

}  // namespace

TypeNumber ValResolveTypedef(TypeNumber n) { return Resolve(n); }

std::uint32_t ValSizeOfType(TypeNumber n) { return Size(n, 0); }

std::uint32_t ValMemberCount(TypeString s, MemberCursor& cursor) {
    // Reset first, so that a failed call does not leave the cursor on the struct of an earlier
    // walk.
    cursor = MemberCursor{};
    if (s.Kind() != kTypeKindStruct && s.Kind() != kTypeKindClass) return 0;
    TypeStringReader reader(s, 1);
    std::uint32_t bits = 0;
    std::uint32_t count = 0;
    std::string_view tag;
    if (!reader.SizeField(bits) || !reader.CountField(count) || !reader.Name(tag)) return 0;
    cursor.string = s;
    cursor.typeAt = reader.Position();
    // Members come in two layouts: all type references followed by all entries, or each reference
    // directly followed by its entry. A name item one reference further on marks the second.
    cursor.interleaved = g_symProgram.debugDialect == kDebugDialectDwarf && reader.Peek(kRefBytes) == kTypeItemName;
    // With three members and the first reference at 20, the entries start at 35 in the separate
    // layout and at 25 in the interleaved one.
    cursor.entryAt = cursor.typeAt + (cursor.interleaved ? kRefBytes : std::size_t{count} * kRefBytes);
    cursor.remaining = count;
    return count;
}

// Reads a member's type and entry with two readers and moves the cursor only when both succeed.
// After a failure the cursor stays put, though member may be partly filled, so its contents count
// only when the result is true.
bool ValNextMember(MemberCursor& cursor, MemberInfo& member) {
    if (cursor.remaining == 0) return false;
    TypeStringReader types(cursor.string, cursor.typeAt);
    if (!types.Ref(member.type)) return false;
    TypeStringReader entries(cursor.string, cursor.interleaved ? types.Position() : cursor.entryAt);
    if (!ReadEntry(entries, member)) return false;
    --cursor.remaining;
    if (cursor.interleaved) {
        // In the interleaved layout the next type reference starts where this entry ended;
        // otherwise the two positions advance independently.
        cursor.typeAt = entries.Position();
        cursor.entryAt = cursor.typeAt + kRefBytes;
    } else {
        cursor.typeAt = types.Position();
        cursor.entryAt = entries.Position();
    }
    return true;
}

// A result of 0 means no arguments, a type that is not a function or a string that breaks off; the
// callers cannot tell these apart.
std::uint32_t ValArgumentCount(TypeNumber n) {
    n = Resolve(n);
    const TypeString s = SymTypeString(n);
    if (s.Kind() != kTypeKindFunction) return 0;
    TypeStringReader reader(s, 1);
    std::uint8_t b = 0;
    if (!reader.Byte(b) || b != kTypeFunctionMark) return 0;
    TypeNumber result = kTypeNone;
    if (reader.Peek() == kTypeReturnsNothing) {
        // The "returns nothing" byte stands in place of the result reference and must be consumed
        // to reach the argument count.
        reader.Byte(b);
    } else if (!reader.Ref(result)) {
        return 0;
    }
    std::uint8_t count = 0;
    if (!reader.Byte(b) || b != kTypeArgCountMark || !reader.Byte(count)) return 0;
    return count;
}

int ValSameType(TypeNumber a, TypeNumber b) {
    // One budget is shared by all branches of the comparison, so the total work stays bounded
    // however widely the members branch.
    int budget = kSameTypeBudget;
    return Same(a, b, 0, budget) ? 1 : 0;
}

std::string ValTypeTextOf(TypeNumber type) {
    TextState t = TextOf(type);
    std::string text = "(" + t.text;
    if (t.pointerToArray) text += "(*)";
    // Goes backwards because the innermost level was stored first: int[2][3] gives 24 / 12 and
    // then 12 / 4, so the text is "(int [2][3])". An unknown size prints as "[]", which also
    // avoids dividing by zero.
    for (std::size_t d = t.dimCount; d-- > 0;) {
        const std::uint32_t total = t.dims[d][0];
        const std::uint32_t element = t.dims[d][1];
        if (total == 0 || element == 0) {
            text += "[]";
        } else {
            char digits[16];
            ConFormatToBuffer(digits, sizeof digits, "[%lu]", total / element);
            text += digits;
        }
    }
    if (t.functionMark) text += ")()";
    return text + ")";
}

void ValTypeText(const TypedValue& value) { ConPuts(ValTypeTextOf(value.type).c_str()); }

// Prints only the collected base text, without the outer brackets or dimensions, but returns the
// size of the full type: an array of ten ints prints "int " and returns 40.
std::uint32_t ValBaseTypeText(TypeNumber n) {
    ConPuts(TextOf(n).text.c_str());
    return ValSizeOfType(n);
}

void SymTypeTagName(char* name, std::size_t capacity, TypeNumber type) {
    if (std::strcmp(name, "%%S") != 0) return;
    const TypeString s = SymTypeString(type);
    if (!IsTaggedReference(s)) return;
    // Starts at byte 6, past the five-byte reference and the tag marker, where the handle of the
    // tag name lies. If it cannot be read, the name stays "%%S".
    TypeStringReader reader(s, kRefBytes + 1);
    std::uint32_t handle = 0;
    if (reader.Word32(handle)) SymNameText(handle, std::span(name, capacity));
}
