/*
 * Turns text-screen cells and bar lines into escape sequences and UTF-8 text, gathered in out_
 * until Take hands them over. shown_ mirrors the cells the terminal holds once that output is
 * written, so PaintRows skips rows that already match and ScrollRegion shifts the mirror along
 * with the terminal. The tracked colours and cursor position likewise suppress sequences that
 * would change nothing. PlaceCursor belongs after the painting calls, because they move the
 * terminal's cursor.
 */
#include "term/fullscreen/painter.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/textscreen.h"

namespace {

// A row is underlined over its whole width when the attribute of its cell at column 5 has this
// value.
constexpr uint8_t kAttrBreakRow = 15;
constexpr uint16_t kBreakMarkColumn = 5;

Rgb Invert(Rgb c) { return {static_cast<uint8_t>(~c.r), static_cast<uint8_t>(~c.g), static_cast<uint8_t>(~c.b)}; }

bool IsLead(uint8_t c) { return ConCharClass(c) & kClassLead; }
bool IsTrail(uint8_t c) { return ConCharClass(c) & kClassTrail; }
bool IsKana(uint8_t c) { return ConCharClass(c) & kClassKana; }

// The channel levels of the 256-colour cube are unevenly spaced, so the nearest one is searched
// for, not computed.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

int Square(int v) { return v * v; }
int Distance(Rgb a, int r, int g, int b) { return Square(a.r - r) + Square(a.g - g) + Square(a.b - b); }

// On a tie the lower level stays: 115 is 20 away from both 95 and 135 and gives index 1.
int NearestLevel(uint8_t v) {
    int best = 0;
    for (int i = 1; i < 6; ++i)
        if (std::abs(kCubeLevels[i] - v) < std::abs(kCubeLevels[best] - v)) best = i;
    return best;
}

}  // namespace

CellColours ColoursOfAttribute(uint8_t attribute, const PaneColours& k) {
    switch (attribute) {
        case 3: return {k.a, k.c};
        case 32:
        case 48: return {k.c, k.a};
        case 96: return {Invert(k.a), Invert(k.b)};
        case 112: return {k.b, k.a};
        default: return {k.a, k.b};
    }
}

// Takes the grey ramp only when it is strictly closer than the cube. For 208,208,208 the cube
// offers level 215 (index 188, distance 147), while the ramp has step (208 - 3) / 10 = 20, level
// 208, distance 0, so the result is 252. The clamp is needed for bright colours: a mean of 255
// would give step 25, past the ramp's last, 23.
int Nearest256(Rgb colour) {
    const int r = NearestLevel(colour.r), g = NearestLevel(colour.g), b = NearestLevel(colour.b);
    const int cube = 16 + 36 * r + 6 * g + b;
    const int cubeDistance = Distance(colour, kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]);
    const int mean = (colour.r + colour.g + colour.b) / 3;
    const int step = std::clamp((mean - 8 + 5) / 10, 0, 23);
    const int level = 8 + 10 * step;
    return Distance(colour, level, level, level) < cubeDistance ? 232 + step : cube;
}

bool TerminalHasTrueColour(const char* colorterm) {
    return colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
}

// The mirror is kScreenColumns wide whatever the terminal's width, so a cell's index depends only
// on its row and screen column.
Painter::Painter(uint16_t rows, uint16_t columns, bool trueColour, PaneColours colours)
    : rows_(rows),
      columns_(columns),
      trueColour_(trueColour),
      colours_(colours),
      shown_(static_cast<std::size_t>(rows) * kScreenColumns),
      fromCp932_(iconv_open("UTF-8", "CP932")) {}

Painter::~Painter() {
    if (fromCp932_ != reinterpret_cast<void*>(-1)) iconv_close(static_cast<iconv_t>(fromCp932_));
}

void Painter::Resize(uint16_t rows, uint16_t columns) {
    rows_ = rows;
    columns_ = columns;
    shown_.assign(static_cast<std::size_t>(rows) * kScreenColumns, Shown{});
    Invalidate();
}

// The values set here match no real state: -1 is no attribute or position, and -2 differs even
// from the -1 PlaceCursor keeps for a hidden caret. The next call of each kind therefore sends its
// sequence.
void Painter::Invalidate() {
    std::fill(shown_.begin(), shown_.end(), Shown{});
    currentAttr_ = -1;
    cursorColumn_ = cursorRow_ = -1;
    caretColumn_ = caretRow_ = -2;
}

