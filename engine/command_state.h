// What the command loop is doing now: which command runs, and whether a line
// or an answer is being read. Run control and the faces read these.
#pragma once

#include <cstdint>

// Help topic: code - 0x80 of the command being run, 0 when none. Written by
// the command loop as it dispatches, cleared when the start-up feed ends.
extern std::uint16_t g_helpTopic;
// 1 while a command handler runs (the run control's stop word). Written by
// the command loop around each handler.
extern std::uint16_t g_commandRunning;
// 1 while the command loop waits for a command line (as opposed to a key
// that a command asked for, such as the page prompt). Written by the command
// loop, and held by the macro runner and definer while they read a typed line.
extern std::uint16_t g_readingCommand;
// Nonzero while the line editor reads a line (a command line or a command's
// own prompt); a face that types whole lines feeds the next one only then.
// Written by the line editor.
extern std::uint16_t g_editingLine;
// Nonzero while a command waits for the answer to its question (a key such as
// Y or N, not a page prompt's "go on"); a face that types whole lines answers
// it with the next line's first character. Held by the command that asks.
extern std::uint16_t g_askingQuestion;
