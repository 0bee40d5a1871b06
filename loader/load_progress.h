// Progress of a load: the face shows it (begin, percentage steps, end) and
// ESC cancels. The counters count bytes written to the board.
#pragma once

#include <cstdint>

// The face shows the progress through its window side's load entries
// (engine/window_side.h).

// Progress mode: 0 none (a typed command), 1 the window side asked for its dialog.
// Written by LdCmdL, the window side's load (LoadWithDialog) and its progress dialog.
extern std::uint16_t g_ldProgressMode;

void GuiProgressBegin(const char* text);
void GuiProgressStep(std::uint16_t percent);
void GuiProgressEnd(int error);

// The load's total in bytes, and bytes done since; each new percentage is
// shown, and a key poll lets ESC cancel.
void LdProgressSetTotal(std::uint64_t total);
void LdProgressAdvance(std::uint64_t bytes);
// True once ESC cancelled the load; readers stop at the next piece.
bool LdProgressCancelled();
// The face's cancel (Esc in its progress dialog), read at the next piece.
void LdProgressCancel();
