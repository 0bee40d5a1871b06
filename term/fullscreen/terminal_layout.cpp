#include "term/fullscreen/terminal_layout.h"

#include <algorithm>

#include "engine/pane_layout.h"
#include "engine/textscreen.h"

TerminalLayout LayoutForTerminal(int rows, int columns) {
    // Two bars and the status line besides the panes; the command pane gets
    // the larger share.
    const int panes = std::max(rows - 3, 2);
    TerminalLayout layout;
    layout.codeRows = static_cast<uint16_t>(std::clamp(panes * 2 / 5, 1, static_cast<int>(kPaneMaxRows)));
    layout.commandRows = static_cast<uint16_t>(std::clamp(panes - layout.codeRows, 1, static_cast<int>(kPaneMaxRows)));
    layout.columns = static_cast<uint16_t>(std::clamp(columns, 1, static_cast<int>(kScreenColumns)));
    return layout;
}
