// The line editor: reads a typed line on the text screen with insert and
// overwrite, cursor movement, deletion, history recall with prefix search,
// template keys that copy from the newest history line, and the history and
// completion lists that the window side shows.
#pragma once

#include <cstddef>
#include <cstdint>

// A line typed in the editor holds at most 255 characters.
inline constexpr std::size_t kEditLineMax = 255;

enum LineEditorFlags : unsigned {
    kEditProposed = 0x01,     // the buffer holds a proposed text, replaced by the first typed character
    kEditCommandLine = 0x80,  // command-line use: a lone ESC does nothing
};

// The key translator delivers editing keys as ESC with this byte naming the
// function ('i', 'd', 'u', 'n', 'f', 'r', 'l', 'a', 'c', '1', 'h', 'C', 'A', 'H').
// Written by the key translator; the line editor takes it back to 0.
extern uint8_t g_pendingKey;

// Reads one command line into buffer (1024 bytes), then writes it to the
// console so that logs and line output see it.
void ConEditLine(char* buffer);
// 1 when a line is complete in buffer, 0 when it was cancelled.
int ConLineEditor(char* buffer, std::size_t max, unsigned flags);
// After a new pane layout redrew the command pane (the text cursor on the
// input row): the line being read is drawn again there.
void ConRedrawEditedLine();
