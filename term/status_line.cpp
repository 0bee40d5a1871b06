#include "term/status_line.h"

#include <cstdio>
#include <cstring>

#include "engine/messages.h"
#include "engine/status_word.h"
#include "execution/registers.h"
#include "platform/cp932.h"
#include "resources/string_table.h"

namespace {

std::string_view SkipLeadingBlanks(std::string_view text) {
    const std::size_t start = text.find_first_not_of("\n ");
    return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

// A status line is one row: a line end or any other control byte (which could
// steer the terminal) becomes a blank. Trail bytes of double-byte characters
// are never below 0x40, so no character is split.
std::string Printable(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) c = ' ';
    }
    return out;
}

}  // namespace

DecodedStatus DecodeStatusWord(uint16_t word) {
    DecodedStatus status;
    status.shownWord = word;
    std::string_view text;
    if (word & kStatusString) {
        text = StringTableEntry(StatusWordEntry(word));
    } else if (word & kStatusMessageBuffer) {
        text = std::string_view(g_messageBuffer.data(), strnlen(g_messageBuffer.data(), g_messageBuffer.size()));
        status.shownWord = kStatusHighlight;
    } else if (word & kStatusBoardText) {
        text = SkipLeadingBlanks(EngBoardErrorText());
    } else {
        text = SkipLeadingBlanks(StringTableEntry(StatusWordEntry(word)));
    }
    status.text = Printable(text);
    status.highlight = (status.shownWord & kStatusHighlight) ? 2 : 1;
    return status;
}

std::string PcGadgetText(uint32_t pc) {
    char text[16];
    std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(pc));
    return text;
}

std::string StatusRowText(std::string_view message, std::string_view pc, uint16_t columns) {
    // A blank before the message, one between it and the PC, one after the PC.
    if (columns < 2) return {};
    const std::size_t cells = columns - 1u;
    if (pc.size() + 2 > cells) pc = {};
    const std::size_t room = cells - (pc.empty() ? 0 : pc.size() + 1);
    std::string row = " ";
    std::size_t used = 1;
    for (std::size_t i = 0; i < message.size();) {
        // A double-byte character takes two cells; half-width kana one.
        const bool pair = Cp932IsLeadByte(static_cast<uint8_t>(message[i])) && i + 1 < message.size();
        const std::size_t width = pair ? 2 : 1;
        if (used + width > room) break;
        row.append(message.substr(i, width));
        used += width;
        i += width;
    }
    row.append(room > used ? room - used : 0, ' ');
    if (!pc.empty()) {
        row += ' ';
        row.append(pc);
    }
    return row;
}

bool StatusLine::TakePosted() {
    if (g_statusMessageCode == 0) return false;
    shown_ = DecodeStatusWord(g_statusMessageCode);
    g_statusMessageCode = 0;
    countdown_ = kStatusShowTicks;
    return true;
}

bool StatusLine::CountDown(uint32_t ticks) {
    if (countdown_ == 0) return false;
    countdown_ = ticks >= countdown_ ? 0 : countdown_ - ticks;
    if (countdown_ != 0) return false;
    shown_ = {};
    return true;
}

std::optional<std::string> StatusLine::TakePc() {
    const uint32_t pc = g_registers.display[kRegPcCell];
    if (lastPc_ == pc) return std::nullopt;
    lastPc_ = pc;
    return PcGadgetText(pc);
}
