// A command file ('<file') is any file the user names: whatever it holds, it
// reads as lines no longer than the line editor takes, each ended by one CR,
// gives no more characters than it has bytes (and one CR for a last line
// without its end), and closes at its end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/command_file.h"
#include "engine/command_loop.h"
#include "engine/line_editor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // In the run folder the fuzzer was started in.
    static const std::string path = "cmdfile_input.txt";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    const std::string argument = " " + path;
    g_arguments.arg[0] = argument.c_str();
    MacOpenCommandFile();
    if (!g_commandFileOpen) std::abort();
    size_t given = 0;
    size_t line = 0;
    for (int c; (c = MacReadCommandChar()) != 0;) {
        if (++given > size + 1) std::abort();
        if (c == '\r') {
            line = 0;
        } else if (++line > kEditLineMax) {
            std::abort();
        }
    }
    if (g_commandFileOpen) std::abort();
    g_arguments.arg[0] = nullptr;
    return 0;
}
