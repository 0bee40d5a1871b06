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

#include "fuzz/srec_text.h"
#include "loader/image_srec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    ImgLooksLikeSrecords(bytes.first(std::min<std::size_t>(size, kImgReadBuffer)));
    const uint32_t offset = size >= 4 ? static_cast<uint32_t>(data[0] << 24 | data[1] << 16) : 0;
    std::string rewritten;
    std::vector<uint8_t> seen;
    SrecHandlers handlers;
    handlers.data = [&](uint32_t address, std::span<const uint8_t> record) {
        if (record.empty() || record.size() > 255 || address + (record.size() - 1) < address) __builtin_trap();
        AppendS3(rewritten, address, record);
        seen.insert(seen.end(), record.begin(), record.end());
        return seen.size() < (1u << 20);
    };
    std::size_t at = 0;
    ImgInput input = InputOver(bytes, at, true);
    SrecRange range;
    ImgReadSrecords(input, offset, handlers, range);

    // What the writer made of it reads back as the same bytes.
    if (!ReadsBackAs(rewritten, seen)) __builtin_trap();
    return 0;
}
