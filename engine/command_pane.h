// The command area as a window onto the scroll-back ring: full redraw, paging
// and line scrolling, and the command pane's scroll-bar position.
#pragma once

#include <cstdint>

void ConRedrawCommandPane(int keep);
void ConCommandPageUp(int toStart);
void ConCommandPageDown(int toEnd);
void ConCommandLineUp();
void ConCommandLineDown();
// Scroll-back line for a scroll-bar position 0..1000, then a redraw from there.
void ConCommandScrollTo(uint16_t perMille);
void ConPostCommandScrollPos();
uint16_t ConCommandScrollPos();
