/*
 * Keeps command lines as NUL-terminated strings in a 1400-byte ring held in the string pool, with
 * head, tail, recall and a non-empty flag in g_historyRing. No line index is stored: append,
 * recall and newest walk the ring from tail to head to find the line starts. Appending drops whole
 * lines from the oldest end until the new one fits. Words loaded from outside must pass
 * ConHistoryValidate before use, as the walk relies on them.
 */
#include "engine/history_ring.h"

#include <cstring>
#include <vector>

#include "store/string_pool.h"
#include "store/reset_keepers.h"

HistoryRingWords g_historyRing;

namespace {

uint16_t Wrap(uint32_t pos) { return static_cast<uint16_t>(pos % kHistoryRingBytes); }

// Start positions of the ring's lines, oldest first. Empty when the words do
// not describe whole lines (a walk that runs past the head or never meets a NUL).
bool LineStarts(std::span<const uint8_t> ring, std::vector<uint16_t>& starts) {
    starts.clear();
    const HistoryRingWords& w = g_historyRing;
    if (!w.nonEmpty) return true;
    if (w.head >= kHistoryRingBytes || w.tail >= kHistoryRingBytes) return false;
    // The used length spans the wrap: tail 1390 and head 10 give 10 + 10 = 20 bytes. Equal
    // positions mean a full ring here, since the empty case has already returned.
    const uint32_t used = w.head > w.tail   ? w.head - w.tail
                          : w.head < w.tail ? kHistoryRingBytes - w.tail + w.head
                                            : kHistoryRingBytes;
    uint32_t offset = 0;
    while (offset < used) {
        starts.push_back(Wrap(w.tail + offset));
        uint32_t end = offset;
        while (end < used && ring[Wrap(w.tail + end)] != 0) ++end;
        if (end == used) return false;  // the last line has no NUL before the head
        offset = end + 1;
    }
    return true;
}

std::vector<uint16_t> Lines() {
    std::vector<uint16_t> starts;
    if (!LineStarts(ConHistoryBytes(), starts)) starts.clear();
    return starts;
}

void CopyLine(std::span<const uint8_t> ring, uint16_t pos, char* out, std::size_t outSize) {
    if (outSize == 0) return;
    std::size_t n = 0;
    // Stops at the NUL, after one full turn, or with one byte of out left for the terminator, so a
    // long line is cut to fit.
    for (uint32_t i = 0; i < kHistoryRingBytes && n + 1 < outSize; ++i) {
        const uint8_t c = ring[Wrap(pos + i)];
        if (c == 0) break;
        out[n++] = static_cast<char>(c);
    }
    out[n] = 0;
}

uint32_t FreeBytes() {
    const HistoryRingWords& w = g_historyRing;
    if (!w.nonEmpty) return kHistoryRingBytes;
    // A head that came round to the tail: the ring is full, not empty.
    return w.head > w.tail ? kHistoryRingBytes - (w.head - w.tail) : w.tail - w.head;
}

// The recall position's line index among starts; starts.size() for "none".
std::size_t RecallIndex(const std::vector<uint16_t>& starts) {
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // A recall position equal to the head stands for no line selected.
        if (starts[i] == g_historyRing.recall && g_historyRing.recall != g_historyRing.head) return i;
    }
    return starts.size();
}

}  // namespace

std::span<uint8_t> ConHistoryBytes() {
    const uint32_t handle = SymHistoryRing();
    uint8_t* bytes = handle != 0 ? SymPoolPointer(handle) : nullptr;
    if (bytes == nullptr) return {};
    return {bytes, kHistoryRingBytes};
}

// The ring's NUL differs from every prefix character, so a prefix longer than the line fails. An
// empty prefix matches any line.
int ConHistoryMatch(std::span<const uint8_t> ring, uint16_t pos, const char* prefix) {
    for (std::size_t i = 0; prefix[i] != 0; ++i) {
        if (i >= kHistoryRingBytes || ring[Wrap(pos + i)] != static_cast<uint8_t>(prefix[i])) return 0;
    }
    return 1;
}

