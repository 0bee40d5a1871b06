// The watch list: up to 16 memory and expression watches that the Watch window
// shows, the W and Y commands, and the line each watch shows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t kWatchMax = 16;
inline constexpr std::uint16_t kWatchExpressionMark = 0xFFFF;

#pragma pack(push, 2)
// One entry, 20 bytes. A memory watch keeps its dump settings; an expression
// watch its PC range, the type of its value when added and its text's handle.
struct WatchEntry {
    std::uint32_t low = 0;     // memory: address; expression: start of its PC range
    std::uint32_t high = 0;    // memory: 0; expression: end of its PC range
    std::uint16_t items = 0;   // memory: items per line; expression: 0xFFFF
    std::uint32_t format = 0;  // memory: the dump's radix; expression: the type
    std::uint16_t unit = 0;    // memory: unit letter; expression: low half of the text handle
    std::uint32_t extra = 0;   // memory: the dump's format word; expression: high half
    bool IsExpression() const { return items == kWatchExpressionMark || items == 0; }
    std::uint32_t TextHandle() const { return unit | (extra << 16); }
};
#pragma pack(pop)
static_assert(sizeof(WatchEntry) == 20);

struct WatchList {
    std::array<WatchEntry, kWatchMax> entries{};
    std::uint16_t count = 0;
};
// Written by the watch list routines of symbols/watch_list.cpp (EngAddWatch, removal, fresh words).
extern WatchList g_watches;

// Memory watches take their settings from the memory dump, which is built
// above this library and installs these.
struct WatchMemoryAccess {
    // Parses a memory watch's arguments at the command cursor as the dump does,
    // without dumping, into the entry; false on a parse error.
    bool (*parse)(WatchEntry& entry) = nullptr;
    // One dump line of the entry's memory.
    void (*dumpLine)(const WatchEntry& entry) = nullptr;
};
// Written by the W command (EngCmdW), which installs the memory access.
extern WatchMemoryAccess g_watchMemory;

// Sources of a watch.
enum WatchSource : int { kWatchFromCommand = 0, kWatchFromCursor = 1, kWatchFromText = 2 };
// Adds a watch: 0 added, 1 refused. Source 0 reads the command cursor, 1 the
// given text (the expression under the code cursor), 2 the given text.
int EngAddWatch(int source, const char* text);
// Y [n,n,...]: deletes watches ("*" or nothing: all).
void EngCmdY();
// Watch n (0-based) into the buffer: 1 when it shows a current value, 0 when n
// is out of range or the value is stale (also when it lies outside the memory
// map, which holds no value).
int EngFormatWatch(char* buffer, std::size_t capacity, std::size_t n);
// The stored text of expression watch n (empty for others).
std::string WatchEntryText(std::size_t n);
// The hook the Watch window installs: drops the rows of a deleted entry.
extern void (*g_watchDeleteEntryRows)(std::size_t n);
