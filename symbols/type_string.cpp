/*
 * Encodes and decodes the items of type strings: the builder appends items to its own byte vector,
 * and the reader moves one cursor through a bounded view. Numbers take the shortest form their
 * field offers, with a marker byte announcing a wider one, so the limits on the writing side must
 * agree with the markers tested on the reading side. Builder calls return the builder and can be
 * chained in layout order. Reader calls test the length before touching bytes, and composite reads
 * put the cursor back when the payload is cut off.
 */
#include "symbols/type_string.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kOneByteSizeLimit = 32;
// First size whose bit count no longer fits 16 bits: 8191 * 8 is 65528, while 8192 * 8 is 65536.
constexpr std::uint32_t kWord16SizeLimit = 8192;

}  // namespace

TypeStringBuilder& TypeStringBuilder::Byte(std::uint8_t b) {
    bytes_.push_back(b);
    return *this;
}
TypeStringBuilder& TypeStringBuilder::Word16(std::uint16_t v) {
    return Byte(static_cast<std::uint8_t>(v)).Byte(static_cast<std::uint8_t>(v >> 8));
}
TypeStringBuilder& TypeStringBuilder::Word32(std::uint32_t v) {
    return Word16(static_cast<std::uint16_t>(v)).Word16(static_cast<std::uint16_t>(v >> 16));
}
TypeStringBuilder& TypeStringBuilder::Size(std::uint32_t bytes) {
    std::uint8_t field[5];
    const std::size_t n = ValPutTypeSize(field, bytes);
    bytes_.insert(bytes_.end(), field, field + n);
    return *this;
}
// The one-byte form stops at 0x7F because a raw count can have any value: 0x85 written as a single
// byte would be read back as the marker of a 16-bit field.
TypeStringBuilder& TypeStringBuilder::SizeBits(std::uint32_t bits) {
    if (bits < 0x80) return Byte(static_cast<std::uint8_t>(bits));
    if (bits <= 0xFFFF) return Byte(kTypeItemSize16).Word16(static_cast<std::uint16_t>(bits));
    return Byte(kTypeItemSize32).Word32(bits);
}
TypeStringBuilder& TypeStringBuilder::Count(std::uint32_t count) {
    if (count < 0x80) return Byte(static_cast<std::uint8_t>(count));
    return Byte(kTypeItemSize16).Word16(static_cast<std::uint16_t>(count));
}
TypeStringBuilder& TypeStringBuilder::Offset(std::uint32_t offset) {
    if (offset <= 0xFF) return Byte(kTypeItemByte).Byte(static_cast<std::uint8_t>(offset));
    if (offset <= 0xFFFF) return Byte(kTypeItemWord16).Word16(static_cast<std::uint16_t>(offset));
    return Byte(kTypeItemWord32).Word32(offset);
}
TypeStringBuilder& TypeStringBuilder::Name(std::string_view name) {
    // The length is stored in one byte, so a longer name is cut here, before length and characters
    // are written, to keep the two in agreement.
    const std::size_t n = std::min<std::size_t>(name.size(), 0xFF);
    Byte(kTypeItemName).Byte(static_cast<std::uint8_t>(n));
    bytes_.insert(bytes_.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n));
    return *this;
}
TypeStringBuilder& TypeStringBuilder::Ref(TypeNumber type) { return Byte(kTypeItemRef).Word32(type); }
TypeStringBuilder& TypeStringBuilder::Tag(std::uint32_t nameHandle) { return Byte(kTypeItemTag).Word32(nameHandle); }
TypeStringBuilder& TypeStringBuilder::BitField(std::uint8_t width, std::uint8_t position) {
    return Byte(kTypeBitFieldLocation).Byte(width).Byte(position);
}
// The offset takes the 0x90 form even when it is small, so an offset after 0x5C is recognised by
// that one marker.
TypeStringBuilder& TypeStringBuilder::BitFieldAt(std::uint32_t offset, std::uint8_t width, std::uint8_t position) {
    return Byte(kTypeBitFieldLocation).Byte(kTypeItemWord32).Word32(offset).Byte(width).Byte(position);
}
TypeStringBuilder& TypeStringBuilder::StaticMember(std::string_view qualifier) {
    const std::size_t n = std::min<std::size_t>(qualifier.size(), 0xFF);
    Byte(kTypeStaticMemberLocation).Byte(static_cast<std::uint8_t>(n));
    bytes_.insert(bytes_.end(), qualifier.begin(), qualifier.begin() + static_cast<std::ptrdiff_t>(n));
    return *this;
}