void ConHistoryAppend(const char* line) {
    const std::span<uint8_t> ring = ConHistoryBytes();
    const std::size_t length = std::strlen(line);
    // The longest line accepted has 1399 characters, which with its NUL fills the ring exactly.
    if (ring.empty() || length == 0 || length + 1 > kHistoryRingBytes) return;
    std::vector<uint16_t> starts = Lines();
    HistoryRingWords& w = g_historyRing;
    if (!starts.empty()) {
        char newest[kHistoryRingBytes];
        CopyLine(ring, starts.back(), newest, sizeof newest);
        // Only the newest line is compared, so an older duplicate is stored again. A repeat leaves
        // the recall position where it was.
        if (std::strcmp(newest, line) == 0) return;
    } else {
        w = {};
    }
    std::size_t dropped = 0;
    // Lines go whole, so the tail always stands on a line start. With tail 0, head 1390 and 13
    // bytes to store, 10 are free; dropping a 4-byte line moves the tail to 4 and frees 14, and
    // the write wraps to leave the head at 3. Dropping the last line frees all 1400 bytes, so room
    // is always found.
    while (FreeBytes() < length + 1 && dropped < starts.size()) {
        ++dropped;
        if (dropped < starts.size()) {
            w.tail = starts[dropped];
        } else {
            w.tail = w.head;
            w.nonEmpty = 0;
        }
    }
    if (!w.nonEmpty) w.tail = w.head;
    // The bound includes the NUL, which LineStarts needs to find the line's end.
    for (std::size_t i = 0; i <= length; ++i) ring[Wrap(w.head + i)] = static_cast<uint8_t>(line[i]);
    w.head = Wrap(w.head + length + 1);
    w.nonEmpty = 1;
    w.recall = w.head;
}

int ConHistoryRecall(const char* prefix, char* out, std::size_t outSize, int dir) {
    if (dir & 0x80) return 0;  // name completion: no public symbols to complete from yet
    const std::vector<uint16_t> starts = Lines();
    if (starts.empty()) return 0;
    const std::span<const uint8_t> ring = ConHistoryBytes();
    HistoryRingWords& w = g_historyRing;
    // With nothing selected the index is one past the newest line, so a step back begins at the
    // newest and a step forward finds nothing.
    std::size_t i = RecallIndex(starts);
    auto take = [&](std::size_t k) {
        if (!ConHistoryMatch(ring, starts[k], prefix)) return false;
        w.recall = starts[k];
        CopyLine(ring, starts[k], out, outSize);
        return true;
    };
    if (dir != 0) {
        if (i == 0) i = starts.size();  // standing at the oldest line: start again from the newest
        while (i-- > 0) {
            if (take(i)) return 1;
        }
        // With no older match, recall rests on the oldest line and the next backward call starts
        // again from the newest. In both directions a failed search leaves out untouched.
        w.recall = w.tail;
        return 0;
    }
    while (++i < starts.size()) {
        if (take(i)) return 1;
    }
    w.recall = w.head;
    return 0;
}

// Only the words are reset; the old bytes stay in the ring but no longer count as lines.
void ConClearHistory() { g_historyRing = {}; }

void ConHistoryResetRecall() { g_historyRing.recall = g_historyRing.head; }

int ConHistoryNewest(char* out, std::size_t outSize) {
    const std::vector<uint16_t> starts = Lines();
    if (starts.empty()) return 0;
    CopyLine(ConHistoryBytes(), starts.back(), out, outSize);
    return 1;
}

bool ConHistoryValidate() {
    std::vector<uint16_t> starts;
    const std::span<uint8_t> ring = ConHistoryBytes();
    // The ring test comes first because LineStarts indexes the bytes without checking that there
    // are any.
    if (ring.empty() || g_historyRing.nonEmpty > 1 || !LineStarts(ring, starts)) {
        ConClearHistory();
        return false;
    }
    // LineStarts accepts an empty history without looking at head and tail, so clearing here
    // removes positions that may lie outside the ring.
    if (!g_historyRing.nonEmpty) ConClearHistory();
    g_historyRing.recall = g_historyRing.head;
    return true;
}
