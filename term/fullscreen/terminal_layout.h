// How the terminal's rows are shared: a title bar, the code pane, a separator
// bar (the text screen's separator row), the command pane and, on the bottom
// row, the status line. Screen row r is terminal row r, so the panes need no
// mapping.
#pragma once

#include <cstdint>

struct TerminalLayout {
    uint16_t codeRows = 1;
    uint16_t commandRows = 1;
    uint16_t columns = 1;
};

TerminalLayout LayoutForTerminal(int rows, int columns);
