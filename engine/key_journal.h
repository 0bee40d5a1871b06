// Key journals: every key read from the window side recorded into a file
// (-LOG), or keys replayed from a script (-KEY) instead of the window side's.
#pragma once

#include <cstdint>
#include <string>

// Opens the journal of the start-up options: a record file created new, or a
// playback script. A file that cannot be opened leaves the journal off.
void ConOpenKeyJournal(const std::string& file, bool record);
void ConCloseKeyJournal();
// True while a playback script is read.
bool ConKeyPlayback();

// One journal step: 1 when a key is in g_keyShift/g_keyNumber/g_keyChar (or
// a window event in the input words), else 0. During playback the script
// gives the keys; otherwise the window side is polled once.
int ConKeyJournal();
