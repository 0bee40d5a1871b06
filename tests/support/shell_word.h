// A text as one word of a shell command line that a test builds.
#pragma once

#include <string>

// `text` as one word, whatever it holds (the checkout's path may hold blanks
// or quotes).
inline std::string ShellWord(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
