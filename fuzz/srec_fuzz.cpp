// S-record files come from anywhere: any bytes must be read without leaving
// the reader's buffers, every data record handed on must lie inside the
// address space with at most 255 bytes, and what the record writer makes of
// the data must read back as the same data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "loader/image_srec.h"

namespace {

ImgInput Over(std::span<const uint8_t> bytes, std::size_t& at) {
    ImgInput input;
    input.read = [bytes, &at](uint8_t* out, std::size_t n) {
        // Short reads of varying size, as a file may give.
        n = std::min({n, bytes.size() - at, std::size_t{1} + (at % 97)});
        std::memcpy(out, bytes.data() + at, n);
        at += n;
        return n;
    };
    return input;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    ImgLooksLikeSrecords(bytes.first(std::min<std::size_t>(size, kImgReadBuffer)));
    const uint32_t offset = size >= 4 ? static_cast<uint32_t>(data[0] << 24 | data[1] << 16) : 0;
    std::string rewritten;
    std::vector<uint8_t> seen;
    SrecHandlers handlers;
    handlers.data = [&](uint32_t address, std::span<const uint8_t> record) {
        if (record.empty() || record.size() > 255 || address + (record.size() - 1) < address) __builtin_trap();
        for (std::size_t i = 0; i < record.size(); i += kSrecDataMax) {
            char line[kSrecLineMax];
            const auto piece = record.subspan(i, std::min(kSrecDataMax, record.size() - i));
            rewritten.append(line, ImgFormatS3(line, address + static_cast<uint32_t>(i), piece));
        }
        seen.insert(seen.end(), record.begin(), record.end());
        return seen.size() < (1u << 20);
    };
    std::size_t at = 0;
    ImgInput input = Over(bytes, at);
    SrecRange range;
    ImgReadSrecords(input, offset, handlers, range);

    // What the writer made of it reads back as the same bytes.
    rewritten += kSrecEndRecord;
    std::vector<uint8_t> again;
    SrecHandlers check;
    check.data = [&](uint32_t, std::span<const uint8_t> record) {
        again.insert(again.end(), record.begin(), record.end());
        return true;
    };
    std::size_t at2 = 0;
    const auto text = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(rewritten.data()), rewritten.size());
    ImgInput second = Over(text, at2);
    SrecRange range2;
    if (ImgReadSrecords(second, 0, check, range2) != SrecResult::kComplete || again != seen) __builtin_trap();
    return 0;
}
