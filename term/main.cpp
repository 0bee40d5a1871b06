// veldran-cli: the debugger in a terminal. Usage: veldran-cli [--plain] [engine options]
// On a terminal it runs full screen; with --plain, or when standard input or
// output is no terminal, it runs in line mode.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands/registry.h"
#include "engine/coroutine.h"
#include "engine/engine_main.h"
#include "engine/options.h"
#include "engine/retmain.h"
#include "engine/textscreen.h"
#include "execution/board_wrappers.h"
#include "term/fullscreen/fullscreen_face.h"
#include "term/line_mode.h"

int main(int argc, char** argv) {
    CmdInstall();
    bool plain = false;
    std::vector<std::string> engineArguments;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--plain") == 0) {
            plain = true;
        } else {
            engineArguments.emplace_back(argv[i]);
        }
    }
    const std::string text = CliOptionText(engineArguments);
    std::strncpy(g_engineOptionText.data(), text.c_str(), kOptionTextMax);
    // The board is opened before the engine exists; without it there is
    // nothing to debug (the failure's box says so on standard error).
    if (BrdConnect() != 0) return EXIT_FAILURE;
    int status = -1;
    if (!plain) {
        // The face lays out and paints its panes before the engine's start-up
        // runs; a blank screen stands there until the engine allocates its own.
        ConAllocScreen();
        EngCreateCoroutine(EngMain);
        const bool ran = RunFullScreen();
        EngDestroyCoroutine();
        if (ran) status = 0;
    }
    if (status < 0) status = RunLineMode(stdin, stdout, stderr);
    BrdCloseAtExit();
    return g_engineExitStatus ? g_engineExitStatus : status;
}
