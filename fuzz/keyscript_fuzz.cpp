// A -KEY playback script is any file the user names: its bytes must split
// into bounded lines, each line parse in either radix, and a NUL byte end the
// reading, whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/key_script.h"

namespace {

struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

int Next(void* source) {
    Bytes& b = *static_cast<Bytes*>(source);
    return b.at < b.size ? b.data[b.at++] : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes bytes{data, size};
    KeyScriptLineBuffer line{};
    for (;;) {
        const size_t before = bytes.at;
        const KeyScriptRead read = KeyScriptReadLine(Next, &bytes, line);
        if (read == KeyScriptRead::kEnd || read == KeyScriptRead::kBinary) break;
        if (bytes.at == before || std::memchr(line.data(), 0, line.size()) == nullptr) std::abort();
        for (const uint16_t radix : {10, 16}) {
            const KeyScriptLine parsed = KeyScriptParse(line.data(), radix);
            if ((parsed.kind == KeyScriptLine::kMaxWait || parsed.kind == KeyScriptLine::kKeyWait) &&
                parsed.wait > 0x7FFF)
                std::abort();
        }
    }
    return 0;
}