// Whole bytes give bit counts that are multiples of 8, so the one-byte form may go up to 248
// without matching 0x85, 0x86, 0x89 or 0x8A. For example, 40 bytes are 320 bits, 0x140, written as
// 85 40 01.
std::size_t ValPutTypeSize(std::uint8_t* out, std::uint32_t bytes) {
    const std::uint32_t bits = bytes << 3;
    if (bytes < kOneByteSizeLimit) {
        out[0] = static_cast<std::uint8_t>(bits);
        return 1;
    }
    if (bytes < kWord16SizeLimit) {
        out[0] = kTypeItemSize16;
        out[1] = static_cast<std::uint8_t>(bits);
        out[2] = static_cast<std::uint8_t>(bits >> 8);
        return 3;
    }
    out[0] = kTypeItemSize32;
    for (int i = 0; i < 4; ++i) out[1 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return 5;
}

std::size_t ValReadTypeSize(TypeString string, std::uint32_t& bytes) {
    // Starts at 1 to step over the kind byte. A successful read therefore ends at 2 or later,
    // which leaves 0 free to mean failure; bytes is then not written.
    TypeStringReader reader(string, 1);
    std::uint32_t bits = 0;
    if (!reader.SizeField(bits)) return 0;
    bytes = bits >> 3;
    return reader.Position();
}

// The 0 given past the end equals none of the item bytes tested below, so item checks and skip
// loops stop there without a separate end test.
std::uint8_t TypeStringReader::Peek(std::size_t ahead) const {
    return at_ + ahead < s_.length ? s_.bytes[at_ + ahead] : 0;
}
std::string_view TypeStringReader::Text(std::size_t n) {
    n = std::min(n, Remaining());
    const std::string_view text(reinterpret_cast<const char*>(s_.bytes + at_), n);
    at_ += n;
    return text;
}
bool TypeStringReader::Byte(std::uint8_t& b) {
    if (at_ >= s_.length) return false;
    b = s_.bytes[at_++];
    return true;
}
bool TypeStringReader::Word16(std::uint16_t& v) {
    if (at_ + 2 > s_.length) return false;
    v = static_cast<std::uint16_t>(s_.bytes[at_] | (s_.bytes[at_ + 1] << 8));
    at_ += 2;
    return true;
}
bool TypeStringReader::Word32(std::uint32_t& v) {
    if (at_ + 4 > s_.length) return false;
    v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | s_.bytes[at_ + static_cast<std::size_t>(i)];
    at_ += 4;
    return true;
}
// 0x88 is no marker here: as a size it is the plain value 136, the bit count of 17 bytes. Callers
// must test the result before using bits, since a truncated 16-bit field still sets it to 0.
bool TypeStringReader::SizeField(std::uint32_t& bits) {
    const std::size_t start = at_;
    std::uint8_t first = 0;
    if (!Byte(first)) return false;
    bool ok = true;
    if (first == kTypeItemSize16 || first == kTypeItemWord16) {
        std::uint16_t v = 0;
        ok = Word16(v);
        bits = v;
    } else if (first == kTypeItemSize32 || first == 0x8A) {
        ok = Word32(bits);
    } else {
        bits = first;
    }
    // The marker byte has already been consumed when its payload turns out to be missing, so the
    // cursor goes back to the start of the field.
    if (!ok) at_ = start;
    return ok;
}
// Unlike a size field, this one takes 0x88 as a marker for a following byte: 88 90 gives 144,
// whereas 05 alone gives 5.
bool TypeStringReader::CountField(std::uint32_t& count) {
    const std::size_t start = at_;
    std::uint8_t first = 0;
    if (!Byte(first)) return false;
    bool ok = true;
    if (first == kTypeItemByte) {
        std::uint8_t v = 0;
        ok = Byte(v);
        count = v;
    } else if (first == kTypeItemSize16 || first == kTypeItemWord16) {
        std::uint16_t v = 0;
        ok = Word16(v);
        count = v;
    } else {
        count = first;
    }
    if (!ok) at_ = start;
    return ok;
}
// There is no unmarked form: a first byte other than the three markers leaves ok false, and the
// cursor returns to it.
bool TypeStringReader::OffsetField(std::uint32_t& offset) {
    const std::size_t start = at_;
    std::uint8_t first = 0;
    if (!Byte(first)) return false;
    bool ok = false;
    if (first == kTypeItemByte) {
        std::uint8_t v = 0;
        ok = Byte(v);
        offset = v;
    } else if (first == kTypeItemWord16) {
        std::uint16_t v = 0;
        ok = Word16(v);
        offset = v;
    } else if (first == kTypeItemWord32) {
        ok = Word32(offset);
    }
    if (!ok) at_ = start;
    return ok;
}
bool TypeStringReader::Name(std::string_view& name) {
    // Both header bytes must be present before the length byte is read; the second test then
    // covers the characters. The resulting view points into the string's own bytes and lives only
    // as long as they do.
    if (Peek() != kTypeItemName || at_ + 2 > s_.length) return false;
    const std::size_t n = s_.bytes[at_ + 1];
    if (at_ + 2 + n > s_.length) return false;
    name = std::string_view(reinterpret_cast<const char*>(s_.bytes + at_ + 2), n);
    at_ += 2 + n;
    return true;
}
bool TypeStringReader::Ref(TypeNumber& type) {
    // All five bytes are checked before the cursor moves, so the Word32 read cannot fail and no
    // rewind is needed.
    if (Peek() != kTypeItemRef || at_ + 5 > s_.length) return false;
    ++at_;
    return Word32(type);
}
// Each item is a marker and four bytes; one that is cut short stays under the cursor.
void TypeStringReader::SkipQualifiers() {
    while ((Peek() == kTypeItemQualifier1 || Peek() == kTypeItemQualifier2) && at_ + 5 <= s_.length) at_ += 5;
}
void TypeStringReader::SkipNumbers() {
    std::uint32_t ignored = 0;
    while (Peek() == kTypeItemByte || Peek() == kTypeItemWord16 || Peek() == kTypeItemWord32) {
        // A truncated number leaves the cursor on its marker, so without this return the loop
        // would never end.
        if (!OffsetField(ignored)) return;
    }
}
