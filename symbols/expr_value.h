// Where an lvalue lives and how its bytes are read, loaded and stored. Frame
// variables carry their absolute address from the moment they are found, so
// every class but the register variable has its address in the location field.
#pragma once

#include <cstdint>

#include "symbols/scope_records.h"
#include "symbols/typed_value.h"

inline bool ExprIsLvalue(const TypedValue& v) { return (v.flags & kStorageClassMask) != 0; }
inline bool ExprIsRegisterVariable(const TypedValue& v) { return (v.flags & kStorageClassMask) == kStorageRegister; }
inline bool ExprIsComposite(const TypedValue& v) { return (v.flags & kStorageClassMask) == kStorageComposite; }
// An lvalue with an address '&' can take: not a register variable, a
// composite of pieces or a value that is not available.
inline bool ExprHasAddress(const TypedValue& v) {
    return ExprIsLvalue(v) && !ExprIsRegisterVariable(v) && !ExprIsComposite(v) &&
           (v.flags & kStorageClassMask) != kStorageUnavailable;
}

// Reads count bytes (at most 8) of the lvalue's storage: memory at its address
// or, for a register variable, the register (pair) in the current frame. In the
// no-effect mode nothing is read and the bytes are 0. False when memory outside
// the map was touched.
bool ExprReadStorage(const TypedValue& v, std::uint8_t* bytes, std::uint32_t count);
// True when count bytes of the lvalue's storage can be read: false for a
// value not available, and for a composite's part some of whose bytes are in
// no place.
bool ExprStorageAvailable(const TypedValue& v, std::uint32_t count);
// The bytes of storage the value takes: its type's size, or for a bit field
// the bytes from its offset that its bits span.
std::uint32_t ExprStorageBytes(const TypedValue& v);
// The part of an array or struct at the offset, of the type: inside a
// composite the part of its pieces, else the memory at address + offset
// (address: where the whole lives).
TypedValue ExprPart(const TypedValue& whole, std::uint32_t address, std::uint32_t offset, std::uint32_t type);
// The bit field of an lvalue from its containing word, sign-extended when signed.
std::uint32_t ExprReadBitField(const TypedValue& v, bool isSigned);
// Loads the lvalue's value by its type: scalars and enums become plain values,
// pointers, arrays, structs and functions address values; floats, doubles and
// void stay unloaded. A type of size 0 sets error -3.
void ExprLoad(TypedValue& v);
// Stores right into the lvalue by its kind (mode 3 only; the caller checks).
// Sets the error word when the store is not possible.
void ExprStore(TypedValue& left, const TypedValue& right);
// Stores a floating-point constant into a float or double lvalue.
void ExprStoreFloat(TypedValue& left, double value);
// True for the 8-byte integers, long long and unsigned long long.
bool ExprTypeIsWide(std::uint32_t type);
// The value as C converts it to an 8-byte integer: an 8-byte value as it is,
// any other extended by its own signedness (an untyped number is an int,
// pointers and address values are unsigned).
std::uint64_t ExprWidened(const TypedValue& v);
// True when the lvalue is a float or a double.
bool ExprIsFloating(const TypedValue& v);
// A variable record as an lvalue (not loaded yet), a frame variable placed in
// the current frame.
TypedValue ExprVariableValue(const ScopeRecord& record);
// The function's block (1-based) of the outermost scope holding the code
// address; 0 when the debug information has none.
std::uint32_t ExprFunctionBlock(std::uint32_t codeAddress);
