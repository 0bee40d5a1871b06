// The code pane as a user at a terminal sees it: a program loaded, a stop at
// main in its source with the PC row marked, a line step, the disassembly with
// labels and source rows, paging back to the same top, Japanese comments.
#include <vector>

#include "support/tmux_session.h"

namespace {

class CodePane : public TmuxSession {
protected:
    // The rows that carry the PC row's colours (its inverted background).
    std::vector<int> PcRows() {
        const std::vector<std::string> coloured = Lines(ColouredScreen());
        const int end = RowOf(Screen(), " Command");
        std::vector<int> rows;
        for (int r = 1; r < end && r < static_cast<int>(coloured.size()); ++r)
            if (coloured[r].find("\x1b[48;5;231m") != std::string::npos) rows.push_back(r);
        return rows;
    }
};

TEST_F(CodePane, SourceAtMainALineStepDisassemblyAndPaging) {
    StartDebugger();
    StopAt("demo-O0.elf", "main");
    std::string screen = WaitFor("0111|{");
    const int pcRow = RowOf(screen, "0111|{");
    EXPECT_EQ(PcRows(), std::vector<int>{pcRow}) << ColouredScreen();
    const std::string top = Lines(screen)[1];

    // T steps one source line: only the PC row moves.
    Keys("'T' Enter");
    screen = WaitFor("03E0040E main()");
    EXPECT_EQ(Lines(screen)[1], top) << screen;
    EXPECT_EQ(PcRows(), std::vector<int>{RowOf(screen, "0115|")}) << ColouredScreen();

    // U main: the disassembly with the label and the source rows (the pane
    // may be drawn in more than one piece).
    Keys("'U main' Enter");
    screen = WaitForScreen(
        [](const std::string& s) {
            return s.find("_main:") != std::string::npos && s.find("DEMO.C:0111:{") != std::string::npos &&
                   s.find("03E00400 1A58") != std::string::npos;
        },
        "the disassembly of main");
    EXPECT_EQ(RowOf(screen, "DEMO.C:0111:{"), RowOf(screen, "_main:") + 1) << screen;
    EXPECT_EQ(RowOf(screen, "03E00400 1A58"), RowOf(screen, "_main:") + 2) << screen;

    // PgUp and PgDn in the code pane come back to the same top.
    Keys("Home");
    const std::string disassemblyTop = Lines(screen)[1];
    Keys("PPage");
    EXPECT_TRUE(Eventually([&] { return Lines(Screen())[1] != disassemblyTop; })) << Screen();
    Keys("NPage");
    EXPECT_TRUE(Eventually([&] { return Lines(Screen())[1] == disassemblyTop; })) << Screen();
    Keys("Home 'EXIT' Enter");
    WaitFor("shell$");
}

TEST_F(CodePane, JapaneseCommentsShowInUtf8) {
    StartDebugger();
    StopAt("sjis-O0.elf", "main");
    WaitFor("0051|{");
    Keys("Home");
    // Page back through the file to its first line: every page seen is kept,
    // and both comments must show somewhere in it. A page counts once its
    // first and its last row are new.
    std::string page = Screen();
    std::string seen = page;
    const int last = RowOf(page, " Command") - 1;
    for (int i = 0; i < 8 && Lines(page)[1].rfind("0001|", 0) != 0; ++i) {
        const std::vector<std::string> before = Lines(page);
        Keys("PPage");
        EXPECT_TRUE(Eventually([&] {
            page = Screen();
            const std::vector<std::string> now = Lines(page);
            return now.size() > static_cast<std::size_t>(last) && now[1] != before[1] && now[last] != before[last];
        })) << page;
        seen += page;
    }
    EXPECT_NE(seen.find("/* 文字列のバイト数を数える */"), std::string::npos) << seen;
    EXPECT_NE(seen.find("// 終端まで数える（予）"), std::string::npos) << seen;
    Keys("Home 'EXIT' Enter");
    WaitFor("shell$");
}

}  // namespace
