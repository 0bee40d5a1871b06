/*
 * Runs two modal key loops on the caller's thread: each pass repaints the dialog from its current
 * state, flushes, then blocks in nextKey, so the screen matches the state before a key is awaited.
 * An empty optional means Esc or a vanished terminal, and the caller can't tell which. Neither
 * dialog restores the rows it painted over; that is left to the caller.
 */
#include "term/fullscreen/face_dialogs.h"

#include <algorithm>

#include "engine/request.h"
#include "engine/textscreen.h"

namespace {

constexpr std::size_t kTypedLineMax = 255;
constexpr uint8_t kAttrList = 7;
constexpr uint8_t kAttrMarked = 112;

uint8_t Byte(const DecodedKey& key) { return static_cast<uint8_t>(key.ascii & 0xFF); }

// Drops the last character (both bytes of a double-byte one).
void EraseLast(std::string& text) {
    // Scans from the front, since a trail byte can have the value of a lead byte or a plain
    // character and can't be told from the back. For 41 83 5C, last goes 0, then 1, the trail is
    // skipped, and erase(1) leaves 41.
    std::size_t last = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        last = i;
        if ((ConCharClass(static_cast<uint8_t>(text[i])) & kClassLead) && i + 1 < text.size()) ++i;
    }
    if (!text.empty()) text.erase(last);
}

}  // namespace

std::optional<std::string> DialogTypeLine(DialogIo& io, uint16_t row,
                                          const std::function<std::string(bool toggle)>& caption, bool& toggle) {
    std::string text;
    for (;;) {
        const std::string shown = caption(toggle);
        io.painter.PaintBar(row, shown + text);
        io.painter.PlaceCursor(static_cast<int>(shown.size() + text.size()), row);
        io.flush();
        const std::optional<DecodedKey> key = io.nextKey();
        if (!key) return std::nullopt;
        if (key->keyCode != 0) continue;
        const uint8_t c = Byte(*key);
        if (c == 27) return std::nullopt;
        // Enter on an empty line gives an empty string, which is distinct from giving up.
        if (c == '\r') return text;
        if (c == 8) {
            EraseLast(text);
        } else if (c == '\t') {
            // Writes to the caller's variable, so a flip stays even when Esc follows.
            toggle = !toggle;
        } else if (c == 21 && (key->shift & kShiftCtrl)) {
            text.clear();
        } else if (!(key->shift & kShiftCtrl) && c >= 0x20 && c != 0x7F && text.size() < kTypedLineMax) {
            text += static_cast<char>(c);
        }
    }
}

std::optional<uint32_t> DialogChooseEntry(DialogIo& io, uint16_t top, uint16_t rows, const std::string& caption,
                                          const std::vector<std::string>& entries, uint32_t selected) {
    // One row goes to the caption, so at least one must remain for entries; a non-empty list also
    // keeps count - 1 from wrapping.
    if (entries.empty() || rows < 2) return std::nullopt;
    const uint32_t count = static_cast<uint32_t>(entries.size());
    const uint32_t shown = rows - 1u;
    selected = std::min(selected, count - 1);
    uint32_t first = selected >= shown ? selected - shown + 1 : 0;
    for (;;) {
        // Scrolls just far enough to keep the mark visible. With 4 rows shown and first at 3,
        // selecting 7 moves first to 4, and selecting 2 moves it to 2.
        first = std::min(std::max(first, selected >= shown ? selected - shown + 1 : 0u), selected);
        io.painter.PaintBar(top, caption);
        for (uint32_t i = 0; i < shown; ++i) {
            const uint32_t entry = first + i;
            const uint16_t row = static_cast<uint16_t>(top + 1 + i);
            if (entry >= count) {
                io.painter.PaintBar(row, "", kAttrList);
                continue;
            }
            const bool marked = entry == selected;
            io.painter.PaintBar(row, (marked ? " > " : "   ") + entries[entry], marked ? kAttrMarked : kAttrList);
        }
        io.painter.PlaceCursor(-1, -1);
        io.flush();
        const std::optional<DecodedKey> key = io.nextKey();
        if (!key) return std::nullopt;
        switch (key->keyCode) {
            case kKeyUp: selected = selected > 0 ? selected - 1 : 0; break;
            case kKeyDown: selected = std::min(selected + 1, count - 1); break;
            // Compared before subtracting, because the unsigned index would wrap below zero.
            case kKeyPageUp: selected = selected > shown ? selected - shown : 0; break;
            case kKeyPageDown: selected = std::min(selected + shown, count - 1); break;
            case kKeyHome: selected = 0; break;
            case kKeyEnd: selected = count - 1; break;
            case 0:
                if (Byte(*key) == 27) return std::nullopt;
                if (Byte(*key) == '\r') return selected;
                break;
            default: break;
        }
    }
}
