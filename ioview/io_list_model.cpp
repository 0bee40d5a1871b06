#include "ioview/io_list_model.h"

#include "ioview/core/io_guarded.h"
#include "ioview/core/io_viewer.h"

std::uint32_t IoEntryOfLine(std::uint64_t line) {
    std::uint32_t index = 0;
    // Stops before line + 1 would no longer fit 32 bits and wrap to 0.
    if (line >= 0xFFFFFFFFu || IoEntryByLine(static_cast<std::uint32_t>(line + 1), index) == nullptr) return 0;
    return index;
}

std::uint16_t IoListModel::LineText(std::uint16_t row, std::uint64_t item, std::string& text) {
    const bool cursor = row != kWholeLine && row == cursorRow;
    if (BaseLineText(item, text)) {
        if (cursor && itemCount == 0 && cursorLineDrawn) cursorLineDrawn(0);
        return kLineNormal;
    }
    text = IoFormatEntryLine(IoEntryOfLine(item), 0);
    if (cursor && cursorLineDrawn) cursorLineDrawn(static_cast<std::uint32_t>(item + 1));
    return cursor ? kLineCursor : kLineNormal;
}

void IoListModel::Refresh(bool) {
    itemCount = IoLineCount();
    ListView::Refresh(true);
}

std::uint32_t IoListModel::CursorEntry() const { return IoEntryOfLine(CursorItem()); }

void IoListModel::PlaceCursor(std::uint32_t line) {
    if (line == 0) return;
    const std::uint64_t item = line - 1;
    if (item >= topItem && item < topItem + rows) {
        cursorRow = static_cast<std::uint16_t>(item - topItem);
    } else {
        topItem = item;
        cursorRow = 0;
    }
    Commit();
}
