// What the S-record targets share: a reader over bytes in memory, the records
// `WR` writes for a piece of data, and reading such text back.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "loader/image_srec.h"

// Reads the bytes from `at` on; with short reads, pieces of varying size as a
// file may give.
inline ImgInput InputOver(std::span<const uint8_t> bytes, std::size_t& at, bool shortReads) {
    ImgInput input;
    input.read = [bytes, &at, shortReads](uint8_t* out, std::size_t n) {
        n = std::min(n, bytes.size() - at);
        if (shortReads) n = std::min(n, std::size_t{1} + (at % 97));
        std::memcpy(out, bytes.data() + at, n);
        at += n;
        return n;
    };
    return input;
}

// The data at the address as S3 records, CR LF ended.
inline void AppendS3(std::string& text, uint32_t address, std::span<const uint8_t> data) {
    for (std::size_t i = 0; i < data.size(); i += kSrecDataMax) {
        char line[kSrecLineMax];
        const auto piece = data.subspan(i, std::min(kSrecDataMax, data.size() - i));
        text.append(line, ImgFormatS3(line, address + static_cast<uint32_t>(i), piece));
    }
}

// True when the text, behind which the end record is put, reads to its end
// giving exactly these data bytes.
inline bool ReadsBackAs(std::string text, const std::vector<uint8_t>& expected) {
    text += kSrecEndRecord;
    std::vector<uint8_t> again;
    SrecHandlers check;
    check.data = [&](uint32_t, std::span<const uint8_t> record) {
        again.insert(again.end(), record.begin(), record.end());
        return true;
    };
    std::size_t at = 0;
    ImgInput input = InputOver({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, at, true);
    SrecRange range;
    return ImgReadSrecords(input, 0, check, range) == SrecResult::kComplete && again == expected;
}
