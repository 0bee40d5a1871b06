// Small writers the readers share: numbers and names inside TypeString text,
// typed public symbols and named scope records.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "symbols/type_number.h"

// A number in TypeString text: below 256 0x88 and one byte, up to 0xFFFF 0x89
// and two bytes, larger 0x90 and four bytes (low byte first).
void LdPutTypeLength(std::vector<std::uint8_t>& out, std::uint32_t n);
// One length byte and the name's characters (at most 255).
void LdPutCountedName(std::vector<std::uint8_t>& out, std::string_view name);

// Gives the public symbol at exactly `address` the type: the one of that name
// when there is one, else those there without a type. Returns the type, or 0
// when no public symbol stands there.
TypeNumber LdSetPublicType(TypeNumber type, std::uint32_t address, std::string_view name);
// The name without one leading '_'.
std::string_view LdWithoutUnderscore(std::string_view name);

// A function's records: a static record (without '_') of a static function,
// or the public symbol's type of an external one; then its block record.
// 0, or 1 when the scope table is full.
int LdAddFunctionRecords(bool isStatic, TypeNumber type, std::uint32_t address, std::uint32_t size,
                         std::string_view name);

// A struct or union text: its head (kind, size, 0x85, a 16-bit count, name)
// with the member count written in, then the member items.
std::vector<std::uint8_t> LdStructText(std::span<const std::uint8_t> head, std::uint32_t members,
                                       std::initializer_list<std::span<const std::uint8_t>> items);

// A scope record {kind, value, type, name}; nothing for an empty name.
// 0, or 1 when the name or the record finds no room.
int LdAddSymbolScopeRecord(std::int16_t kind, TypeNumber type, std::uint32_t value, std::string_view name);
