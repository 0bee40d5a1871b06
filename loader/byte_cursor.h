// A reader of little-endian numbers, LEB128 numbers and strings over a byte
// span that never leaves it: a read past the end, or a LEB128 number longer
// than its 32-bit value can hold, marks the cursor failed and gives 0. Every
// reader of object files and debug sections takes its bytes through one.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/check.h"

class ByteCursor {
public:
    ByteCursor() = default;
    explicit ByteCursor(std::span<const std::uint8_t> bytes, std::size_t position = 0)
        : bytes_(bytes), position_(position) {
        if (position > bytes.size()) Fail();
    }

    bool Failed() const { return failed_; }
    void Fail() {
        failed_ = true;
        position_ = bytes_.size();
    }
    std::size_t Position() const { return position_; }
    std::size_t Size() const { return bytes_.size(); }
    std::size_t Remaining() const {
        VELDRAN_CHECK(position_ <= bytes_.size());
        return bytes_.size() - position_;
    }
    bool AtEnd() const {
        VELDRAN_CHECK(position_ <= bytes_.size());
        return position_ >= bytes_.size();
    }
    std::span<const std::uint8_t> Bytes() const { return bytes_; }

    // Moves to an absolute position; beyond the end fails.
    void Seek(std::size_t position) {
        if (position > bytes_.size()) return Fail();
        position_ = position;
    }
    void Skip(std::uint64_t n) {
        if (n > Remaining()) return Fail();
        position_ += static_cast<std::size_t>(n);
    }

    std::uint8_t U8() { return static_cast<std::uint8_t>(Little(1)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Little(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Little(4)); }
    std::uint64_t U64() { return Little(8); }
    std::int8_t S8() { return static_cast<std::int8_t>(U8()); }

    // LEB128 numbers of at most ten bytes (64 bits); a longer one fails.
    std::uint64_t Uleb64() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 70; shift += 7) {
            if (AtEnd()) break;
            const std::uint8_t b = bytes_[position_++];
            if (shift < 64) value |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) return value;
        }
        Fail();
        return 0;
    }
    std::int64_t Sleb64() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 70; shift += 7) {
            if (AtEnd()) break;
            const std::uint8_t b = bytes_[position_++];
            if (shift < 64) value |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) {
                if ((b & 0x40) && shift + 7 < 64) value |= ~std::uint64_t{0} << (shift + 7);
                return static_cast<std::int64_t>(value);
            }
        }
        Fail();
        return 0;
    }
    // Codes, counts, lengths and offsets: a value beyond 32 bits fails.
    std::uint32_t Uleb() {
        const std::uint64_t value = Uleb64();
        if (value > 0xFFFFFFFFu) Fail();
        return failed_ ? 0 : static_cast<std::uint32_t>(value);
    }
    std::int32_t Sleb() {
        const std::int64_t value = Sleb64();
        if (value < INT32_MIN || value > INT32_MAX) Fail();
        return failed_ ? 0 : static_cast<std::int32_t>(value);
    }

    // A NUL-terminated string (without its NUL); a string without NUL fails.
    std::string_view CString() {
        for (std::size_t i = position_; i < bytes_.size(); ++i) {
            if (bytes_[i] == 0) {
                const std::string_view text(reinterpret_cast<const char*>(bytes_.data()) + position_, i - position_);
                position_ = i + 1;
                return text;
            }
        }
        Fail();
        return {};
    }

    // The next n bytes; fewer than n left fails and gives none.
    std::span<const std::uint8_t> Take(std::uint64_t n) {
        if (n > Remaining()) {
            Fail();
            return {};
        }
        const auto piece = bytes_.subspan(position_, static_cast<std::size_t>(n));
        position_ += static_cast<std::size_t>(n);
        return piece;
    }

private:
    std::uint64_t Little(int n) {
        if (Remaining() < static_cast<std::size_t>(n)) {
            Fail();
            return 0;
        }
        std::uint64_t value = 0;
        for (int i = n - 1; i >= 0; --i) value = value << 8 | bytes_[position_ + i];
        position_ += n;
        return value;
    }

    // The bytes the cursor was made over; their owner keeps them while it reads.
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    bool failed_ = false;
};
