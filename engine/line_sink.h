// Line-mode output of the command area: each finished engine line is handed
// to a sink (the terminal face writes it to standard output as UTF-8).
#pragma once

#include <functional>
#include <string_view>

// The sink receives each line in code page 932, without its line end.
void ConSetLineSink(std::function<void(std::string_view line)> sink);
// One command-area character: LF ends the line, CR returns to its start
// (what follows overwrites), BS steps back (erasing at the end of the line).
void ConLineSinkPutc(int c);
// True in line mode: a sink takes the command area's lines.
bool ConLineSinkInstalled();
// Hands the current line to the sink and starts anew.
void ConFlushLineSink();
// Hands an unfinished line (such as a prompt) to the sink, if there is one.
void ConFinishLineSink();
