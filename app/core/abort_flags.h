// The start-up abort word that the frame, the project file's reader and the
// engine's error boxes share.
#pragma once

#include <cstdint>

enum AbortFlag : uint16_t {
    // Start-up has failed or the user chose to quit: the engine is not resumed
    // any more and the frame closes without the exit question.
    kAbortStart = 1,
    // The next engine error box also asks whether to quit.
    kAbortAskQuit = 2,
};
// Written by the frame (VD_Frame, StartEngine), the project file's reader and the engine through the code timer's
// words.
extern uint16_t g_abortFlags;
