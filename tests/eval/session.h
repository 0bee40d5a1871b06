// The engine in line mode in this process, over the typed lines.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "term/line_mode.h"
#include "../execution/cli_board.h"

// What the engine printed, from the first prompt on.
inline std::string EvalSession(const std::string& input) {
    const ConfiguredDirectory configured;  // the engine starts the target from it
    std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    RunLineMode(in, out, stderr);
    std::fclose(in);
    std::fclose(out);
    std::string result(text, size);
    std::free(text);
    return result.substr(result.find('>'));
}
