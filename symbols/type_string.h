// TypeString: the byte encoding of a table type, kept in the string pool and
// named by its type-table slot. All multi-byte numbers are little-endian.
//
// A loader builds each string with a TypeStringBuilder (kind byte, then the
// items in the order the kind's layout gives) and stores it with SymDefineType
// at the type number it chose, or appends it with SymAppendType; a reader takes
// a bounded view with SymTypeString and walks it with a TypeStringReader, which
// never reads past the entry's length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "symbols/type_number.h"

// Kind bytes (the first byte of a TypeString).
inline constexpr std::uint8_t kTypeKindTypedef = 0x83;  // bare reference: a typedef
inline constexpr std::uint8_t kTypeKindPointer = 'z';
inline constexpr std::uint8_t kTypeKindArray = 'x';
inline constexpr std::uint8_t kTypeKindFunction = 'u';
inline constexpr std::uint8_t kTypeKindStruct = 'y';  // struct or union
inline constexpr std::uint8_t kTypeKindClass = '|';
inline constexpr std::uint8_t kTypeKindEnum = '{';
inline constexpr std::uint8_t kTypeKindBitField = '\\';

// Item bytes.
inline constexpr std::uint8_t kTypeItemSize16 = 0x85;  // also 0x89
inline constexpr std::uint8_t kTypeItemSize32 = 0x86;  // also 0x8A
inline constexpr std::uint8_t kTypeItemByte = 0x88;
inline constexpr std::uint8_t kTypeItemWord16 = 0x89;
inline constexpr std::uint8_t kTypeItemWord32 = 0x90;
inline constexpr std::uint8_t kTypeItemName = 0x82;
inline constexpr std::uint8_t kTypeItemRef = 0x83;
inline constexpr std::uint8_t kTypeItemTag = 0xA0;  // followed by a SymbolHandle
inline constexpr std::uint8_t kTypeItemQualifier1 = 0xA1;
inline constexpr std::uint8_t kTypeItemQualifier2 = 0xA2;
inline constexpr std::uint8_t kTypeFunctionMark = 0x80;
inline constexpr std::uint8_t kTypeReturnsNothing = 0x81;
inline constexpr std::uint8_t kTypeArgCountMark = 'd';
inline constexpr std::uint8_t kTypeBitFieldLocation = 0x5C;
inline constexpr std::uint8_t kTypeStaticMemberLocation = 0x5D;
inline constexpr std::uint8_t kPointerForm4 = 's';  // above 's': 2-byte pointer
inline constexpr std::uint8_t kPointerFormReference = 'u';

// A bounded view of one stored TypeString; empty (bytes null) for no string.
struct TypeString {
    const std::uint8_t* bytes = nullptr;
    std::uint16_t length = 0;
    bool Empty() const { return bytes == nullptr || length == 0; }
    std::uint8_t Kind() const { return Empty() ? 0 : bytes[0]; }
    std::span<const std::uint8_t> Span() const { return {bytes, length}; }
};

// Builds a TypeString item by item.
class TypeStringBuilder {
public:
    TypeStringBuilder& Byte(std::uint8_t b);
    TypeStringBuilder& Word16(std::uint16_t v);
    TypeStringBuilder& Word32(std::uint32_t v);
    // Size field of a byte size: one byte below 32 bytes, 0x85 + 16 bits up to
    // 8191 bytes, 0x86 + 32 bits beyond (the bit count in each).
    TypeStringBuilder& Size(std::uint32_t bytes);
    // Size field holding a raw count (array element counts of debug dialect 1).
    TypeStringBuilder& SizeBits(std::uint32_t bits);
    // Count field: one byte below 0x80, else 0x85 + 16 bits.
    TypeStringBuilder& Count(std::uint32_t count);
    // Offset field: 0x88 + byte, 0x89 + 16 bits or 0x90 + 32 bits.
    TypeStringBuilder& Offset(std::uint32_t offset);
    // Name item: 0x82, length, characters (cut at 255).
    TypeStringBuilder& Name(std::string_view name);
    // Type reference: 0x83 and the type number.
    TypeStringBuilder& Ref(TypeNumber type);
    // 0xA0 and a SymbolHandle.
    TypeStringBuilder& Tag(std::uint32_t nameHandle);
    // Bit-field location: 0x5C, [0x90 offset,] width, position.
    TypeStringBuilder& BitField(std::uint8_t width, std::uint8_t position);
    TypeStringBuilder& BitFieldAt(std::uint32_t offset, std::uint8_t width, std::uint8_t position);
    // Static-member location: 0x5D, length, qualifier text.
    TypeStringBuilder& StaticMember(std::string_view qualifier);

    std::span<const std::uint8_t> Bytes() const { return bytes_; }
    std::size_t Length() const { return bytes_.size(); }
    void Clear() { bytes_.clear(); }

private:
    std::vector<std::uint8_t> bytes_;
};

// Writes a size field for a byte size into out (at least 5 bytes); returns the
// bytes written (1, 3 or 5).
std::size_t ValPutTypeSize(std::uint8_t* out, std::uint32_t bytes);
// Reads the size field behind a kind byte (string[1...]); returns the position
// behind it (2, 4 or 6) and the size in bytes, or 0 when the field does not
// fit in the string.
std::size_t ValReadTypeSize(TypeString string, std::uint32_t& bytes);

// Reads items of a TypeString without passing its end. Every read returns
// false (and leaves the cursor) when the item does not fit or is not there.
class TypeStringReader {
public:
    explicit TypeStringReader(TypeString string, std::size_t at = 0) : s_(string), at_(at) {}
    std::size_t Position() const { return at_; }
    void Seek(std::size_t at) { at_ = at; }
    bool AtEnd() const { return at_ >= s_.length; }
    std::size_t Remaining() const { return at_ < s_.length ? s_.length - at_ : 0; }
    // Up to n bytes as text (fewer at the end).
    std::string_view Text(std::size_t n);
    // The byte at the cursor without moving; 0 at the end.
    std::uint8_t Peek(std::size_t ahead = 0) const;
    bool Byte(std::uint8_t& b);
    bool Word16(std::uint16_t& v);
    bool Word32(std::uint32_t& v);
    bool SizeField(std::uint32_t& bits);
    bool CountField(std::uint32_t& count);
    bool OffsetField(std::uint32_t& offset);
    bool Name(std::string_view& name);
    bool Ref(TypeNumber& type);
    // Skips 0xA1/0xA2 qualifier items.
    void SkipQualifiers();
    // Skips trailing 0x88/0x89/0x90 numbers.
    void SkipNumbers();

private:
    TypeString s_;
    std::size_t at_;
};
