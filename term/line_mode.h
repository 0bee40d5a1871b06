// The terminal face's line mode: standard input feeds the engine one line at
// a time, only when the engine waits for a command line; the command area's
// lines go to standard output as UTF-8 and boxes to standard error.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// The engine's option text built from the program's arguments (UTF-8 in,
// code page 932 out), joined by blanks; file names keep their case.
std::string CliOptionText(const std::vector<std::string>& arguments);

// Runs the engine (EngMain, or `entry` for tests) until the exit command,
// request 100 or the end of input. Returns the program's exit status.
int RunLineMode(std::FILE* in, std::FILE* out, std::FILE* err, std::function<void()> entry = {});
