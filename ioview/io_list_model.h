// The I/O window's tree list as a list view: one line per visible entry of
// the register tree, the text as the list shows it (names or titles, "+",
// "-" and "*"). Each time the cursor line is drawn the pane is told its
// 1-based line (0 for an empty list), so the pane follows the cursor.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "windows/core/list_view.h"

class IoListModel : public ListView {
public:
    std::uint16_t LineText(std::uint16_t row, std::uint64_t item, std::string& text) override;
    // The line count read again from the tree.
    void Refresh(bool recompute) override;
    // The entry on the cursor line, 0 when none.
    std::uint32_t CursorEntry() const;
    // The cursor on a 1-based line: only the cursor row moves when the line
    // is in view, else the line becomes the top line.
    void PlaceCursor(std::uint32_t line);

    std::function<void(std::uint32_t line)> cursorLineDrawn;
};

// The entry index on a 0-based list line, 0 when none.
std::uint32_t IoEntryOfLine(std::uint64_t line);
