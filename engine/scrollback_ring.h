// The command area's scroll-back ring: the past output lines of the command
// area, oldest dropped first, for scrolling the command pane back.
#pragma once

#include <cstdint>
#include <memory>

inline constexpr uint32_t kRingSize = 16384;
// The view position while the pane shows the newest output; no ring position.
inline constexpr uint32_t kRingLive = kRingSize;

struct ScrollbackRing {
    std::unique_ptr<uint8_t[]> bytes;  // kRingSize
    uint32_t oldest = 0;               // first byte of the oldest line
    uint32_t write = 0;                // where the next byte goes
    uint32_t newestLine = 0;           // just past the last LF written
    uint32_t view = kRingLive;
    int16_t lineCount = 0;  // LFs held in the ring
    int16_t viewLine = 0;   // line shown at the pane's bottom while scrolled back
    uint16_t viewMoved = 0;
};

// Written by the scroll-back ring's routines and the command pane; the code
// view's find moves its view.
extern ScrollbackRing g_ring;

// Appends one console byte; the cursor column (before the byte is drawn) decides
// whether it still belongs to the row.
void ConRingPutc(uint8_t c);
// Stores one byte whatever the cursor column (the pane redraw's own lines).
void ConRingStore(uint8_t c);
uint32_t ConRingStepLines(int n, uint32_t position);
// Draws the ring line at `position` into `row`; returns the position after it.
uint32_t ConRingDrawLine(uint16_t row, uint32_t position);
