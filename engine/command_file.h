// Command files ('<file'): a text file read as if its characters were typed.
#pragma once

#include <cstdint>

// 1 while a command file is open (the key reader and the wait loops read it).
// Written by the command-file reader as it opens and closes the file.
extern uint8_t g_commandFileOpen;

// '<' with the file name behind it in the statement's argument: closes an
// open command file and opens the named one (message 35 when it cannot be
// opened, except while the start-up feed runs).
void MacOpenCommandFile();
void MacCloseCommandFile();
// The file's next character: a LF that does not follow a CR becomes CR, a LF
// behind a CR is skipped; characters of a line beyond the line editor's limit
// are dropped; a Ctrl-Z or the end of the file closes it and gives 0, or a CR
// first when the file's last line had no line end.
int MacReadCommandChar();
