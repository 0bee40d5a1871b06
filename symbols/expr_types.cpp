// Types in C expressions: casts and the types they name, members, elements,
// dereferences, and the pointer and array types the evaluator makes itself.
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/char_tests.h"
#include "symbols/expr.h"
#include "symbols/expr_parts.h"
#include "symbols/expr_state.h"
#include "symbols/expr_value.h"
#include "symbols/public_symbols.h"
#include "symbols/type_table.h"
#include "symbols/value_types.h"

namespace {

constexpr int kMaxDimensions = 8;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The word at the cursor when it is exactly word (letters compared as written).
bool TakeWord(const char*& at, std::string_view word) {
    // strncmp stops at the text's terminator, so a cursor near the end is not read past. On a
    // mismatch the cursor stays put, ready for the next word to be tried.
    if (std::strncmp(at, word.data(), word.size()) != 0) return false;
    // Refuses a mere prefix: int does not match the start of integer.
    if (EngIsIdentChar(at[word.size()])) return false;
    at += word.size();
    return true;
}

void SkipBlanks(const char*& at) {
    while (IsBlank(*at)) ++at;
}

// A type string the evaluator made, found again instead of made twice.
std::uint32_t MakeType(const TypeStringBuilder& builder) {
    const std::uint8_t* bytes = builder.Bytes().data();
    const std::size_t length = builder.Length();
    // Handles made so far, kept across calls, so that naming int[3] again gives the same type
    // number and does not grow the type table.
    static std::vector<std::uint32_t> made;
    for (const std::uint32_t type : made) {
        const TypeString text = SymTypeString(type);
        if (text.length == length && std::memcmp(text.bytes, bytes, length) == 0) return type;
    }
    const std::uint32_t type = SymAppendType(builder.Bytes());
    if (type == 0) {
        ExprFail(kExprTypeTableFull);
        return 0;
    }
    // Only the latest 256 handles are searched. Dropping the oldest merely forgets it here: asking
    // for that type again appends a second copy.
    if (made.size() >= 256) made.erase(made.begin());
    made.push_back(type);
    return type;
}

// The first table type of the kinds whose tag is name (struct, union and
// class, or enum); 0 when none.
std::uint32_t FindTaggedType(std::string_view name, bool isEnum) {
    const std::uint32_t last = kTypeTableBase + SymTypeCounter();
    for (std::uint32_t type = kTypeTableBase; type < last; ++type) {
        const std::uint8_t kind = SymTypeString(type).Kind();
        const bool fits = isEnum ? kind == kTypeKindEnum : kind == kTypeKindStruct || kind == kTypeKindClass;
        // The kind is tested along with the tag, so a struct and an enum sharing a name are not
        // confused.
        if (fits && ValTypeTag(type) == name) return type;
    }
    return 0;
}

// The base type of a cast: modifier words combine as in C.
bool BaseType(const char*& at, std::uint32_t& type) {
    // Words are taken in any order until one fits nothing. False means no type word was read; true
    // with type 0 means the error is already set, so the caller must test ExprFailed before using
    // the type.
    bool isUnsigned = false;
    bool isShort = false;
    int longs = 0;
    bool anyWord = false;
    // int stands when only modifiers are given, as in (unsigned) or (long).
    std::uint32_t base = kBuiltinInt;
    bool baseNamed = false;
    for (;;) {
        SkipBlanks(at);
        if (TakeWord(at, "unsigned")) {
            isUnsigned = true;
        } else if (TakeWord(at, "long")) {
            ++longs;
        } else if (TakeWord(at, "signed") || TakeWord(at, "register")) {
        } else if (TakeWord(at, "short")) {
            isShort = true;
        } else if (!baseNamed && TakeWord(at, "void")) {
            base = kBuiltinVoid;
            baseNamed = true;
        } else if (!baseNamed && TakeWord(at, "char")) {
            base = kBuiltinChar;
            baseNamed = true;
        } else if (!baseNamed && TakeWord(at, "int")) {
            baseNamed = true;
        } else if (!baseNamed && TakeWord(at, "float")) {
            base = kBuiltinFloat;
            baseNamed = true;
        } else if (!baseNamed && TakeWord(at, "double")) {
            base = kBuiltinDouble;
            baseNamed = true;
        } else if (!baseNamed && TakeWord(at, "uchar")) {
            base = kBuiltinUchar;
            baseNamed = true;
        } else if (!baseNamed && (TakeWord(at, "uint") || TakeWord(at, "ulong"))) {
            base = kBuiltinUint;
            baseNamed = true;
        } else if (!anyWord && (TakeWord(at, "struct") || TakeWord(at, "union") || TakeWord(at, "enum"))) {
            // TakeWord has moved the cursor past the keyword, so its last four letters lie just
            // behind it: ruct, nion or enum.
            const bool isEnum = std::strncmp(at - 4, "enum", 4) == 0;
            SkipBlanks(at);
            const char* end = ExprIdentifierEnd(at);
            type = FindTaggedType(std::string_view(at, static_cast<std::size_t>(end - at)), isEnum);
            at = end;
            if (type == 0) ExprFail(kExprSyntaxError);
            // A tagged type is complete here, so the modifier steps after the loop are skipped.
            return true;
        } else {
            // A second base word also ends the loop: in (int char) the cursor stops at char, and
            // ExprCastType then rejects the text for want of a closing parenthesis.
            break;
        }
        anyWord = true;
    }
    if (!anyWord) return false;
    if (isShort && (base == kBuiltinInt || base == kBuiltinUint))
        base = base == kBuiltinInt ? kBuiltinShort : kBuiltinUshort;
    // long is int; long long is the 8-byte integer.
    if (longs >= 2 && base == kBuiltinInt) base = kBuiltinLong8;
    // Unsigned codes lie 4 above the signed ones. This comes last because the tests above look for
    // plain int: unsigned long long goes from int to kBuiltinLong8 to kBuiltinUlong8.
    if (isUnsigned && (base == kBuiltinChar || base == kBuiltinShort || base == kBuiltinInt || base == kBuiltinLong8))
        base += 4;
    // With the loader bit, char (base 0) is no "no type".
    type = base | kTypeLoaderBit;
    return true;
}

// The value as C converts it to the base type.
std::uint64_t ScalarCast(const TypedValue& from, std::uint32_t base) {
    // Narrow signed results are extended to 32 bits, not 64: 0x1FF becomes 0xFFFFFFFF as char,
    // 0xFF as uchar and 0x1FF as short.
    const auto value = static_cast<std::uint32_t>(from.value);
    switch (base) {
        case kBuiltinLong8:
        case kBuiltinUlong8: return ExprWidened(from);
        case kBuiltinChar:
            return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(value)));
        case kBuiltinUchar: return value & 0xFF;
        case kBuiltinShort:
            return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(value)));
        case kBuiltinUshort: return value & 0xFFFF;
        // Tests all 64 bits, since 0x100000000 is true although its low half is 0.
        case kBuiltinBool: return from.value != 0 ? 1 : 0;
        default: return value;
    }
}

}  // namespace

