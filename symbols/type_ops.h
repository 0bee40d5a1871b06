// Operations on types: typedef resolution, sizes, member cursors, structural
// comparison and the type text. Every walk of a chain read from debug
// information is bounded by kTypeWalkDepth; a cycle gives "no type" (0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "symbols/type_string.h"
#include "symbols/typed_value.h"

// How deep resolution, sizes, text and comparison follow type references.
inline constexpr int kTypeWalkDepth = 15;

// n for built-ins, 0 for no type or a cycle; else follows bare 0x83 strings.
TypeNumber ValResolveTypedef(TypeNumber n);
// Bytes; 0 for no type, functions, bit fields, arrays of size-0 elements.
// An unknown kind byte abandons the command with message 114.
std::uint32_t ValSizeOfType(TypeNumber n);

// Where a struct's members are: the first type reference and the first entry
// {name, location}; separated layouts keep all references first.
struct MemberCursor {
    TypeString string;
    std::size_t typeAt = 0;   // position of the next member's 0x83 reference
    std::size_t entryAt = 0;  // position of the next member's name entry
    bool interleaved = false;
    std::uint32_t remaining = 0;  // members not read yet
};
// The member count of a 'y' or '|' string, and the cursor on its first member;
// 0 when no tag name follows the count.
std::uint32_t ValMemberCount(TypeString structString, MemberCursor& cursor);

// One member as the cursor reads it.
struct MemberInfo {
    TypeNumber type = kTypeNone;
    // The name and qualifier point into the type's TypeString in the symbol
    // store: valid until the store is reset.
    std::string_view name;
    enum class Location : std::uint8_t { kOffset, kBitField, kStatic } location = Location::kOffset;
    std::uint32_t offset = 0;
    std::uint8_t bitWidth = 0;
    std::uint8_t bitPosition = 0;
    std::string_view qualifier;  // static members
};
// Reads the member at the cursor and moves it to the next; false when the
// string ends or is malformed.
bool ValNextMember(MemberCursor& cursor, MemberInfo& member);

// The argument count a function type records ('d' and its byte), 0 when none.
std::uint32_t ValArgumentCount(TypeNumber n);

// 1 when a and b are the same type (structurally for table types).
int ValSameType(TypeNumber a, TypeNumber b);

// The type text in parentheses, such as "(int *[3])", printed on the console.
void ValTypeText(const TypedValue& value);
// The same text as a string (without printing).
std::string ValTypeTextOf(TypeNumber type);
// Prints the name of a type (as inside the parentheses) and returns its size.
std::uint32_t ValBaseTypeText(TypeNumber n);
// When name holds "%%S" and the type is a tagged reference, replaces it with
// the tag name (name has room for at least 256 bytes).
void SymTypeTagName(char* name, std::size_t capacity, TypeNumber type);
