// The window side's line reader (search and selection): line n of the pane
// of the window the event came from. Code pane: a source line of the shown
// file, or the next row of the search's copy of the disassembly rows (which
// moves on past the pane); command pane: scroll-back lines, counted back
// from the newest on the first call of a search and then one line back or
// forward. The line also stands in the command-line buffer afterwards.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kPaneLineBytes = 1024;
inline constexpr uint16_t kPaneLineNone = 0xFFFF;

// A new search starts: the next call reads afresh.
void ConStartPaneSearch();
// 0, or 0xFFFF when the line does not exist; buffer holds kPaneLineBytes.
uint16_t ConGetPaneLine(char* buffer, uint32_t n);

// The search's copy of the disassembly rows as the last search left it: the
// positions and stages of the rows from the pane's first row on (as many as
// the pane has), the stage of the row before them, and how many rows they
// have moved on past the pane (line n is copied row n - shifted).
struct PaneSearchRows {
    const uint32_t* position;
    const uint8_t* stage;
    uint8_t stageBefore;
    uint32_t shifted;
};
PaneSearchRows ConPaneSearchRows();
