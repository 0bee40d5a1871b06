// The full-screen face's search over pane lines and its small dialogs, with
// the keys given in the test's order.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/request.h"
#include "term/fullscreen/face_dialogs.h"
#include "term/fullscreen/pane_search.h"

namespace {

// The part of a PaneHit that the table compares; line and column count only when found is true, so
// a case that expects no hit leaves them at 0.
struct Found {
    bool found;
    int64_t line;
    uint32_t column;
};

Found Search(const std::vector<std::string>& lines, PaneSearch s) {
    const PaneHit hit = SearchPaneLines(
        s,
        [&](int64_t n, std::string& out) {
            if (n < 0 || n >= static_cast<int64_t>(lines.size())) return false;
            out = lines[static_cast<std::size_t>(n)];
            return true;
        },
        [] { return false; });
    return {hit.found, hit.line, hit.column};
}

TEST(PaneSearch, ForwardBackwardAndFromBehindTheLastHit) {
    // Line 2 starts with a double-byte character whose second byte is 'a',
    // followed by 'b': no match there.
    const std::vector<std::string> lines = {"x ab ab", "none",
                                            "\x83"
                                            "ab ab",
                                            "ab"};
    struct Case {
        bool backward;
        int64_t first, lastMatch;
        uint32_t column;
        Found expected;
    };
    const Case cases[] = {
        {false, 0, -1, 0, {true, 0, 2}}, {false, 0, 0, 2, {true, 0, 5}},  // behind the hit's first character
        {false, 0, 0, 5, {true, 2, 4}},  // on to the next line; not inside the double-byte character
        {true, 3, -1, 0, {true, 3, 0}},  {true, 0, 0, 5, {true, 0, 2}},  // before the last hit
        {true, 0, 0, 2, {false, 0, 0}},                                  // nothing before the first line's first hit
        {false, 1, -1, 0, {true, 2, 4}}, {true, 2, 2, 3, {true, 0, 5}},
    };
    for (const Case& c : cases) {
        PaneSearch s;
        s.text = "ab";
        s.backward = c.backward;
        s.firstLine = c.first;
        s.lastMatchLine = c.lastMatch;
        s.matchColumn = c.column;
        const Found f = Search(lines, s);
        EXPECT_EQ(f.found, c.expected.found) << c.first << "/" << c.column;
        if (f.found && c.expected.found) {
            EXPECT_EQ(f.line, c.expected.line) << c.first << "/" << c.column;
            EXPECT_EQ(f.column, c.expected.column) << c.first << "/" << c.column;
        }
    }
    PaneSearch empty;
    EXPECT_FALSE(Search(lines, empty).found) << "an empty text finds nothing";
}

TEST(PaneSearch, EndlessPanesStopAtTheLimitOrWhenCancelled) {
    PaneSearch s;
    s.text = "never";
    s.lineLimit = 100;
    int read = 0;
    // This source never runs out, so only the line limit or the cancel check can end the search.
    auto endless = [&](int64_t, std::string& out) {
        ++read;
        out = "row";
        return true;
    };
    EXPECT_FALSE(SearchPaneLines(s, endless, [] { return false; }).found);
    EXPECT_EQ(read, 100);
    read = 0;
    // The limit is moved out of reach so that the cancel check ends the search. It is asked before
    // the sixteenth line is read, hence 15 reads.
    s.lineLimit = 0x7FFFFFFF;
    const PaneHit hit = SearchPaneLines(s, endless, [] { return true; });
    EXPECT_TRUE(hit.cancelled);
    EXPECT_EQ(read, 15) << "Esc is looked for every 16 lines";
}

class Dialogs : public testing::Test {
protected:
    // The callbacks hold this, not a copy of the queue, so one DialogIo serves a whole test and
    // sees keys queued after it was made. An empty queue answers nullopt, so a script short of
    // keys ends the dialog instead of hanging.
    DialogIo Io() {
        return {painter_,
                [this]() -> std::optional<DecodedKey> {
                    if (keys_.empty()) return std::nullopt;
                    const DecodedKey k = keys_.front();
                    keys_.pop_front();
                    return k;
                },
                [this] { painter_.Take(); }};
    }
    void Chars(const std::string& text) {
        // Through uint8_t first: where char is signed, the byte 0x83 would otherwise widen to
        // 0xFF83.
        for (const char c : text) keys_.push_back({static_cast<uint16_t>(static_cast<uint8_t>(c)), 0, 0});
    }
    void Key(uint16_t code) { keys_.push_back({0, code, 0}); }
    Painter painter_{24, 80, false};
    std::deque<DecodedKey> keys_;
};

TEST_F(Dialogs, TheTypedLineAndItsKeys) {
    bool toggle = false;
    auto caption = [](bool t) { return std::string(t ? "back: " : "find: "); };
    // The x is rubbed out, Tab flips the toggle without entering the text, and Enter ends the
    // line.
    Chars("abx\b\tc\r");
    DialogIo io = Io();
    EXPECT_EQ(DialogTypeLine(io, 23, caption, toggle), std::optional<std::string>("abc"));
    EXPECT_TRUE(toggle) << "Tab turned it";
    // Backspace takes a double-byte character whole; Ctrl-U empties the line.
    Chars("x\x83\x41\b\r");
    // Were only the byte 0x41 removed, a lone lead byte 0x83 would follow the x.
    EXPECT_EQ(DialogTypeLine(io, 23, caption, toggle), std::optional<std::string>("x"));
    Chars("junk");
    // 21 is the control code of Ctrl-U, queued directly because Chars gives its keys no modifier
    // state.
    keys_.push_back({21, 0, kShiftCtrl});
    Chars("ok\r");
    EXPECT_EQ(DialogTypeLine(io, 23, caption, toggle), std::optional<std::string>("ok"));
    Chars("gone\x1b");
    EXPECT_EQ(DialogTypeLine(io, 23, caption, toggle), std::nullopt);
    EXPECT_EQ(DialogTypeLine(io, 23, caption, toggle), std::nullopt) << "the terminal went";
}

TEST_F(Dialogs, TheListMovesItsMarkAndAnswers) {
    const std::vector<std::string> entries = {"A.C", "B.C", "C.C", "D.C", "E.C", "F.C", "G.C"};
    DialogIo io = Io();
    struct Case {
        std::vector<uint16_t> keys;  // engine key codes; 0 Enter, 27 Esc
        uint32_t start;
        std::optional<uint32_t> expected;
    };
    // The mark stops at both ends and does not wrap: from 1, two Ups end at 0, and Down after End
    // stays at 6.
    const Case cases[] = {
        {{0}, 3, 3},
        {{kKeyDown, kKeyDown, 0}, 0, 2},
        {{kKeyUp, kKeyUp, 0}, 1, 0},
        {{kKeyEnd, kKeyDown, 0}, 0, 6},
        {{kKeyPageDown, 0}, 0, 3},  // a page is the 3 rows under the caption
        {{kKeyPageUp, 0}, 5, 2},
        {{kKeyHome, 0}, 5, 0},
        {{kKeyDown, 27}, 0, std::nullopt},
        {{0}, 99, 6},  // a start beyond the list marks the last entry
    };
    for (const Case& c : cases) {
        // Keys left over by a case that ended early would otherwise drive the next one.
        keys_.clear();
        for (const uint16_t k : c.keys) {
            // Enter and Esc arrive as characters, the moving keys as key codes.
            if (k == 0 || k == 27)
                keys_.push_back({static_cast<uint16_t>(k == 0 ? '\r' : 27), 0, 0});
            else
                Key(k);
        }
        EXPECT_EQ(DialogChooseEntry(io, 1, 4, " Modules", entries, c.start), c.expected) << c.start;
    }
    EXPECT_EQ(DialogChooseEntry(io, 1, 4, " Modules", {}, 0), std::nullopt);
}

}  // namespace
