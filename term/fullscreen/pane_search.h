// The window side's search over the lines of a pane: the text compared byte
// for byte at each character position (a double-byte character is one
// position), line after line forward or backward from a first line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct PaneSearch {
    std::string text;
    bool backward = false;
    int64_t firstLine = 0;
    // The line of the last hit (-1 none): there the search goes on from
    // behind the character at matchColumn (forward) or before it (backward).
    int64_t lastMatchLine = -1;
    uint32_t matchColumn = 0;
    // Lines read at most, so that a pane without end (disassembly rows) is
    // not searched for ever.
    uint32_t lineLimit = 0x7FFFFFFF;
};

struct PaneHit {
    bool found = false;
    bool cancelled = false;
    int64_t line = 0;
    uint32_t column = 0;
};

// line(n, out): false when line n does not exist (the search ends there);
// cancelled(): asked every 16 lines, true ends the search at once.
PaneHit SearchPaneLines(const PaneSearch& search, const std::function<bool(int64_t, std::string&)>& line,
                        const std::function<bool()>& cancelled);
