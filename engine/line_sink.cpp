#include "engine/line_sink.h"

#include <string>
#include <utility>

#include "engine/textscreen.h"

namespace {

std::function<void(std::string_view)> g_sink;
std::string g_line;
std::size_t g_column = 0;   // where the next character goes in g_line
bool g_colourNext = false;  // the byte after a colour escape picks the colour

}  // namespace

void ConSetLineSink(std::function<void(std::string_view)> sink) {
    g_sink = std::move(sink);
    g_line.clear();
    g_column = 0;
    g_colourNext = false;
}

bool ConLineSinkInstalled() { return static_cast<bool>(g_sink); }

void ConLineSinkPutc(int c) {
    const char ch = static_cast<char>(c);
    if (std::exchange(g_colourNext, false)) return;
    switch (static_cast<unsigned char>(ch)) {
        case '\n': ConFlushLineSink(); return;
        case '\r': g_column = 0; return;
        case '\b':
            // At the line's end a backspace erases, so "BS blank BS" leaves nothing.
            if (g_column > 0 && g_column-- == g_line.size()) g_line.pop_back();
            return;
        // The screen's colour switches: a reset, or an escape and the colour
        // it picks (a listing's line numbers); no characters of the line.
        case kColourReset: return;
        case kColourEscape: g_colourNext = true; return;
        default: break;
    }
    if (g_column < g_line.size()) {
        g_line[g_column] = ch;
    } else {
        g_line.push_back(ch);
    }
    ++g_column;
}

void ConFlushLineSink() {
    if (g_sink) {
        g_sink(g_line);
    }
    g_line.clear();
    g_column = 0;
}

void ConFinishLineSink() {
    if (!g_line.empty()) ConFlushLineSink();
}
