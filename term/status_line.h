// The terminal faces' status line: the words the engine posts for the status
// bar (`g_statusMessageCode`), decoded and expired as the window side's timer
// does, and the program counter as the PC gadget shows it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A status message shown for this many timer ticks (55 ms each) unless replaced.
inline constexpr uint32_t kStatusShowTicks = 50;

struct DecodedStatus {
    std::string text;        // code page 932, control bytes turned into blanks
    uint16_t shownWord = 0;  // the word as shown: 0x2000 for a message-buffer text
    int highlight = 1;       // 2 when the shown word has bit 13, else 1
};

// Bit 15: string (low 15 bits) + 700; bit 14: the message buffer's text;
// bit 12: the board's error text; otherwise string (low 12 bits). The last two
// lose a leading new line and blanks.
DecodedStatus DecodeStatusWord(uint16_t word);

// The PC gadget's text ("%08lX").
std::string PcGadgetText(uint32_t pc);

// One terminal row of `columns` cells (code page 932): the message from the
// left, cut before a character that would not fit, and the PC gadget at the
// right edge; the last cell stays unwritten, so the bottom row never scrolls.
std::string StatusRowText(std::string_view message, std::string_view pc, uint16_t columns);

class StatusLine {
public:
    // Shows a word posted since the last call and clears it, which tells the
    // engine the message was taken; true when there was one.
    bool TakePosted();
    // Counts the shown message down by `ticks` timer ticks; true when it was
    // dropped.
    bool CountDown(uint32_t ticks);
    // The host copy's PC as the gadget text, when it differs from the last shown.
    std::optional<std::string> TakePc();

    const std::string& Text() const { return shown_.text; }
    int Highlight() const { return shown_.text.empty() ? 0 : shown_.highlight; }

private:
    DecodedStatus shown_;
    uint32_t countdown_ = 0;
    std::optional<uint32_t> lastPc_;
};