// Terminal addresses count from 1: column 0, row 4 becomes ESC[5;1H.
void Painter::MoveTo(uint16_t column, uint16_t row) {
    if (column == cursorColumn_ && row == cursorRow_) return;
    out_ += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
    cursorColumn_ = column;
    cursorRow_ = row;
}

// Appends only parameters, each starting with a semicolon, so it must run between the opening and
// the closing "m" that SetColours writes.
void Painter::EmitColour(bool background, Rgb c) {
    if (trueColour_) {
        out_ += background ? ";48;2;" : ";38;2;";
        out_ += std::to_string(c.r) + ";" + std::to_string(c.g) + ";" + std::to_string(c.b);
    } else {
        out_ += background ? ";48;5;" : ";38;5;";
        out_ += std::to_string(Nearest256(c));
    }
}

void Painter::SetColours(uint8_t attribute, bool underline) {
    if (currentAttr_ == attribute && currentUnderline_ == underline) return;
    const CellColours colours = ColoursOfAttribute(attribute, colours_);
    // The leading 0 resets all attributes, which is what turns an earlier underline off.
    out_ += underline ? "\x1b[0;4" : "\x1b[0";
    EmitColour(false, colours.text);
    EmitColour(true, colours.background);
    out_ += "m";
    currentAttr_ = attribute;
    currentUnderline_ = underline;
}

