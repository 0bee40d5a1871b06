// A code window's scroll bar on the code pane: a page or a line either way,
// either end, or the thumb's position (per mille of the source file's lines,
// or of the memory range the shown address lies in).
#pragma once

#include <cstdint>

// Event 0x8001 to 0x8008 from a code window; the cursor row, the cursor-line
// mark and the code-cursor mode are as before afterwards.
void ConCodePaneScroll(uint16_t event);
