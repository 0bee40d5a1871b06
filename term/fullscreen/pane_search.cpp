#include "term/fullscreen/pane_search.h"

#include <vector>

#include "engine/textscreen.h"

namespace {

// The character positions of a line (a lead byte and its trail byte are one).
std::vector<uint32_t> CharacterStarts(const std::string& s) {
    std::vector<uint32_t> starts;
    for (uint32_t i = 0; i < s.size(); ++i) {
        starts.push_back(i);
        if ((ConCharClass(static_cast<uint8_t>(s[i])) & kClassLead) && i + 1 < s.size()) ++i;
    }
    return starts;
}

// The first (forward) or last (backward) match in the line; with a last
// match on it only behind (forward) or before (backward) `from`.
bool MatchInLine(const std::string& s, const std::string& text, bool backward, bool limited, uint32_t from,
                 uint32_t& column) {
    const std::vector<uint32_t> starts = CharacterStarts(s);
    bool found = false;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const uint32_t p = starts[k];
        if (limited && (backward ? p >= from : p <= from)) {
            if (backward) break;
            continue;
        }
        if (s.compare(p, text.size(), text) != 0) continue;
        column = p;
        found = true;
        if (!backward) break;
    }
    return found;
}

}  // namespace

PaneHit SearchPaneLines(const PaneSearch& search, const std::function<bool(int64_t, std::string&)>& line,
                        const std::function<bool()>& cancelled) {
    PaneHit hit;
    if (search.text.empty()) return hit;
    std::string s;
    int64_t n = search.firstLine;
    for (uint32_t read = 0; read < search.lineLimit && n >= 0; ++read, n += search.backward ? -1 : 1) {
        if (read % 16 == 15 && cancelled()) {
            hit.cancelled = true;
            return hit;
        }
        if (!line(n, s)) break;
        uint32_t column = 0;
        if (MatchInLine(s, search.text, search.backward, n == search.lastMatchLine, search.matchColumn, column)) {
            hit.found = true;
            hit.line = n;
            hit.column = column;
            return hit;
        }
    }
    return hit;
}
