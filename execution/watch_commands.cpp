/*
 * Gives the W command its memory form: the parser stores the dump's arguments in a watch entry,
 * and the dumper rebuilds a layout from that entry for each line, so a watch keeps its own radix
 * and unit when the dump's settings change.
 */
#include "execution/watch_commands.h"

#include "engine/error_words.h"
#include "execution/memory_dump.h"
#include "symbols/watch_list.h"

namespace {

DumpLayout LayoutOf(const WatchEntry& entry) {
    // Fields the entry does not store come from the current dump layout.
    DumpLayout layout = g_dumpLayout;
    layout.start = entry.low;
    layout.items = entry.items;
    layout.radix = static_cast<uint8_t>(entry.format);
    layout.unit = entry.unit;
    MemApplyLayoutUnit(layout);
    return layout;
}

bool ParseMemoryWatch(WatchEntry& entry) {
    DumpLayout layout = g_dumpLayout;
    MemParseDumpArgs(1, layout);
    if (g_engineError != 0) return false;
    entry.low = layout.start;
    entry.high = 0;
    entry.items = static_cast<uint16_t>(layout.items);
    entry.format = layout.radix;
    entry.unit = layout.unit;  // the dump's own: W carries no unit letter
    entry.extra = 0;
    return true;
}

void DumpMemoryWatch(const WatchEntry& entry) { MemDumpLine(entry.low, LayoutOf(entry), kDumpLineWatch); }

}  // namespace

void EngCmdW() {
    g_watchMemory = {ParseMemoryWatch, DumpMemoryWatch};
    EngAddWatch(kWatchFromCommand, nullptr);
}
