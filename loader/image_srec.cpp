/*
 * Reads S-records as a stream and formats single S3 records. ImgReadSrecords takes characters
 * through ImgInput, decodes them in pairs with a RecordReader and passes data on after the whole
 * line has been checked. Peek does the refilling and Get builds on it, so a look ahead loses no
 * byte.
 */
#include "loader/image_srec.h"

namespace {

int HexDigit(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

struct RecordReader {
    ImgInput& in;
    uint32_t sum = 0;
    bool bad = false;

    // A wrong digit sets bad for the rest of the record and gives 0, so callers can read on and
    // test once. The sum takes in count, address, data and checksum alike.
    uint8_t Byte() {
        const int hi = HexDigit(in.Get());
        const int lo = hi < 0 ? -1 : HexDigit(in.Get());
        if (hi < 0 || lo < 0) {
            bad = true;
            return 0;
        }
        const auto b = static_cast<uint8_t>(hi << 4 | lo);
        sum += b;
        return b;
    }
    uint32_t Address(int bytes) {
        uint32_t a = 0;
        for (int i = 0; i < bytes; ++i) a = a << 8 | Byte();
        return a;
    }
};

// Address bytes of each record type; -1 for the types that are not taken.
constexpr int kAddressBytes[10] = {2, 2, 3, 4, -1, 2, -1, 4, 3, 2};

bool IsLineEnd(int c) { return c == '\r' || c == '\n'; }

}  // namespace

int ImgInput::Get() {
    const int c = Peek();
    if (c >= 0) {
        ++pos;
        ++consumed;
    }
    return c;
}

int ImgInput::Peek() {
    if (pos == fill && !atEnd) {
        fill = read ? read(buffer.data(), buffer.size()) : 0;
        pos = 0;
        // A read of 0 bytes is remembered, so the source is not asked again.
        if (fill == 0) atEnd = true;
    }
    return pos < fill ? buffer[pos] : -1;
}

SrecResult ImgReadSrecords(ImgInput& input, uint32_t offset, const SrecHandlers& handlers, SrecRange& range) {
    std::array<uint8_t, 255> data{};
    for (;;) {
        int c = 0;
        do {
            c = input.Get();
        } while (c >= 0 && c != 'S' && c != 's');
        // Whatever stands between records is skipped up to the next S, so running out here means
        // that no end record came.
        if (c < 0) return SrecResult::kNoEnd;
        if (handlers.next && !handlers.next(input.consumed)) return SrecResult::kStopped;
        const int type = input.Get() - '0';
        // A file that ends right after the S gives -1 above, which falls below 0 here as well.
        if (type < 0 || type > 9 || kAddressBytes[type] < 0) return SrecResult::kBadRecord;
        RecordReader r{input};
        const uint8_t count = r.Byte();
        const int addressBytes = kAddressBytes[type];
        // The count covers address, data and checksum. An S3 record with count 37 holds 37 - 4 - 1
        // = 32 data bytes; the largest n, 255 - 2 - 1 = 252, fits the array.
        if (r.bad || count < addressBytes + 1) return SrecResult::kBadRecord;
        const uint32_t address = r.Address(addressBytes);
        const int n = count - addressBytes - 1;
        for (int i = 0; i < n; ++i) data[static_cast<std::size_t>(i)] = r.Byte();
        r.Byte();  // the checksum
        // The checksum is the complement of the other bytes' sum, so adding it gives FF: in
        // S70500000000FA, 05 + FA = FF.
        if (r.bad || (r.sum & 0xFF) != 0xFF) return SrecResult::kBadRecord;
        // The record ends with its line: a digit more or less is a bad record.
        while (input.Peek() == ' ' || input.Peek() == '\t') input.Get();
        if (input.Peek() >= 0 && !IsLineEnd(input.Peek())) return SrecResult::kBadRecord;
        if (type >= 7) {
            // Without data records both ends of the range are the offset.
            if (!range.any) range.lowest = range.highest = offset;
            return SrecResult::kComplete;
        }
        // S0, S5 and S9-free records without data have been checked but carry nothing for memory.
        if (type < 1 || type > 3 || n == 0) continue;
        const uint64_t first = static_cast<uint64_t>(address) + offset;
        // Added in 64 bits, so a record that would pass 0xFFFFFFFF is refused instead of wrapping
        // to low memory.
        const uint64_t last = first + static_cast<uint64_t>(n) - 1;
        if (last > 0xFFFFFFFF) return SrecResult::kBadRecord;
        if (handlers.data && !handlers.data(static_cast<uint32_t>(first),
                                            std::span<const uint8_t>(data.data(), static_cast<std::size_t>(n))))
            return SrecResult::kStopped;
        if (!range.any) range.lowest = static_cast<uint32_t>(first);
        range.any = true;
        range.highest = static_cast<uint32_t>(last);
    }
}

bool ImgLooksLikeSrecords(std::span<const uint8_t> head) {
    std::size_t i = 0;
    for (int line = 0; line < 4; ++line) {
        // A head with fewer than four such lines is turned down, however good they are.
        if (i >= head.size() || (head[i] != 'S' && head[i] != 's')) return false;
        ++i;
        const std::size_t digits = i;
        while (i < head.size() && HexDigit(head[i]) >= 0) ++i;
        if (i == digits) return false;
        const std::size_t ends = i;
        while (i < head.size() && IsLineEnd(head[i])) ++i;
        if (i == ends) return false;
    }
    return true;
}

// The text gets no closing zero; out needs room for kSrecLineMax, 2 + 2 * 38 + 2 = 80 characters.
std::size_t ImgFormatS3(char* out, uint32_t address, std::span<const uint8_t> data) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::size_t n = 0;
    unsigned sum = 0;
    auto put = [&](uint8_t b) {
        out[n++] = kHex[b >> 4];
        out[n++] = kHex[b & 15];
        sum += b;
    };
    out[n++] = 'S';
    out[n++] = '3';
    const std::size_t count = data.size() < kSrecDataMax ? data.size() : kSrecDataMax;
    // The 5 stands for four address bytes and the checksum; a full record has 5 + 32 = 37, written
    // "25". Data beyond kSrecDataMax is left out.
    put(static_cast<uint8_t>(5 + count));
    for (int shift = 24; shift >= 0; shift -= 8) put(static_cast<uint8_t>(address >> shift));
    for (std::size_t i = 0; i < count; ++i) put(data[i]);
    put(static_cast<uint8_t>(~sum & 0xFF));
    out[n++] = '\r';
    out[n++] = '\n';
    return n;
}