std::string Painter::CharacterText(uint8_t lead, uint8_t trail, bool pair) {
    // The substitute has one question mark per source byte, so it fills as many columns as the
    // cells it stands for.
    if (fromCp932_ == reinterpret_cast<void*>(-1)) return pair ? "??" : "?";
    std::array<char, 2> in = {static_cast<char>(lead), static_cast<char>(trail)};
    std::array<char, 16> buffer{};
    char* inPtr = in.data();
    std::size_t inLeft = pair ? 2 : 1;
    char* outPtr = buffer.data();
    std::size_t outLeft = buffer.size();
    // Returns the converter to its initial state, so a conversion that failed before cannot affect
    // this one.
    iconv(static_cast<iconv_t>(fromCp932_), nullptr, nullptr, nullptr, nullptr);
    if (iconv(static_cast<iconv_t>(fromCp932_), &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return pair ? "??" : "?";
    return std::string(buffer.data(), outPtr);
}

// Nothing unprintable reaches the terminal: no escape sequence can come from
// what a target or a file prints.
std::string Painter::SingleByteText(uint8_t ch) {
    if (ch >= 0x20 && ch < 0x7f) return std::string(1, static_cast<char>(ch));
    if (IsKana(ch)) return CharacterText(ch, 0, false);
    if (ch == 0xFE) return "\xE2\x80\xA6";  // the mark of a name cut short
    return ch == 0 ? " " : "?";
}

void Painter::PaintRows(uint16_t top, uint16_t bottom) {
    const TextScreen& s = g_textScreen;
    const uint16_t width = std::min<uint16_t>(columns_, kScreenColumns);
    bottom = std::min(bottom, rows_);
    for (uint16_t r = top; r < bottom; ++r) {
        const uint8_t* cells = &s.cells[r * kScreenRowBytes];
        const bool underline = cells[kBreakMarkColumn * 2 + 1] == kAttrBreakRow;
        Shown* shown = &shown_[static_cast<std::size_t>(r) * kScreenColumns];
        bool same = true;
        // The underline is compared separately because on a terminal of five columns or fewer the
        // cell that decides it lies outside the compared width.
        for (uint16_t c = 0; c < width && same; ++c)
            same = shown[c].valid && shown[c].ch == cells[c * 2] && shown[c].attr == cells[c * 2 + 1] &&
                   shown[c].underline == underline;
        if (same) continue;

        // The whole row again: a double-byte character the terminal draws one
        // column wide must not leave the old cell beside it.
        MoveTo(0, r);
        // Terminals that erase with the current background would otherwise fill the row with the
        // colour of whatever was drawn last.
        SetColours(kAttrNormal, false);
        out_ += "\x1b[2K";
        for (uint16_t c = 0; c < width;) {
            const uint8_t ch = cells[c * 2];
            const uint8_t attr = cells[c * 2 + 1];
            shown[c] = {ch, attr, underline, true};
            // Sends nothing after a single-byte character, whose advance is tracked; after a pair
            // it sends an absolute address, so a misjudged width cannot shift the rest of the row.
            MoveTo(c, r);
            SetColours(attr, underline);
            if (IsLead(ch) && c + 1u < kScreenColumns && IsTrail(cells[c * 2 + 2])) {
                // The pair is drawn in the lead cell's colours, but the trail's own attribute is
                // recorded, or the row would never compare as equal.
                shown[c + 1] = {cells[c * 2 + 2], cells[c * 2 + 3], underline, true};
                if (c + 1u < width) {
                    out_ += CharacterText(ch, cells[c * 2 + 2], true);
                    cursorColumn_ = -1;  // its drawn width is the terminal's business
                } else {
                    // Only half of the pair fits at the terminal's right edge, so a blank takes
                    // its place.
                    out_ += ' ';
                    ++cursorColumn_;
                }
                c = static_cast<uint16_t>(c + 2);
                continue;
            }
            out_ += SingleByteText(ch);
            ++cursorColumn_;
            ++c;
        }
    }
}

void Painter::PaintBar(uint16_t row, std::string_view text, uint8_t attribute) {
    if (row >= rows_) return;
    MoveTo(0, row);
    SetColours(attribute, false);
    out_ += "\x1b[2K";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const uint8_t ch = static_cast<uint8_t>(text[i]);
        if (IsLead(ch) && i + 1 < text.size() && IsTrail(static_cast<uint8_t>(text[i + 1]))) {
            out_ += CharacterText(ch, static_cast<uint8_t>(text[++i]), true);
        } else {
            out_ += SingleByteText(ch);
        }
    }
    cursorColumn_ = -1;
    // The bar covers these cells, so they are marked unknown and PaintRows will redraw the row if
    // it shows screen text again.
    std::fill_n(&shown_[static_cast<std::size_t>(row) * kScreenColumns], kScreenColumns, Shown{});
    SetColours(kAttrNormal, false);
}

void Painter::ScrollRegion(uint16_t top, uint16_t count, bool up) {
    // A scroll region needs at least two rows. Returning early leaves the mirror untouched, so
    // PaintRows still finds and sends the differences.
    if (count < 2 || top + count > rows_) return;
    SetColours(kAttrNormal, false);
    // With top 2 and count 10 this sends ESC[3;12r, both rows inclusive.
    out_ += "\x1b[" + std::to_string(top + 1) + ";" + std::to_string(top + count) + "r";
    out_ += up ? "\x1b[1S" : "\x1b[1T";
    out_ += "\x1b[r";
    // Setting the margins moves the terminal's cursor, so the tracked position no longer holds.
    cursorColumn_ = cursorRow_ = -1;
    Shown* first = &shown_[static_cast<std::size_t>(top) * kScreenColumns];
    const std::size_t rowCells = kScreenColumns;
    if (up) {
        std::memmove(first, first + rowCells, (count - 1) * rowCells * sizeof(Shown));
    } else {
        std::memmove(first + rowCells, first, (count - 1) * rowCells * sizeof(Shown));
    }
    Shown* uncovered = up ? first + (count - 1) * rowCells : first;
    // Recorded as valid blanks in normal colours, matching the colours set before the scroll; a
    // row that is really blank then needs no repaint.
    std::fill_n(uncovered, rowCells, Shown{' ', kAttrNormal, false, true});
}

void Painter::PlaceCursor(int column, int row) {
    // A position outside the terminal hides the caret.
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) column = row = -1;
    // Nothing painted since the caret was put there: it still stands.
    if (out_.empty() && column == caretColumn_ && row == caretRow_) return;
    caretColumn_ = column;
    caretRow_ = row;
    if (column < 0) {
        out_ += "\x1b[?25l";
        return;
    }
    // Forgetting the position forces MoveTo to send an address.
    cursorColumn_ = cursorRow_ = -1;
    MoveTo(static_cast<uint16_t>(column), static_cast<uint16_t>(row));
    out_ += "\x1b[?25h";
}

// Emptying out_ also tells PlaceCursor that nothing was painted since. The mirror already counts
// this text as shown, so the caller must write all of it, in order, or call Invalidate.
std::string Painter::Take() {
    std::string out;
    out.swap(out_);
    return out;
}
