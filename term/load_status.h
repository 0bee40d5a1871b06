// The terminal faces show a load's progress on their status line, as a
// percentage; ESC during the load cancels it (the loader polls for it).
#pragma once

#include "engine/window_side.h"

// Fills the load-progress entries of a terminal face's window side.
void TermAddLoadProgress(WindowSide& side);
