// Paints text-screen cells on a terminal: attribute colours, code page 932
// converted to UTF-8, and nothing but printable text reaching the terminal
// from the cells. Keeps what the terminal shows so that only changed cells are
// sent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The three colours of a console window: background, text, mark.
struct PaneColours {
    Rgb a{0, 0, 0};
    Rgb b{208, 208, 208};
    Rgb c{64, 200, 224};
};

struct CellColours {
    Rgb background;
    Rgb text;
};
CellColours ColoursOfAttribute(uint8_t attribute, const PaneColours& colours);

// Index of the nearest colour of the 256-colour palette (cube and grey ramp).
int Nearest256(Rgb colour);
// True when COLORTERM says the terminal takes 24-bit colours.
bool TerminalHasTrueColour(const char* colorterm);

class Painter {
public:
    Painter(uint16_t rows, uint16_t columns, bool trueColour, PaneColours colours = {});
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    void Resize(uint16_t rows, uint16_t columns);
    // Forgets what the terminal shows (after a clear).
    void Invalidate();
    // Sends the cells of screen rows [top, bottom) that differ from what the
    // terminal shows; screen row r is terminal row r.
    void PaintRows(uint16_t top, uint16_t bottom);
    // A line of the face's own (title, separator, box, list), code page 932
    // text in inverse colours or in those of another attribute.
    void PaintBar(uint16_t row, std::string_view text, uint8_t attribute = 112);
    // Moves the shown rows [top, top + count) by one row up (up) or down, as the
    // terminal's own scroll in that region does, and blanks the uncovered row.
    void ScrollRegion(uint16_t top, uint16_t count, bool up);
    void PlaceCursor(int column, int row);

    // Output gathered so far; the caller writes it to the terminal.
    std::string Take();

private:
    struct Shown {
        uint8_t ch = 0;
        uint8_t attr = 0;
        bool underline = false;
        bool valid = false;
    };
    void MoveTo(uint16_t column, uint16_t row);
    void SetColours(uint8_t attribute, bool underline);
    void EmitColour(bool background, Rgb colour);
    std::string CharacterText(uint8_t lead, uint8_t trail, bool pair);
    std::string SingleByteText(uint8_t ch);

    uint16_t rows_;
    uint16_t columns_;
    bool trueColour_;
    PaneColours colours_;
    std::vector<Shown> shown_;
    std::string out_;
    int currentAttr_ = -1;
    bool currentUnderline_ = false;
    int cursorColumn_ = -1;
    int cursorRow_ = -1;
    int caretColumn_ = -2;  // where the caret was last put; -2 none yet
    int caretRow_ = -2;
    void* fromCp932_;  // iconv_t
};
