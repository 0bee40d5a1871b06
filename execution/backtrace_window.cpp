/*
 * Walks the stack into an array of frames, formats each into a text of fixed columns, and hands
 * the texts out by index. Reading never walks again, so entries stay as they were until the next
 * build.
 */
#include "execution/backtrace_window.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "execution/runctl.h"
#include "execution/stack_commands.h"
#include "symbols/source_modules.h"

namespace {

std::array<StackFrame, 99> g_entryFrames;
std::array<std::array<char, kFrameTextBytes>, 99> g_entries;
int g_entryCount = 0;

void BuildEntry(const StackFrame& frame, bool outer, char* entry) {
    // An outer frame's address is the return address: its call is the line before.
    std::uint16_t line = 0;
    const char* file = SymAddressToSource(outer ? frame.pc - 1 : frame.pc, line);
    char source[kBacktraceSourceColumn + 1];
    std::snprintf(source, sizeof source, file ? " %s:%u" : "", file, static_cast<unsigned>(line));
    char text[kFrameTextBytes];
    StkFrameText(frame, text);
    // The columns add up to the buffer: 19 + 2 + 8 + 1 = 30 characters before the frame's text, at
    // most 169 of it, and the NUL make 200.
    std::snprintf(entry, kFrameTextBytes, "%-19.19s: %08lX %.169s", source, static_cast<unsigned long>(frame.pc), text);
}

}  // namespace

int StkBuildBacktraceEntries() {
    g_entryCount = RunTargetRunning() ? 0 : StkWalk(g_entryFrames);
    // Frame 0 is where the program stopped, so its PC is looked up unchanged.
    for (int i = 0; i < g_entryCount; ++i) BuildEntry(g_entryFrames[i], i > 0, g_entries[i].data());
    return g_entryCount;
}

void StkBacktraceEntry(char* buffer, std::size_t capacity, int n) {
    if (capacity == 0) return;
    std::snprintf(buffer, capacity, "%s", n >= 0 && n < g_entryCount ? g_entries[n].data() : "");
}
