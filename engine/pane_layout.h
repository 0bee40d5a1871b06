// Splits the text screen between the code pane and the command pane from the
// sizes of the console windows.
#pragma once

#include <cstdint>

inline constexpr uint16_t kPaneMaxRows = 78;

struct PaneSizes {
    uint16_t codeRows = 0;     // rows of the code window's text
    uint16_t commandRows = 0;  // rows of the command window
};

// Written by the face: the code and command windows, the terminal face, the
// test host.
extern PaneSizes g_paneSizes;
// Counts the layouts, so that a line being typed follows its row when the
// panes move under it. Written by the pane layout.
extern uint32_t g_paneLayoutCount;

// `kind` is the window that was resized: the other pane gives way when the two
// do not fit together.
void ConLayoutPanes(uint16_t kind);
