// Source files come from the user's disk: any bytes must read line by line
// to an end, bounded, and any text must parse as a source position or not.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "symbols/source_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/veldran-source-fuzz-" + std::to_string(getpid()) + ".c";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    SrcResetCache();
    g_srcFindIndex = [](const char*) { return SrcLineIndex{}; };
    g_srcOutputMode = kSrcFetch;
    for (uint32_t n = 1; n < 100000 && SrcShowLine(path.c_str(), n) == 1; ++n) {}
    SrcShowLine(path.c_str(), 3);
    SrcCloseFiles();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* cursor = text.c_str();
    uint32_t line = 0;
    SrcParsePosition(cursor, line);
    return 0;
}
