// The source search path (-SD or VDSRC) is text the user gives, file names
// come from debug information, and the files from the user's disk. The
// input's first line is the search path, its second the name looked for (a
// leading '*' keeps only its file-name part), the rest the file found under
// "found/" in the run folder. Every directory the path gives must
// fit its buffer and end with a separator, the slot cache must answer a second
// look-up as the first, and the file must read line by line to an end, with
// the 20-line offset index filled and used when going back.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/options.h"
#include "symbols/source_files.h"

namespace {

uint32_t g_offsets[64];

std::string Line(const uint8_t*& p, const uint8_t* end) {
    const auto* stop = static_cast<const uint8_t*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const uint8_t* last = stop ? stop : end;
    std::string line(reinterpret_cast<const char*>(p), static_cast<std::size_t>(last - p));
    p = stop ? stop + 1 : end;
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // In the run folder the fuzzer was started in.
    static const bool started = mkdir("found", 0700) == 0 || errno == EEXIST;
    if (!started) return 0;
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    std::string path = Line(p, end);
    std::string name = Line(p, end);
    g_engineOptions.shortModuleNames = !name.empty() && name[0] == '*';
    if (g_engineOptions.shortModuleNames != 0) name.erase(0, 1);
    if (name.find('\0') != std::string::npos || name.size() >= kSrcPathBytes) return 0;
    if (std::FILE* f = std::fopen("found/src.c", "wb")) {
        std::fwrite(p, 1, static_cast<std::size_t>(end - p), f);
        std::fclose(f);
    }

    g_engineOptions.sourcePath = path.c_str();
    g_engineOptions.sourcePathSet = true;
    char dir[kSrcPathBytes];
    SrcBeginSearchPath("VDSRC");
    for (int n = 0; SrcNextSearchDir(dir) != nullptr; ++n) {
        const std::size_t length = strnlen(dir, sizeof dir);
        if (length == 0 || length >= sizeof dir || std::strchr("/\\:", dir[length - 1]) == nullptr ||
            n > static_cast<int>(path.size()))
            __builtin_trap();
    }

    SrcResetCache();
    SrcForgetFoundFiles();
    SrcSetModuleDirectory("");
    const int first = SrcOpenFile(name.c_str());
    SrcCloseFiles();
    if (first >= 0) close(first);
    const int second = SrcOpenFile(name.c_str());
    if ((first >= 0) != (second >= 0)) __builtin_trap();
    if (second >= 0) close(second);
    SrcCloseFiles();

    g_srcFindIndex = [](const char*) { return SrcLineIndex{g_offsets, sizeof g_offsets / sizeof g_offsets[0]}; };
    g_srcOutputMode = kSrcFetch;
    uint32_t lines = 0;
    while (lines < 5000 && SrcShowLine("found/src.c", lines + 1) == 1) ++lines;
    for (const uint32_t n : {1u, lines / 2 + 1, lines, 41u}) {
        if (SrcShowLine("found/src.c", n) == 1 && strnlen(g_srcLine, sizeof g_srcLine) > kSrcLineChars)
            __builtin_trap();
    }
    SrcCloseFiles();
    return 0;
}
