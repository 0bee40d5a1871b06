// The pictures of the characters a cell canvas draws: each character in the
// cells' font and one pair of colours, drawn once and then copied into its
// cells. A picture is found without hashing: single-byte characters by their
// byte, double-byte ones by lead and trail byte, in a table per colour pair.
#pragma once

#include <QFont>
#include <QImage>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

class GuiGlyphCache {
public:
    // The font and cell size of every picture; forgets the pictures drawn.
    void SetFont(const QFont& font, int cellWidth, int cellHeight, int ascent);
    // The picture of a character of one or two bytes (code page 932): its
    // rows one after the other, each `cellWidth` pixels per byte wide. It
    // stays valid until the next `Trim`.
    const QRgb* Glyph(std::string_view glyph, QRgb foreground, QRgb background) {
        foreground |= 0xFF000000;
        background |= 0xFF000000;
        // Most characters of a run are single-byte ones in the last colours.
        if (glyph.size() == 1 && lastColours_ < colours_.size()) {
            const Colours& last = *colours_[lastColours_];
            if (last.foreground == foreground && last.background == background)
                if (const QRgb* picture = last.single[static_cast<uint8_t>(glyph[0])]) return picture;
        }
        return Find(glyph, foreground, background);
    }
    // Forgets every picture once there are more than only a screen of rare
    // characters in many colours needs.
    void Trim();

private:
    using Row = std::array<const QRgb*, 256>;
    struct Colours {
        QRgb foreground = 0;
        QRgb background = 0;
        Row single{};
        // By lead byte, a row of the trail bytes' pictures once one is drawn.
        std::array<std::unique_ptr<Row>, 256> pairs{};
    };
    const QRgb* Find(std::string_view glyph, QRgb foreground, QRgb background);
    Colours& ColoursOf(QRgb foreground, QRgb background);
    const QRgb* Draw(std::string_view glyph, QRgb foreground, QRgb background);
    void Forget();

    QFont font_;
    int cellWidth_ = 8;
    int cellHeight_ = 16;
    int ascent_ = 12;
    std::vector<std::unique_ptr<Colours>> colours_;
    std::size_t lastColours_ = 0;
    std::deque<QImage> pictures_;
};
