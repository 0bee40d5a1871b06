/*
 * Answers questions about a type number by resolving its typedefs and then reading its type string
 * item by item. The queries that depend on a type's kind start from ValDescribe, and one that does
 * not fit the kind returns 0, 0xFF, false or an empty name. Only the search for an enumerator by
 * name walks the type table itself. Items are read in stored order, so an earlier item must be
 * read even when only a later one is wanted. No state is kept between calls.
 */
#include "symbols/value_types.h"

#include "symbols/type_table.h"

namespace {

ValKind KindOfString(const TypeString& text) {
    switch (text.Kind()) {
        case kTypeKindPointer: return ValKind::kPointer;
        case kTypeKindArray: return ValKind::kArray;
        case kTypeKindFunction: return ValKind::kFunction;
        case kTypeKindStruct:
        case kTypeKindClass: return ValKind::kStruct;
        case kTypeKindEnum: return ValKind::kEnum;
        case kTypeKindBitField: return ValKind::kBitField;
        default: return ValKind::kNone;
    }
}

// Behind an enum's kind byte: its underlying type (0 when it names none), and
// the reader left on its tag.
TypeNumber EnumUnderlying(TypeStringReader& r) {
    // Without a reference item nothing more is consumed, which leaves the reader on the tag in
    // either case.
    r.Seek(1);
    TypeNumber underlying = 0;
    if (r.Peek() == kTypeItemRef && !r.Ref(underlying)) return 0;
    return underlying;
}

// An enumerator's value: 0x88 and a byte, 0x89 and 16 bits, 0x90 and 32 bits,
// or any other byte standing for itself.
bool EnumeratorValue(TypeStringReader& r, std::uint32_t& value) {
    std::uint8_t b = 0;
    if (!r.Byte(b)) return false;
    if (b == kTypeItemByte) {
        std::uint8_t v = 0;
        if (!r.Byte(v)) return false;
        // Bytes and 16-bit values are zero-extended: 0x89 with 0xFFFF gives 65535, not -1. A
        // negative enumerator can therefore come only from the 32-bit form.
        value = v;
    } else if (b == kTypeItemWord16) {
        std::uint16_t v = 0;
        if (!r.Word16(v)) return false;
        value = v;
    } else if (b == kTypeItemWord32) {
        return r.Word32(value);
    } else {
        value = b;
    }
    return true;
}

// True when an enumerator's value is negative (as a 32-bit number).
bool EnumHasNegative(const TypeString& text) {
    TypeStringReader r(text);
    EnumUnderlying(r);
    std::string_view name;
    // The tag stands before the first enumerator and has to be read past; taken as an enumerator
    // name, it would shift every later name and value pair.
    if (!r.Name(name)) return false;
    std::uint32_t v = 0;
    while (!r.AtEnd() && r.Name(name) && EnumeratorValue(r, v)) {
        if (static_cast<std::int32_t>(v) < 0) return true;
    }
    return false;
}

}  // namespace

ValType ValDescribe(std::uint32_t type) {
    ValType t;
    t.number = ValResolveTypedef(type);
    if (t.number == kTypeNone || t.number == kTypeNoneAlt) {
        // Both "no type" numbers become 0, so callers have one value to test; the kind stays
        // kNone.
        t.number = 0;
        return t;
    }
    // Built-in numbers have no type string, so text stays empty for them and must not be relied
    // on.
    if (TypeIsBuiltin(t.number)) {
        t.kind = TypeIsBuiltinPointer(t.number) ? ValKind::kPointer : ValKind::kScalar;
        return t;
    }
    t.text = SymTypeString(t.number);
    t.kind = KindOfString(t.text);
    return t;
}

// An enum without a negative enumerator is unsigned, as the compiler makes
// it: a bit field of it is not sign-extended.
std::uint32_t ValScalarBase(std::uint32_t type) {
    // Follows an enum to its underlying type, which may itself be an enum, until a built-in ends
    // the chain. The depth limit ends a chain that refers back to itself with 0xFF.
    std::uint32_t current = type;
    bool inEnum = false;
    bool unsignedEnum = false;
    for (int depth = 0; depth < kValTypeDepth; ++depth) {
        const ValType t = ValDescribe(current);
        if (t.kind == ValKind::kScalar) {
            const std::uint32_t base = t.number & kTypeBaseMask;
            const bool signedInteger = base == kBuiltinChar || base == kBuiltinShort || base == kBuiltinInt;
            // Adding 4 turns a signed base into its unsigned counterpart. This happens only when
            // the scalar was reached through an enum; a plain int keeps its sign.
            return unsignedEnum && signedInteger ? base + 4 : base;
        }
        if (t.kind == ValKind::kBitField) return kBuiltinUint;
        if (t.kind != ValKind::kEnum) return 0xFF;
        // Only the outermost enum's enumerators decide the sign; enums further down the chain
        // supply just the size.
        if (!inEnum) {
            inEnum = true;
            unsignedEnum = !EnumHasNegative(t.text);
        }
        TypeStringReader r(t.text);
        current = EnumUnderlying(r);
        if (current == 0) return unsignedEnum ? kBuiltinUint : kBuiltinInt;
    }
    return 0xFF;
}

