// The history file "DEZA850ZIV1E.DAT" is read at every start from the current
// directory: any bytes there must decode without reading outside them, a
// decoded image must encode to a file that decodes again, and the file must go
// into the pool and the ring as the engine reads it at start, with the texts
// it holds and a ring whose lines recall to an end and take a new line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "engine/history_file.h"
#include "engine/history_ring.h"
#include "symbols/symbol_database.h"

namespace {

// Recalls a few lines towards older ones (which start again from the newest
// after the oldest), then towards newer ones, which must come to an end. Each
// recall walks the whole ring: a few of them keep the run fast.
void RecallSome() {
    constexpr std::size_t kMostLines = kHistoryRingBytes / 2;
    char line[kHistoryRingBytes + 1];
    for (std::size_t n = 0; n < 16 && ConHistoryRecall("", line, sizeof line, 1) == 1; ++n) {}
    for (std::size_t n = 0; ConHistoryRecall("", line, sizeof line, 0) == 1; ++n) {
        if (n > kMostLines) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool initialised = (SymInitDatabase(4), true);
    (void)initialised;
    HistoryFileImage image;
    const HistoryDecode decoded = DecodeHistoryFile(std::span<const uint8_t>(data, size), image);
    if (decoded == HistoryDecode::kOk) {
        HistoryFileImage again;
        if (DecodeHistoryFile(EncodeHistoryFile(image), again) != HistoryDecode::kOk) __builtin_trap();
    }

    // The file in the current directory (each target runs in its own), read
    // into a fresh pool and ring as at start.
    std::FILE* f = std::fopen(kHistoryFileName, "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    SymResetDatabase();
    g_historyRing = {};
    g_functionKeyMacros.fill(0);
    g_defineTable.fill(0);
    EngReadHistoryFile();
    std::remove(kHistoryFileName);
    if (decoded == HistoryDecode::kOk) {
        for (std::size_t i = 0; i < kFunctionKeyCount; ++i) {
            if (EngPoolText(g_functionKeyMacros[i]) != image.keys[i]) __builtin_trap();
        }
        for (std::size_t i = 0; i < kDefineSlots; ++i) {
            if (EngPoolText(g_defineTable[i]) != image.defines[i]) __builtin_trap();
        }
    }
    RecallSome();
    ConHistoryAppend("BP main");
    RecallSome();
    return 0;
}
