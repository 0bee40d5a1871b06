// TypedValue: an expression's result, laid out like a scope record so that a
// found variable is copied into it whole.
#pragma once

#include <cstdint>

// Flags: the low byte is an lvalue's storage class, the high byte what was loaded.
inline constexpr std::uint16_t kValueLoaded = 0x8000;   // a plain value
inline constexpr std::uint16_t kValueAddress = 0x4000;  // '&' or array decay
inline constexpr std::uint16_t kValueKinds = kValueLoaded | kValueAddress;
inline constexpr std::uint16_t kStorageClassMask = 0x00FF;
inline constexpr std::uint8_t kStorageStatic = 3;
inline constexpr std::uint8_t kStorageFrame = 4;
inline constexpr std::uint8_t kStorageRegister = 5;
inline constexpr std::uint8_t kStoragePublic = 6;
// A variable with no place at the frame's code address (optimised away there):
// printed as not available, refused as an operand.
inline constexpr std::uint8_t kStorageUnavailable = 8;
// A variable put together from pieces: the location is the pool handle of
// its pieces, the base the offset of this part (an element, a member) in
// them. Its bytes are read piece by piece; a part a piece without a place
// covers is not available.
inline constexpr std::uint8_t kStorageComposite = 10;

// Type numbers the evaluator hands out itself.
inline constexpr std::uint32_t kTypeUntyped = 0xFFFFFFFF;
inline constexpr std::uint32_t kTypeInt = 2;
inline constexpr std::uint32_t kTypeUint = 6;
inline constexpr std::uint32_t kTypeLong8 = 3;   // long long
inline constexpr std::uint32_t kTypeUlong8 = 7;  // unsigned long long

struct TypedValue {
    std::uint16_t flags = 0;
    std::uint32_t location = 0;  // address (a frame variable placed in its frame) or register number
    std::uint32_t type = kTypeUntyped;
    std::uint32_t bitField = 0;    // bit offset in the low byte, width in the next
    std::uint32_t precedence = 0;  // binding limit while the operand is parsed
    // The loaded value: all 64 bits for 8-byte integers, the low 32 bits (the
    // high ones 0) for everything else.
    std::uint64_t value = 0;
    std::uint32_t base = 0;  // register a frame variable is relative to; a composite part's offset
};

inline TypedValue PlainValue(std::uint64_t value, std::uint32_t type = kTypeUntyped) {
    TypedValue v;
    v.flags = kValueLoaded;
    v.type = type;
    v.value = value;
    return v;
}
