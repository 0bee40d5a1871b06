// Making the desktop one's own, as a user does it with real keys and clicks:
// a window's text colour through the colour dialog, the tool bar's buttons
// through the tool-bar dialog, and a memo typed into the memo window.
#include <gtest/gtest.h>

#include <iterator>
#include <regex>
#include <sstream>

#include "desktop/desktop_run.h"
#include "platform/cp932.h"

namespace {

struct CustomiseTest : ::testing::Test {
    // The 設定 popup: two to the left of ﾌｧｲﾙ, whatever the active window adds.
    void OpenSettings(const DesktopProgram& program) {
        program.Keys("alt+f");
        ASSERT_TRUE(program.WaitFor("popup", [](const std::vector<std::string>& r) { return !r.empty(); }));
        program.Xdotool("key --delay 50 Left Left");
        ASSERT_TRUE(program.WaitFor("popup", [](const std::vector<std::string>& r) {
            return !r.empty() && r[0].find("設定") != std::string::npos;
        }));
    }
    // The probe's words of a reply line.
    static std::vector<std::string> Words(const std::string& line) {
        std::istringstream in(line);
        return {std::istream_iterator<std::string>(in), {}};
    }
    static bool DialogShown(const DesktopProgram& program) {
        return program.WaitFor("geometry dialog", [](const std::vector<std::string>& r) {
            return !r.empty() && !r[0].starts_with("ERROR") && Words(r[0]).size() > 4 && Words(r[0])[4] == "1";
        });
    }
    static bool DialogGone(const DesktopProgram& program) {
        return program.WaitFor("geometry dialog", [](const std::vector<std::string>& r) {
            return !r.empty() && r[0].starts_with("ERROR");
        });
    }
    // A click on item `row` of a dialog's tool list (30-pixel items).
    static void ClickItem(const DesktopProgram& program, int list, int row) {
        const std::vector<std::string> g = program.Ask("geometry dialog." + std::to_string(list));
        ASSERT_FALSE(g.empty());
        int x, y, w, h, shown, minimised, sx, sy;
        ASSERT_EQ(std::sscanf(g[0].c_str(), "%d %d %d %d %d %d %d %d", &x, &y, &w, &h, &shown, &minimised, &sx, &sy),
                  8);
        program.Xdotool("mousemove --sync " + std::to_string(sx + w / 2) + " " +
                        std::to_string(sy + 2 + 30 * row + 15) + " click 1");
    }
    // Some of the window's pixels have the colour.
    static bool Painted(const DesktopProgram& program, const std::string& kind, const std::string& colour) {
        return program.WaitFor("pixels " + kind + " " + colour, [](const std::vector<std::string>& r) {
            return !r.empty() && !r[0].starts_with("ERROR") && std::stoi(r[0]) > 0;
        });
    }
    // 設定 → 色選択, from the active window's entry to its text entry, then
    // red 255, green and blue 0, and OK.
    void TextInRed(const DesktopProgram& program) {
        OpenSettings(program);
        program.Xdotool("key s");
        ASSERT_TRUE(DialogShown(program));
        program.Xdotool("search --sync --onlyvisible --name '^色設定$' windowfocus --sync");
        program.Xdotool("key --delay 50 Down Tab End Tab Home Tab Home Return");
        ASSERT_TRUE(DialogGone(program));
    }
    static std::vector<std::string> ToolBar(const DesktopProgram& program) { return program.Ask("toolbar"); }
    void Exit(DesktopProgram& program) {
        program.Ask("answer 1");
        program.Keys("alt+f");
        ASSERT_TRUE(program.WaitFor("popup", [](const std::vector<std::string>& r) { return !r.empty(); }));
        program.Xdotool("key x");
        EXPECT_EQ(program.WaitExit(), 0);
    }
    VirtualDisplay display;
    DesktopDirectory dir;
};

TEST_F(CustomiseTest, TextTypedIntoTheMemoTakesANewTextColourAndIsKeptInCodePage932ForTheNextStart) {
    const PtyBoard board(dir.Path());
    DesktopProgram program(display, dir.Path(), board.Path(), dir.Path() / "run");
    ASSERT_TRUE(program.WaitReady());
    program.Keys("ctrl+alt+e");
    program.Xdotool("type --delay 50 'memo VELDRAN'");
    program.Xdotool("key --delay 50 Return");
    program.Xdotool("type --delay 100 'メモ'");
    ASSERT_TRUE(Painted(program, "7", "000000")) << "the memo's text in its colour as set up";
    EXPECT_EQ(program.Ask("pixels 7 FF0000").at(0), "0");

    TextInRed(program);
    EXPECT_EQ(Words(program.Ask("layout 7").at(0)).at(7), "255") << "the text colour, red";
    ASSERT_TRUE(Painted(program, "7", "FF0000")) << "the memo repainted in red";
    Exit(program);
    EXPECT_EQ(ReadWhole(dir.Path() / "Memo.VD"), Utf8ToCp932("memo VELDRAN\r\nメモ"));

    DesktopProgram again(display, dir.Path(), board.Path(), dir.Path() / "run");
    ASSERT_TRUE(again.WaitReady());
    EXPECT_EQ(again.Ask("memo"), (std::vector<std::string>{"memo VELDRAN", "メモ"})) << "the memo after a restart";
    Exit(again);
}

// The demo program in the test's directory, loaded at start.
struct LoadedCustomiseTest : CustomiseTest {
    LoadedCustomiseTest() { std::filesystem::copy_file(DemoProgram(), dir.Path() / "demo-O0.elf"); }
    // The start's load has ended: the module is known, the engine waits at
    // its prompt and the code window shows the program.
    static bool Loaded(const DesktopProgram& program) {
        return program.WaitFor("engine",
                               [](const std::vector<std::string>& r) {
                                   return std::find(r.begin(), r.end(), "module demo-O0.elf") != r.end() &&
                                          std::find(r.begin(), r.end(), "state 1") != r.end();
                               }) &&
               Painted(program, "12", "000000") &&
               program.WaitFor("geometry dialog", [](const std::vector<std::string>& r) {
                   return !r.empty() && r[0].starts_with("ERROR");
               });
    }
    // Whether the board is told to run (go, or on again after a system call).
    static bool Running(const DesktopProgram& program, bool running) {
        return program.WaitFor("engine", [running](const std::vector<std::string>& r) {
            const bool idle = std::find(r.begin(), r.end(), "run 0") != r.end();
            return !r.empty() && idle != running;
        });
    }
};

TEST_F(LoadedCustomiseTest, TheCodeEntrysTextColourRepaintsBothCodeWindows) {
    const PtyBoard board(dir.Path());
    DesktopProgram program(display, dir.Path(), board.Path(), dir.Path() / "run", {"demo-O0.elf"});
    ASSERT_TRUE(program.WaitReady());
    ASSERT_TRUE(Loaded(program));
    // Each code window shows the program once it has been the current one.
    program.Keys("ctrl+alt+1");
    ASSERT_TRUE(Painted(program, "13", "000000"));
    program.Keys("ctrl+alt+0");
    ASSERT_TRUE(Painted(program, "12", "000000"));
    for (const char* kind : {"12", "13"}) EXPECT_EQ(program.Ask(std::string("pixels ") + kind + " FF0000").at(0), "0");
    TextInRed(program);
    for (const char* kind : {"12", "13"}) {
        EXPECT_EQ(Words(program.Ask(std::string("layout ") + kind).at(0)).at(7), "255") << kind;
        EXPECT_TRUE(Painted(program, kind, "FF0000")) << "code window " << kind << " repainted in red";
    }
    Exit(program);
}

TEST_F(LoadedCustomiseTest, InTheMemoF5RunsTheProgramAndEscStopsIt) {
    const PtyBoard board(dir.Path());
    DesktopProgram program(display, dir.Path(), board.Path(), dir.Path() / "run", {"demo-O0.elf"});
    ASSERT_TRUE(program.WaitReady());
    ASSERT_TRUE(Loaded(program));
    program.Keys("ctrl+alt+e");
    program.Xdotool("key F5");
    ASSERT_TRUE(Running(program, true));
    program.Xdotool("key Escape");
    ASSERT_TRUE(Running(program, false));
    Exit(program);
    EXPECT_EQ(ReadWhole(dir.Path() / "Memo.VD"), "") << "the keys typed nothing";
}

TEST_F(CustomiseTest, TheToolBarTakesAnAddedAndARemovedButtonAndResetGivesTheDefaultBar) {
    std::string project = ReadWhole(dir.Project());
    project = std::regex_replace(project, std::regex("Tool Bar=[-0-9,]+"), "Tool Bar=5,406,-1,414");
    std::ofstream(dir.Project(), std::ios::binary) << project;
    const PtyBoard board(dir.Path());
    DesktopProgram program(display, dir.Path(), board.Path(), dir.Path() / "run");
    ASSERT_TRUE(program.WaitReady());
    EXPECT_EQ(ToolBar(program), (std::vector<std::string>{"406", "-1", "414"}));

    OpenSettings(program);
    program.Xdotool("key t");
    ASSERT_TRUE(DialogShown(program));
    ClickItem(program, 101, 3);  // 411, behind the selected 406
    program.Click("dialog.104");
    ClickItem(program, 102, 2);  // the separator
    program.Click("dialog.105");
    program.Click("dialog.1");
    ASSERT_TRUE(DialogGone(program));
    EXPECT_EQ(ToolBar(program), (std::vector<std::string>{"406", "411", "414"}));

    OpenSettings(program);
    program.Xdotool("key t");
    ASSERT_TRUE(DialogShown(program));
    program.Click("dialog.103");
    program.Click("dialog.1");
    ASSERT_TRUE(DialogGone(program));
    EXPECT_EQ(ToolBar(program), (std::vector<std::string>{"406", "407", "-1", "411", "413", "414", "415", "416", "-1",
                                                          "422", "423", "-1", "419", "-1", "420"}));
    Exit(program);
    EXPECT_NE(
        ReadWhole(dir.Project()).find("\r\nTool Bar=5,406,407,-1,411,413,414,415,416,-1,422,423,-1,419,-1,420\r\n"),
        std::string::npos);
}

}  // namespace
