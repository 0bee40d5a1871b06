/*
 * Searches a window's lines for a CP932 text, forward or backward, and records the hit in the
 * window. The text comes from the newest search history entry when continuing, otherwise from the
 * prompt callback. Lines are fetched one at a time through the window, which can end the search
 * early. The caller sets the direction, and for a continued search also the previous hit's line
 * and column.
 */
#include "app/shell_globals.h"
#include "app/window_base.h"
#include "engine/messages.h"
#include "engine/status_word.h"
#include "platform/cp932.h"

namespace {

constexpr uint16_t kStringNotFound = 722;
constexpr uint16_t kSearchRow = 0xFFFF;

// The byte offset behind the character at byte `at` (a double-byte character counts as one).
std::size_t BehindCharacter(const std::string& text, std::size_t at) {
    if (at >= text.size()) return text.size();
    return at + (Cp932IsLeadByte(static_cast<uint8_t>(text[at])) && at + 1 < text.size() ? 2 : 1);
}

// The first match at a character position from byte `from` on.
std::size_t FindAtCharacter(const std::string& line, const std::string& text, std::size_t from) {
    // Steps by whole characters because a trail byte can equal an ASCII letter: the bytes 0x83
    // 0x41 form one katakana, and a search for "A" must not hit its second byte.
    for (std::size_t at = 0; at < line.size(); at = BehindCharacter(line, at))
        if (at >= from && line.compare(at, text.size(), text) == 0) return at;
    return std::string::npos;
}

}  // namespace

int GuiSearchLines(TVDWindow& window, uint16_t flags, uint32_t firstLine, uint32_t endLine) {
    const bool inspect = window.Kind() == kKindInspect;
    if (inspect) {
        if (endLine == 1) return 0;
        firstLine = 1;
    }
    std::string text;
    if (flags & kSearchNext) {
        const std::vector<std::string>& history = g_inputHistories[kHistorySearch];
        if (!history.empty()) text = history.front();
    } else {
        const std::optional<std::string> asked = g_askSearchText ? g_askSearchText(window) : std::nullopt;
        if (!asked) return 0;
        // A new search forgets the previous hit, so its first line is examined from column 0.
        if (window.Kind() <= kKindIo) window.lastMatchLine = 0;
        text = *asked;
    }
    if (text.empty()) return 0;
    const bool forward = (window.searchForward & 1) != 0;
    const bool endless = window.Kind() == kKindHistory;
    for (int64_t line = firstLine; forward ? (endless || line < endLine) : line >= 0; line += forward ? 1 : -1) {
        std::string content;
        if (window.GetLineText(kSearchRow, static_cast<uint32_t>(line), content) == -1) break;
        std::size_t from = 0;
        // Resumes one character after the old hit, not after its whole length, so overlapping hits
        // are found: "aa" in "aaa" matches at 0, then at 1.
        if (line + 1 == window.lastMatchLine) from = BehindCharacter(content, window.matchColumn);
        const std::size_t at = FindAtCharacter(content, text, from);
        if (at != std::string::npos) {
            window.matchLine = static_cast<uint32_t>(line + 1);
            window.matchColumn = static_cast<uint32_t>(at);
            window.matchLength = static_cast<uint32_t>(text.size());
            return 1;
        }
    }
    // Reached only when a real search fails; a dismissed prompt or an empty text returns earlier
    // without a notice.
    EngPostMessage(NoticeId(kStringNotFound), kPostNotice);
    return 0;
}
