// What `RD` reads comes from anywhere: the command's text (a file name up to
// ',' and the value behind it) and the file's bytes. The input's first line is
// the text, the rest the file. The name must stay inside its 256 bytes with
// the cursor behind it, the choice between S-records and a raw image must
// read at most the look-ahead buffer, every record handed on must lie in the
// address space and follow the bytes read so far, the percentage never
// passes 100, and what `WR` writes of the data reads back as the same data.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/command_cursor.h"
#include "fuzz/srec_text.h"
#include "loader/image_common.h"
#include "loader/image_srec.h"

namespace {

void CheckPercent(uint64_t done, uint64_t total) {
    if (ImgPercent(done, total) > 100) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* end = static_cast<const uint8_t*>(std::memchr(data, '\n', size));
    const std::size_t textSize = end ? static_cast<std::size_t>(end - data) : size;
    std::string text(reinterpret_cast<const char*>(data), textSize);
    const std::span<const uint8_t> file = std::span<const uint8_t>(data, size).subspan(end ? textSize + 1 : size);

    g_commandCursor = text.data();
    std::array<char, kImgNameSize> name{};
    name.fill('\x7F');
    const bool named = ImgParseFileName(name);
    if (g_commandCursor < text.data() || g_commandCursor > text.data() + text.size()) __builtin_trap();
    // A name that does not fit is refused; one that does is ended inside its array.
    if (named && (name.front() == 0 || std::find(name.begin(), name.end(), '\0') == name.end())) __builtin_trap();

    const bool srecords = (named && ImgIsSrecordName(name.data())) ||
                          ImgLooksLikeSrecords(file.first(std::min(file.size(), kImgReadBuffer)));
    const uint32_t offset = textSize >= 2 ? static_cast<uint32_t>(data[0] << 24 | data[1] << 16) : 0;
    if (!srecords) {
        // A raw image goes to the board in pieces as the file gives them.
        for (uint64_t done = 0; done <= file.size(); done += kImgReadBuffer) CheckPercent(done, file.size());
        CheckPercent(file.size(), file.size());
        return 0;
    }

    std::vector<uint8_t> seen;
    uint32_t first = 0;
    uint64_t lastPosition = 0;
    SrecHandlers handlers;
    handlers.next = [&](uint64_t position) {
        if (position < lastPosition || position > file.size()) __builtin_trap();
        lastPosition = position;
        CheckPercent(position, file.size());
        return true;
    };
    handlers.data = [&](uint32_t address, std::span<const uint8_t> record) {
        if (record.empty() || record.size() > 255 || address + (record.size() - 1) < address) __builtin_trap();
        // Only records that follow on from the first go into the one read-back.
        if (seen.empty()) first = address;
        if (address != first + seen.size()) return true;
        seen.insert(seen.end(), record.begin(), record.end());
        return seen.size() < (1u << 16);
    };
    std::size_t at = 0;
    ImgInput input = InputOver(file, at, false);
    SrecRange range;
    ImgReadSrecords(input, offset, handlers, range);
    if (input.consumed > file.size()) __builtin_trap();

    std::string written;
    AppendS3(written, first, seen);
    if (!ReadsBackAs(written, seen)) __builtin_trap();
    return 0;
}
