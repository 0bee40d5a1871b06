/*
 * Draws a character when it is first asked for and hands out pointers into the stored pictures. A
 * lookup goes from the colour pair's table to the slot of the character's bytes, and draws only if
 * that slot is null. The slots point into pictures_, so tables and pictures are emptied together,
 * and callers must be done with their pointers by then.
 */
#include "gui/glyph_cache.h"

#include <QColor>
#include <QPainter>

#include "gui/gui_text.h"

namespace {
constexpr std::size_t kMaxPictures = 8192;
constexpr std::size_t kMaxColourPairs = 64;
}  // namespace

void GuiGlyphCache::SetFont(const QFont& font, int cellWidth, int cellHeight, int ascent) {
    font_ = font;
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
    ascent_ = ascent;
    Forget();
}

void GuiGlyphCache::Forget() {
    colours_.clear();
    lastColours_ = 0;
    pictures_.clear();
}

// The limits are checked here alone, so the cache may pass them between two calls.
void GuiGlyphCache::Trim() {
    if (pictures_.size() >= kMaxPictures || colours_.size() >= kMaxColourPairs) Forget();
}

GuiGlyphCache::Colours& GuiGlyphCache::ColoursOf(QRgb foreground, QRgb background) {
    if (lastColours_ < colours_.size()) {
        Colours& last = *colours_[lastColours_];
        if (last.foreground == foreground && last.background == background) return last;
    }
    for (std::size_t i = 0; i < colours_.size(); ++i) {
        if (colours_[i]->foreground == foreground && colours_[i]->background == background) {
            lastColours_ = i;
            return *colours_[i];
        }
    }
    // Each table is allocated on its own, so references to it survive the vector's growth.
    auto& added = colours_.emplace_back(std::make_unique<Colours>());
    added->foreground = foreground;
    added->background = background;
    lastColours_ = colours_.size() - 1;
    return *colours_.back();
}

const QRgb* GuiGlyphCache::Draw(std::string_view glyph, QRgb foreground, QRgb background) {
    // A deque does not move its elements when it grows at the end, so pixel pointers given out
    // earlier stay valid. Two bytes at a cell width of 8 make a picture 16 wide.
    QImage& picture =
        pictures_.emplace_back(cellWidth_ * static_cast<int>(glyph.size()), cellHeight_, QImage::Format_RGB32);
    picture.fill(background);
    {
        // The painter's scope ends before the pixels are handed out.
        QPainter p(&picture);
        p.setFont(font_);
        p.setPen(QColor::fromRgb(foreground));
        p.drawText(0, ascent_, GuiFromCp932(glyph));
    }
    // 32-bit rows are never padded, so the rows follow one another.
    return reinterpret_cast<const QRgb*>(std::as_const(picture).constBits());
}

const QRgb* GuiGlyphCache::Find(std::string_view glyph, QRgb foreground, QRgb background) {
    Colours& colours = ColoursOf(foreground, background);
    // The glyph must not be empty. Unsigned, because bytes from 0x80 up could otherwise be
    // negative indexes: 0x82 0xA0 uses row 130, entry 160.
    const auto lead = static_cast<uint8_t>(glyph[0]);
    const QRgb** slot = nullptr;
    if (glyph.size() == 1) {
        slot = &colours.single[lead];
    } else {
        std::unique_ptr<Row>& row = colours.pairs[lead];
        if (!row) row = std::make_unique<Row>();
        slot = &(*row)[static_cast<uint8_t>(glyph[1])];
    }
    if (*slot == nullptr) *slot = Draw(glyph, foreground, background);
    return *slot;
}