// A built-in type becomes a pointer by setting one bit in its number, with no type string. That
// works for one level only, so int** and pointers to table types go through MakeType, whose string
// refers to the type as given, typedef included. Returns 0 with the error set when the table is
// full.
std::uint32_t ExprPointerType(std::uint32_t type) {
    const std::uint32_t resolved = ValResolveTypedef(type);
    if (TypeIsBuiltin(resolved) && !TypeIsBuiltinPointer(resolved)) return resolved | 0x20;
    TypeStringBuilder text;
    text.Byte(kTypeKindPointer).Byte(kPointerForm4).Ref(type);
    return MakeType(text);
}

std::uint32_t ExprArrayType(std::uint32_t element, std::uint32_t count) {
    TypeStringBuilder text;
    text.Byte(kTypeKindArray);
    // Debug dialect 1 keeps an array's element count in its size field.
    if (g_symProgram.debugDialect == kDebugDialectDwarf) {
        // For int[3] this field holds 3, while the other branch stores 12, the size in bytes.
        text.SizeBits(count);
    } else {
        text.Size(count * ValTypeSize(element));
    }
    text.Ref(element);
    return MakeType(text);
}

// Works on a copy of the cursor and commits it only on success. False means the text names no type
// and may be read as something else; true means it was a cast, but the caller must still test
// ExprFailed. The closing parenthesis is consumed here.
bool ExprCastType(std::uint32_t& type) {
    const char* at = g_expr.cursor;
    if (!BaseType(at, type)) return false;
    if (ExprFailed()) return true;
    for (SkipBlanks(at); *at == '*'; SkipBlanks(at)) {
        ++at;
        type = ExprPointerType(type);
        if (ExprFailed()) return true;
    }
    std::array<std::uint32_t, kMaxDimensions> dims{};
    int count = 0;
    // Stars were applied before the brackets, so char *[4] is an array of four pointers.
    while (*at == '[') {
        ++at;
        SkipBlanks(at);
        const bool hex = at[0] == '0' && EngUpper(at[1]) == 'X';
        if (hex) at += 2;
        const std::uint32_t n = ExprParseNumber(at, hex ? 16 : 10);
        SkipBlanks(at);
        // The count is tested before dims is written, so a ninth dimension is an error and not a
        // write past the array.
        if (ExprFailed() || *at != ']' || count == kMaxDimensions) {
            ExprFail(kExprSyntaxError);
            return true;
        }
        dims[static_cast<std::size_t>(count++)] = n;
        ++at;
        SkipBlanks(at);
    }
    // int [2][3] is an array of two arrays of three.
    for (int i = count - 1; i >= 0; --i) {
        // Works from the last dimension inwards out: for dims 2 and 3 it makes int[3] first, then
        // an array of 2 of those.
        type = ExprArrayType(type, dims[static_cast<std::size_t>(i)]);
        if (ExprFailed()) return true;
    }
    // Forms such as int (*)[3] end here, because the inner parenthesis is not part of this
    // grammar.
    if (*at != ')') {
        ExprFail(kExprSyntaxError);
        return true;
    }
    g_expr.cursor = at + 1;
    return true;
}

