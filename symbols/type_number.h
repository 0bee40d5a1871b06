// TypeNumber: the type every symbol, variable and expression result carries.
// 0 and 0xFFFFFFFF are no type; 1 to 255 built-in C types (low 4 bits the base
// type, 0x20 or 0x40 a pointer to it, 0x80 without effect); 512 and above
// entry n - 512 of the type table (symbols/type_table.h). 256 to 511 name no
// type.
#pragma once

#include <cstdint>

using TypeNumber = std::uint32_t;

inline constexpr TypeNumber kTypeNone = 0;
inline constexpr TypeNumber kTypeNoneAlt = 0xFFFFFFFF;
inline constexpr TypeNumber kTypeBuiltinLimit = 256;
inline constexpr TypeNumber kTypeTableBase = 512;
inline constexpr TypeNumber kTypePointerBits = 0x60;
inline constexpr TypeNumber kTypeLoaderBit = 0x80;
inline constexpr TypeNumber kTypeBaseMask = 0x0F;

// Base types by the low 4 bits of a built-in type number.
enum BuiltinType : TypeNumber {
    kBuiltinChar = 0,
    kBuiltinShort = 1,
    kBuiltinInt = 2,
    kBuiltinLong8 = 3,
    kBuiltinUchar = 4,
    kBuiltinUshort = 5,
    kBuiltinUint = 6,
    kBuiltinUlong8 = 7,
    kBuiltinFloat = 8,
    kBuiltinDouble = 9,
    kBuiltinBool = 14,
    kBuiltinVoid = 15,
};

inline bool TypeIsBuiltin(TypeNumber n) { return n != kTypeNone && n < kTypeBuiltinLimit; }
inline bool TypeIsTable(TypeNumber n) { return n >= kTypeTableBase && n != kTypeNoneAlt; }
inline bool TypeIsBuiltinPointer(TypeNumber n) { return TypeIsBuiltin(n) && (n & kTypePointerBits) != 0; }
