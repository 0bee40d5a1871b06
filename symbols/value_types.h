// What the evaluator and the value printer read from a type: its kind, the
// type it points to or holds, its members and its enumerators. Every walk stays
// inside the type string and every chain of types is followed to a bounded depth.
#pragma once

#include <cstdint>
#include <string_view>

#include "symbols/type_ops.h"

// How deep chains of types (enums, nested members) are followed.
inline constexpr int kValTypeDepth = kTypeWalkDepth;

enum class ValKind : std::uint8_t {
    kNone,     // no type, an empty slot or an unknown kind
    kScalar,   // a built-in without pointer bits
    kPointer,  // a built-in with pointer bits or a 'z' string
    kArray,
    kFunction,
    kStruct,  // struct, union or class
    kEnum,
    kBitField,
};

struct ValType {
    ValKind kind = ValKind::kNone;
    std::uint32_t number = 0;  // the resolved type number
    TypeString text;           // its type string (table types)
};

// The type with its typedefs resolved.
ValType ValDescribe(std::uint32_t type);
// Scalars and enums: the built-in number that gives their size and signedness
// (an enum's underlying type, int when it has none); 0xFF for other kinds.
std::uint32_t ValScalarBase(std::uint32_t type);
bool ValIsSignedBase(std::uint32_t base);
// Pointers: the type pointed to; arrays: the element type; 0 otherwise.
std::uint32_t ValTargetType(std::uint32_t type);
// The size in bytes (0 for a type without size).
std::uint32_t ValTypeSize(std::uint32_t type);
// An array's element count (0 when its element has no size).
std::uint32_t ValElementCount(std::uint32_t type);

// The member named name; false when there is none.
bool ValFindMember(std::uint32_t structType, std::string_view name, MemberInfo& member);
// The member count of a struct type and the cursor on its first member (0
// for other types).
std::uint32_t ValMembersOf(std::uint32_t structType, MemberCursor& cursor);
// The tag of a struct, union, class or enum type ("" when it has none).
std::string_view ValTypeTag(std::uint32_t type);

// The name of the enumerator with the value; empty when none has it.
std::string_view ValEnumeratorName(std::uint32_t enumType, std::uint32_t value);
// The enumerator named name of the first enum type that has one: that type
// and its value; false when no enum has it.
bool ValFindEnumerator(std::string_view name, std::uint32_t& enumType, std::uint32_t& value);