void ExprApplyCast(TypedValue& value, std::uint32_t type) {
    // A value that ExprLoad left unloaded, such as a float variable, has neither value flag and
    // cannot be cast.
    if ((value.flags & kValueKinds) == 0) {
        ExprFail(kExprSyntaxError);
        return;
    }
    const ValType t = ValDescribe(type);
    // Each assignment below replaces the whole TypedValue, which would reset precedence, so it is
    // carried over by hand.
    const std::uint32_t limit = value.precedence;
    if (t.kind == ValKind::kPointer) {
        // No storage class is set, so the result of a cast is not an lvalue and cannot be
        // assigned.
        value = TypedValue{.flags = kValueAddress, .type = type, .value = static_cast<std::uint32_t>(value.value)};
    } else if (t.kind == ValKind::kScalar || t.kind == ValKind::kEnum) {
        const std::uint32_t base = ValScalarBase(type);
        if (base == kBuiltinFloat || base == kBuiltinDouble) {
            ExprFail(kExprSyntaxError);
            return;
        }
        value = TypedValue{.flags = kValueLoaded, .type = type, .value = ScalarCast(value, base)};
    } else {
        // Structs, arrays and functions are reached through a cast pointer.
        ExprFail(kExprSyntaxError);
        return;
    }
    value.precedence = limit;
}

// 0 tells the caller that the type cannot be stepped through. A target without a size, as for
// void*, steps by 1 byte.
std::uint32_t ExprStepSize(const TypedValue& value) {
    const ValKind kind = ValDescribe(value.type).kind;
    if (kind != ValKind::kPointer && kind != ValKind::kArray) return 0;
    const std::uint32_t size = ValTypeSize(ValTargetType(value.type));
    return size == 0 ? 1 : size;
}