bool ValIsSignedBase(std::uint32_t base) {
    return base == kBuiltinChar || base == kBuiltinShort || base == kBuiltinInt || base == kBuiltinLong8;
}

std::uint32_t ValTargetType(std::uint32_t type) {
    const ValType t = ValDescribe(type);
    // The loader bit keeps a pointer to char (base 0) from naming no type.
    if (t.kind == ValKind::kPointer && TypeIsBuiltin(t.number)) return (t.number & ~kTypePointerBits) | kTypeLoaderBit;
    if (t.kind != ValKind::kPointer && t.kind != ValKind::kArray) return 0;
    // Reading starts behind the kind byte. A pointer has a form byte before its target reference
    // and an array has its size field, so the matching item must be consumed first.
    TypeStringReader r(t.text, 1);
    std::uint8_t form = 0;
    std::uint32_t bits = 0;
    TypeNumber target = 0;
    const bool ok = t.kind == ValKind::kPointer ? r.Byte(form) : r.SizeField(bits);
    return ok && r.Ref(target) ? target : 0;
}

std::uint32_t ValTypeSize(std::uint32_t type) { return ValSizeOfType(type); }

std::uint32_t ValElementCount(std::uint32_t type) {
    // A zero element size must be caught before the division. Otherwise 40 bytes of 4-byte
    // elements give 10, and a remainder is dropped.
    const std::uint32_t element = ValTypeSize(ValTargetType(type));
    return element == 0 ? 0 : ValTypeSize(type) / element;
}

std::uint32_t ValMembersOf(std::uint32_t structType, MemberCursor& cursor) {
    const ValType t = ValDescribe(structType);
    if (t.kind != ValKind::kStruct) return 0;
    return ValMemberCount(t.text, cursor);
}

bool ValFindMember(std::uint32_t structType, std::string_view name, MemberInfo& member) {
    MemberCursor cursor;
    const std::uint32_t count = ValMembersOf(structType, cursor);
    // The member is overwritten on each step, so after a false result it may hold the last one
    // read. The first exact match wins.
    for (std::uint32_t i = 0; i < count && ValNextMember(cursor, member); ++i) {
        if (member.name == name) return true;
    }
    return false;
}

std::string_view ValTypeTag(std::uint32_t type) {
    const ValType t = ValDescribe(type);
    TypeStringReader r(t.text);
    std::string_view tag;
    if (t.kind == ValKind::kStruct) {
        std::uint32_t bits = 0;
        std::uint32_t count = 0;
        r.Seek(1);
        // The tag follows the size and the member count, so both are read although neither is
        // used.
        if (r.SizeField(bits) && r.CountField(count) && r.Name(tag)) return tag;
    } else if (t.kind == ValKind::kEnum) {
        EnumUnderlying(r);
        if (r.Name(tag)) return tag;
    }
    return {};
}

std::string_view ValEnumeratorName(std::uint32_t enumType, std::uint32_t value) {
    const ValType t = ValDescribe(enumType);
    if (t.kind != ValKind::kEnum) return {};
    TypeStringReader r(t.text);
    EnumUnderlying(r);
    std::string_view name;
    if (!r.Name(name)) return {};
    std::uint32_t v = 0;
    while (!r.AtEnd() && r.Name(name) && EnumeratorValue(r, v)) {
        // The first match wins: with A = 1 and B = 1, the value 1 gives "A". All 32 bits are
        // compared, so a narrower value must be widened by the caller beforehand.
        if (v == value) return name;
    }
    return {};
}

bool ValFindEnumerator(std::string_view name, std::uint32_t& enumType, std::uint32_t& value) {
    // One past the last type in the table. Typedefs need no resolving here, as every table entry
    // is visited directly.
    const std::uint32_t last = kTypeTableBase + SymTypeCounter();
    for (std::uint32_t type = kTypeTableBase; type < last; ++type) {
        const TypeString text = SymTypeString(type);
        if (text.Kind() != kTypeKindEnum) continue;
        TypeStringReader r(text);
        EnumUnderlying(r);
        std::string_view tag;
        if (!r.Name(tag)) continue;
        std::string_view enumerator;
        std::uint32_t v = 0;
        while (!r.AtEnd() && r.Name(enumerator) && EnumeratorValue(r, v)) {
            if (enumerator != name) continue;
            // The outputs are written only on a match; a failed search leaves the caller's
            // variables as they were.
            enumType = type;
            value = v;
            return true;
        }
    }
    return false;
}
