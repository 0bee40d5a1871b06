// The command line and the cursor that command handlers read their arguments
// through.
#pragma once

#include "engine/line_buffer.h"

// The line just obtained. Written by the command loop (typed, from a command
// file or a macro feed), by the macro runner as it builds a body line and by
// the macro statements that run a line of their own.
extern LineBuffer g_inputLine;
// The rebuilt line a command handler parses. Written by the command loop from
// g_inputLine before dispatch, and by handlers that run a built line.
extern LineBuffer g_commandBuffer;
// Every scanner starts at it and leaves it behind what it read. It points into
// g_commandBuffer, or into a text a caller points it at. Written by the
// command loop before dispatch, by the scanners, and by any routine that
// parses a text of its own (options, windows' requests, configuration).
extern char* g_commandCursor;