void ExprDereference(TypedValue& value) {
    const ValKind kind = ValDescribe(value.type).kind;
    if ((value.flags & kValueAddress) == 0 || (kind != ValKind::kPointer && kind != ValKind::kArray)) {
        ExprFail(kExprSyntaxError);
        return;
    }
    const std::uint32_t limit = value.precedence;
    // The pointer's value becomes the location of a new lvalue in target memory. Arrays work the
    // same way, because ExprLoad gave them their own address as value.
    value = TypedValue{.flags = kStorageStatic,
                       .location = static_cast<std::uint32_t>(value.value),
                       .type = ValTargetType(value.type)};
    value.precedence = limit;
    ExprLoad(value);
}

void ExprElement(TypedValue& value, std::int32_t index) {
    if (ExprIsComposite(value)) {
        // An element of an array of pieces; one outside the array is in no piece.
        const std::uint32_t element = ValTargetType(value.type);
        const std::uint32_t size = ValTypeSize(element);
        const std::uint32_t limit = value.precedence;
        if (ValDescribe(value.type).kind != ValKind::kArray) {
            ExprFail(kExprSyntaxError);
            return;
        }
        // The 64-bit product keeps a large index from wrapping back into the array. For int[4],
        // index 5 gives offset 20, and 20 + 4 exceeds 16, so it is outside.
        const std::uint64_t offset = static_cast<std::uint64_t>(index < 0 ? 0 : index) * size;
        const bool inside = index >= 0 && offset + size <= ValTypeSize(value.type);
        value = ExprPart(value, 0, static_cast<std::uint32_t>(offset), element);
        // ExprLoad leaves such a value alone, so an index outside shows as not available and
        // raises no error.
        if (!inside) value.flags = kStorageUnavailable;
        value.precedence = limit;
        ExprLoad(value);
        return;
    }
    const std::uint32_t step = ExprStepSize(value);
    if ((value.flags & kValueAddress) == 0 || step == 0) {
        ExprFail(kExprSyntaxError);
        return;
    }
    // Unsigned wraparound handles negative indexes: index -1 with step 4 adds 0xFFFFFFFC, which
    // moves back 4 bytes. Array bounds are not checked on this path.
    value.value = static_cast<std::uint32_t>(value.value + static_cast<std::uint32_t>(index) * step);
    ExprDereference(value);
}

// The member name is read at the cursor, which moves only once the name is found. value tells
// whether the whole is a composite; address matters only when it is not.
void ExprMember(TypedValue& value, std::uint32_t structType, std::uint32_t address) {
    ExprSkipBlanks();
    const char* end = ExprIdentifierEnd(g_expr.cursor);
    const std::string_view name(g_expr.cursor, static_cast<std::size_t>(end - g_expr.cursor));
    MemberInfo member;
    if (name.empty() || !ValFindMember(structType, name, member)) {
        ExprFail(kExprSyntaxError);
        return;
    }
    g_expr.cursor = end;
    const std::uint32_t limit = value.precedence;
    value = ExprPart(value, address, member.offset, member.type);
    if (member.location == MemberInfo::Location::kStatic) {
        // The place ExprPart worked out does not apply to a static member, so both storage class
        // and location are replaced.
        value.flags = kStoragePublic;
        // A static member is the public symbol named qualifier::member.
        const std::string qualified = std::string(member.qualifier) + "::" + std::string(member.name);
        if (SymLookupAddress(qualified, value.location) == 0) {
            ExprFail(kExprSyntaxError);
            return;
        }
    }
    if (member.location == MemberInfo::Location::kBitField)
        value.bitField = member.bitPosition | (static_cast<std::uint32_t>(member.bitWidth) << 8);
    value.precedence = limit;
    ExprLoad(value);
}
