// veldran-cli: the debugger in a terminal. Usage: veldran-cli [--plain] [engine options]
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/options.h"
#include "term/line_mode.h"

int main(int argc, char** argv) {
    std::vector<std::string> engineArguments;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--plain") != 0) engineArguments.emplace_back(argv[i]);
    }
    const std::string text = CliOptionText(engineArguments);
    std::strncpy(g_engineOptionText.data(), text.c_str(), g_engineOptionText.size() - 1);
    // The full-screen mode comes with the text screen; until then every
    // terminal runs in line mode.
    return RunLineMode(stdin, stdout, stderr);
}
