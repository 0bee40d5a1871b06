// The command line and the response file it names come from outside: any
// arguments (NUL-separated, before the first 0xFF byte) with any response
// file (the bytes behind it, named by a trailing "@resp") give bounded option
// text or a refusal, and never a text longer than the engine takes.
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/command_line.h"
#include "engine/options.h"
#include "fuzz/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string home = [] {
        char path[PATH_MAX];
        return std::string(getcwd(path, sizeof path) ? path : ".");
    }();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\xFF');
    const std::string_view words = input.substr(0, split);
    std::vector<std::string> arguments;
    for (std::size_t at = 0; at <= words.size();) {
        const std::size_t end = std::min(words.find('\0', at), words.size());
        arguments.emplace_back(words.substr(at, end - at));
        at = end + 1;
    }
    if (split != std::string_view::npos) {
        const std::string_view file = input.substr(split + 1);
        if (!WriteFile("resp", file)) return 0;
        arguments.emplace_back("@resp");
    }
    const CommandLineResult result = AppReadCommandLine(arguments);
    if (chdir(home.c_str()) != 0) __builtin_trap();
    if (!result.refusal && !AppSetEngineOptions(result.optionText)) __builtin_trap();
    return 0;
}
