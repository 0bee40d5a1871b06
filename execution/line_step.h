// Stepping by source line (T and P while the code pane shows source): the
// program runs through the line's code and steps on until the PC stands at
// the start of another line.
#pragma once

#include <cstdint>

// One line step: runs through the line's code and steps instructions (over
// calls when `over` and the start line is known) until the PC stands at the
// start of another line, a break point or a key stops it, or the board
// stopped abnormally. 1 when a stop ended it.
int RunStepLine(bool over);
// True when a statement row of the line tables starts at pc (where a line step may stop).
bool RunAtLineStart(uint32_t pc);
// True when the PC has a source line and the code pane shows source.
bool RunLineStepsApply();
