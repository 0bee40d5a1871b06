// The history file "DEZA850ZIV1E.DAT" is read at every start from the current
// directory: any bytes there must decode without reading outside them, and a
// decoded image must encode again.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/history_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HistoryFileImage image;
    if (DecodeHistoryFile(std::span<const uint8_t>(data, size), image) == HistoryDecode::kOk) {
        EncodeHistoryFile(image);
    }
    return 0;
}
