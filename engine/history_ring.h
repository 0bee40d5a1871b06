// The line editor's history: NUL-terminated lines one after another in a
// 1400-byte ring that wraps from its last byte to its first. The ring's bytes
// are a reservation in the string pool; its words live here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr uint16_t kHistoryRingBytes = 1400;

struct HistoryRingWords {
    uint16_t head = 0;      // where the next line is written
    uint16_t tail = 0;      // start of the oldest line
    uint16_t recall = 0;    // the line last recalled (head: none)
    uint16_t nonEmpty = 0;  // the ring holds at least one line
};
// Written by the history ring's routines, which the line editor calls as it
// stores and recalls lines, and by the memo file's reader.
extern HistoryRingWords g_historyRing;

// The ring's bytes (empty before the string pool exists).
std::span<uint8_t> ConHistoryBytes();

// Adds a line unless it is empty or equal to the newest one; drops the oldest
// whole lines to make room.
void ConHistoryAppend(const char* line);
// Searches from the recall position towards older lines (dir != 0) or newer
// ones (dir == 0) for a line beginning with prefix; copies it to out (at most
// outSize bytes, NUL included) and returns 1, or 0 at the end of the ring.
// dir with bit 7 set asks for name completion instead.
int ConHistoryRecall(const char* prefix, char* out, std::size_t outSize, int dir);
// 1 when the ring line at pos begins with prefix.
int ConHistoryMatch(std::span<const uint8_t> ring, uint16_t pos, const char* prefix);
void ConClearHistory();
// Recall position back to "newest" (after a line is completed).
void ConHistoryResetRecall();
// The newest line, or 0 when the ring is empty.
int ConHistoryNewest(char* out, std::size_t outSize);
// Checks that the words and bytes form a ring of whole lines; clears the ring
// when they do not. Used after the ring was read from a file.
bool ConHistoryValidate();
