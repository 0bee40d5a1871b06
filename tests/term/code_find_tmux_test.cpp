// Finding text and choosing a module in the full-screen face, as a user at a
// terminal does it: a word found in the source pane and again, one found in
// the command pane's scroll-back, a text that is nowhere, and a module chosen
// from the list over the code pane.
#include <vector>

#include "support/tmux_session.h"

namespace {

class CodeFind : public TmuxSession {
protected:
    // The match mark's colours (attribute 32: the mark colour behind the text)
    // stand right before `word` on the row that shows `rowText`.
    bool Marked(const std::string& rowText, const std::string& word) {
        return MarkedAt(RowOf(Screen(), rowText), word);
    }
    bool MarkedAt(int row, const std::string& word) {
        const std::vector<std::string> coloured = Lines(ColouredScreen());
        if (row < 0 || row >= static_cast<int>(coloured.size())) return false;
        const std::string& line = coloured[row];
        const std::size_t at = line.find(word);
        if (at == std::string::npos) return false;
        const std::size_t sgr = line.rfind("\x1b[", at);
        return sgr != std::string::npos && line.substr(sgr, at - sgr).find("48;5;80") != std::string::npos;
    }
    // Waits until the screen's row showing rowText has word marked.
    bool WaitMarked(const std::string& rowText, const std::string& word) {
        return Eventually([&] { return Marked(rowText, word); });
    }
};

TEST_F(CodeFind, AWordInTheSourcePaneAgainAndATextThatIsNowhere) {
    StartDebugger();
    StopAt("demo-O0.elf", "main");
    WaitFor("0111|{");
    // Home: the keys act on the code pane; F4 asks for the text.
    Keys("Home F4");
    WaitFor(" Find:");
    Keys("'peak' Enter");
    EXPECT_TRUE(WaitMarked("0121|", "peak")) << ColouredScreen();
    // Ctrl-L searches again without asking: the next line that holds it.
    Keys("C-l");
    EXPECT_TRUE(WaitMarked("0122|", "peak")) << ColouredScreen();
    Keys("C-F4");
    EXPECT_TRUE(WaitMarked("0130|", "peak")) << ColouredScreen();
    Keys("F4");
    WaitFor(" Find:");
    Keys("'nowhere_at_all' Enter");
    WaitFor("検索文字列が見つかりませんでした");
    EXPECT_NE(Screen().find("0130|"), std::string::npos) << "the pane stays" << Screen();
    // Esc gives the prompt up.
    Keys("F4");
    WaitFor(" Find:");
    Keys("'x' Escape");
    EXPECT_TRUE(Eventually([&] { return Screen().find(" Find:") == std::string::npos; })) << Screen();
    Keys("Home 'EXIT' Enter");
    WaitFor("shell$");
}

TEST_F(CodeFind, TextInTheCommandPaneFromTheBottomUp) {
    StartDebugger();
    Keys("'N 4D2' Enter");
    WaitFor(">N 4D2");
    Keys("'VER' Enter");
    // VER's own "Version" below the banner's: the rows stand still from then on.
    WaitForScreen(
        [](const std::string& s) {
            const std::size_t banner = s.find("Version");
            return banner != std::string::npos && s.find("Version", s.find(">VER\n", banner)) != std::string::npos;
        },
        "VER's version");
    // The newest "Version" first (VER's), then the banner's.
    Keys("F4");
    WaitFor(" Find backward:");
    Keys("'Version' Enter");
    const int verRow = RowOf(Screen(), ">VER");
    ASSERT_GE(verRow, 0);
    // Whether a row from `from` up to `to` has "Version" marked.
    const auto markedIn = [&](int from, int to) {
        for (int r = from; r < to; ++r)
            if (MarkedAt(r, "Version")) return true;
        return false;
    };
    EXPECT_TRUE(Eventually([&] { return markedIn(verRow + 1, static_cast<int>(Lines(Screen()).size())); }))
        << ColouredScreen();
    Keys("C-l");
    EXPECT_TRUE(Eventually([&] { return markedIn(0, verRow); })) << ColouredScreen();
    Keys("F4");
    WaitFor(" Find backward:");
    Keys("'nowhere_at_all' Enter");
    WaitFor("検索文字列が見つかりませんでした");
    Keys("'EXIT' Enter");
    WaitFor("shell$");
}

TEST_F(CodeFind, AModuleChosenFromTheList) {
    StartDebugger();
    StopAt("multi-O0.elf", "main");
    WaitFor("0027|    int r = 0;");
    Keys("F1");
    std::string screen = WaitFor(" Source module");
    const int a = RowOf(screen, " > MULTI_A.C"), b = RowOf(screen, "   MULTI_B.C");
    ASSERT_GE(a, 0) << "the module shown is marked" << screen;
    EXPECT_EQ(b, a + 1) << "sorted by name" << screen;
    // Esc: nothing chosen, the source stays.
    Keys("Escape");
    WaitFor("0027|    int r = 0;");
    Keys("F1");
    WaitFor(" > MULTI_A.C");
    Keys("Down Enter");
    WaitFor("/* multi_b.c - second unit");
    Keys("'EXIT' Enter");
    WaitFor("shell$");
}

}  // namespace
