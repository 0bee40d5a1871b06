// The full-screen face's small dialogs, drawn over its own rows: a line of
// text typed on the status row, and a list to choose an entry from.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "term/fullscreen/key_decoder.h"
#include "term/fullscreen/painter.h"

struct DialogIo {
    Painter& painter;
    // The next key, waiting for it; none when the terminal has gone.
    std::function<std::optional<DecodedKey>()> nextKey;
    // Sends what was painted.
    std::function<void()> flush;
};

// A text typed on `row` after the caption (code page 932, at most 255
// bytes): characters, Backspace, Ctrl-U to empty it, Enter to take it, Esc
// to give up. Tab flips `toggle` and the caption is asked for again.
std::optional<std::string> DialogTypeLine(DialogIo& io, uint16_t row,
                                          const std::function<std::string(bool toggle)>& caption, bool& toggle);

// Rows [top, top + rows) show the caption and the entries (code page 932),
// `selected` first marked: Up, Down, PgUp, PgDn, Home, End move the mark,
// Enter takes it, Esc gives up.
std::optional<uint32_t> DialogChooseEntry(DialogIo& io, uint16_t top, uint16_t rows, const std::string& caption,
                                          const std::vector<std::string>& entries, uint32_t selected);
