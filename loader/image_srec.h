// S-records: the reader of `RD` and the record formatter of `WR`. The reader
// knows nothing of target memory: data records go to a handler once their
// checksum is right, so a bad record never reaches memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

inline constexpr std::size_t kImgReadBuffer = 512;

// A file read through a 512-byte buffer.
struct ImgInput {
    std::function<std::size_t(uint8_t*, std::size_t)> read;  // 0 at the end
    std::array<uint8_t, kImgReadBuffer> buffer{};
    std::size_t fill = 0;
    std::size_t pos = 0;
    uint64_t consumed = 0;  // bytes taken so far
    bool atEnd = false;
    int Get();  // the next byte, or -1 at the end
    int Peek();
};

enum class SrecResult {
    kComplete,   // an end record (S7, S8, S9) was read
    kNoEnd,      // the file ended before an end record
    kBadRecord,  // a type, count, character or checksum is wrong
    kStopped,    // a handler asked to stop
};

struct SrecHandlers {
    // A data record at its address + offset; false stops the reading.
    std::function<bool(uint32_t address, std::span<const uint8_t> bytes)> data;
    // Before each record, with the bytes read so far; false stops the reading.
    std::function<bool(uint64_t position)> next;
};

struct SrecRange {
    bool any = false;      // a data record was read
    uint32_t lowest = 0;   // the first data record's address + offset
    uint32_t highest = 0;  // the last data byte of the last data record + offset
};

SrecResult ImgReadSrecords(ImgInput& input, uint32_t offset, const SrecHandlers& handlers, SrecRange& range);

// True when the text begins with four lines in a row that each begin with
// 'S' (any case), then hex digits, then CR or LF characters.
bool ImgLooksLikeSrecords(std::span<const uint8_t> head);

// Maximum data bytes in one written record, and the size of its text.
inline constexpr std::size_t kSrecDataMax = 32;
inline constexpr std::size_t kSrecLineMax = 2 + 2 * (1 + 4 + kSrecDataMax + 1) + 2;
// One S3 record (count 5 + n) with CR LF, capitals; returns its length.
std::size_t ImgFormatS3(char* out, uint32_t address, std::span<const uint8_t> data);
// The end record written behind the data.
inline constexpr const char* kSrecEndRecord = "S70500000000FA\r\n";
