#include "engine/scrollback_ring.h"

#include <algorithm>

#include "engine/command_pane.h"
#include "engine/textscreen.h"

ScrollbackRing g_ring;

namespace {

ScrollbackRing& R = g_ring;

// When the ring holds a single unfinished line and fills up, this much of its
// newest part is kept.
constexpr uint32_t kUnfinishedKeep = 1023;

uint32_t Next(uint32_t p) { return (p + 1) % kRingSize; }
uint32_t Prev(uint32_t p) { return (p + kRingSize - 1) % kRingSize; }
uint32_t Distance(uint32_t from, uint32_t to) { return (to + kRingSize - from) % kRingSize; }

// The ring is full (write met oldest): the oldest line goes.
void DropOldestLine() {
    const uint32_t before = R.oldest;
    uint32_t p = R.oldest;
    bool found = false;
    for (uint32_t i = 0; i < kRingSize; ++i, p = Next(p)) {
        if (R.bytes[p] == '\n') {
            found = true;
            break;
        }
    }
    if (found) {
        R.oldest = Next(p);
        --R.lineCount;
        --R.viewLine;
    } else {
        R.oldest = (R.write + kRingSize - kUnfinishedKeep) % kRingSize;
        R.newestLine = R.oldest;
    }
    if (R.view != kRingLive && Distance(before, R.view) < Distance(before, R.oldest)) R.view = R.oldest;
}

}  // namespace

void ConRingPutc(uint8_t c) {
    const TextScreen& s = g_textScreen;
    // Bytes beyond the row stay out; the line's end never does.
    if (s.column >= s.columnsInUse && c != '\n' && c != '\r') return;
    if (c == 8) {
        // Only the unfinished line can be rubbed out; a finished line's LF and
        // anything before the oldest byte stay.
        if (R.write != R.newestLine && R.write != R.oldest) R.write = Prev(R.write);
        return;
    }
    ConRingStore(c);
}

void ConRingStore(uint8_t c) {
    R.bytes[R.write] = c;
    R.write = Next(R.write);
    if (c == '\n') {
        ++R.lineCount;
        R.view = kRingLive;
        R.newestLine = R.write;
        R.viewLine = R.lineCount;
    }
    if (R.write == R.oldest) DropOldestLine();
    if (c == '\n') ConPostCommandScrollPos();
}

uint32_t ConRingStepLines(int n, uint32_t position) {
    uint32_t p = position;
    if (n < 0) {
        int met = 0;
        while (p != R.oldest) {
            p = Prev(p);
            if (R.bytes[p] == '\n' && ++met == -n) return Next(p);
        }
        return R.oldest;
    }
    int met = 0;
    while (n > 0 && p != R.newestLine && p != R.write) {
        const uint8_t b = R.bytes[p];
        p = Next(p);
        if (b == '\n' && ++met == n) return p;
    }
    return n > 0 ? R.newestLine : p;
}

uint32_t ConRingDrawLine(uint16_t row, uint32_t position) {
    TextScreen& s = g_textScreen;
    const uint16_t column = s.column;
    const uint16_t cursorRow = s.row;
    s.attribute = kAttrNormal;
    ConSetCursor(0, row);
    uint16_t widest = 0;
    uint32_t p = position;
    while (p != R.write) {
        const uint8_t b = R.bytes[p];
        p = Next(p);
        if (b == '\n') break;
        ConScreenPutc(b);
        widest = std::max(widest, s.column);
    }
    ConClearToEol(widest, row);
    s.attribute = kAttrNormal;
    ConSetCursor(column, cursorRow);
    return p;
}
