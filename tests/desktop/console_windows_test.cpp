// The console windows of the real veldran: commands typed in the command
// window, a step from a code window, the code window's scroll bar, the page
// copy and the box of a board that never stops.
#include <gtest/gtest.h>

#include "desktop/desktop_run.h"

namespace {

constexpr char kFrame[] = "search --sync --name '^VELDRAN-V850E/MS1-PC$' windowfocus --sync ";

struct ConsoleDesktop : ::testing::Test {
    // The sample program with its source beside it, loaded at start.
    void Start(const std::string& faults = "") {
        const std::filesystem::path elf = DemoProgram();
        std::filesystem::copy_file(elf, dir.Path() / "demo-O0.elf");
        std::filesystem::copy_file(elf.parent_path() / "demo.c", dir.Path() / "demo.c");
        board.emplace(dir.Path(), "", faults);
        program.emplace(display, dir.Path(), board->Path(), dir.Path() / "run",
                        std::vector<std::string>{"demo-O0.elf"});
        ASSERT_TRUE(program->WaitReady());
        // (A second click on the same point would wait for a move that never comes.)
        program->Click("11");
    }
    // A line typed into the window with the keyboard, Enter at its end.
    void TypeLine(const std::string& line) {
        program->Xdotool(std::string(kFrame) + "type --delay 40 " + ShellWord(line));
        program->Xdotool(std::string(kFrame) + "key Return");
    }
    std::vector<std::string> Cells(const std::string& window) { return program->Ask("cells " + window); }
    // The row (its text) whose cell 10 has the attribute, or "".
    std::string RowWithAttribute(const std::string& window, const std::string& hex) {
        for (const std::string& row : Cells(window)) {
            const std::size_t tab = row.find('\t');
            if (tab != std::string::npos && row.compare(tab + 1 + 20, 2, hex) == 0) return row.substr(0, tab);
        }
        return "";
    }
    bool WaitCommandRow(const std::string& text) {
        return program->WaitFor("cells 11", [&](const std::vector<std::string>& rows) {
            return std::any_of(rows.begin(), rows.end(), [&](const std::string& r) { return r.starts_with(text); });
        });
    }
    std::string Pc() {
        const std::vector<std::string> status = program->Ask("status");
        return status.empty() ? "" : status[0].substr(status[0].find('\t') + 1);
    }
    void End() {
        program->Ask("answer 1");
        program->Keys("alt+f");
        ASSERT_TRUE(program->WaitFor("popup", [](const std::vector<std::string>& r) { return !r.empty(); }));
        program->Xdotool("key x");
        EXPECT_EQ(program->WaitExit(), 0);
    }

    VirtualDisplay display;
    DesktopDirectory dir;
    std::optional<PtyBoard> board;
    std::optional<DesktopProgram> program;
};

TEST_F(ConsoleDesktop, CommandsTypedInTheCommandWindowStopAtMainAndF10StepsInTheCodeWindow) {
    Start();
    TypeLine("BP main");
    TypeLine("G");
    ASSERT_TRUE(program->WaitFor("cells 12", [this](const std::vector<std::string>&) {
        return RowWithAttribute("12", "60").starts_with("0111|{");
    })) << RowWithAttribute("12", "60");
    EXPECT_TRUE(program->WaitFor("status", [this](const std::vector<std::string>&) { return Pc() == "03E00400"; }))
        << Pc();
    std::vector<std::string> before = Cells("12");

    program->Click("12");
    program->Keys("F10");
    ASSERT_TRUE(program->WaitFor("cells 12", [this](const std::vector<std::string>&) {
        const std::string pc = RowWithAttribute("12", "60");
        return !pc.empty() && !pc.starts_with("0111");
    }));
    EXPECT_TRUE(program->WaitFor("status", [this](const std::vector<std::string>&) { return Pc() != "03E00400"; }));
    // Only the PC row moved: the other rows read as before.
    const std::vector<std::string> after = Cells("12");
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (std::size_t r = 0; r < after.size(); ++r)
        if (after[r].substr(0, after[r].find('\t')) != before[r].substr(0, before[r].find('\t'))) ++changed;
    EXPECT_EQ(changed, 0) << "the texts stay, only attributes move";
    End();
}

TEST_F(ConsoleDesktop, TheCodeWindowsScrollBarPagesThroughTheSource) {
    Start();
    TypeLine("BP main");
    TypeLine("G");
    ASSERT_TRUE(program->WaitFor("cells 12", [this](const std::vector<std::string>&) {
        return RowWithAttribute("12", "60").starts_with("0111");
    }));
    const std::string top = Cells("12").front().substr(0, 4);
    // The bar's middle lies below its slider at the top: a page down.
    program->Click("12.scroll");
    EXPECT_TRUE(program->WaitFor("cells 12", [&](const std::vector<std::string>& rows) {
        return !rows.empty() && rows.front().substr(0, 4) > top;
    })) << top;
    End();
}

TEST_F(ConsoleDesktop, CtrlInsCopiesTheCommandWindowsRowsEachEndedByCrLf) {
    Start();
    TypeLine("? 7");
    ASSERT_TRUE(WaitCommandRow("(int ) 7"));
    program->Keys("ctrl+Insert");
    ASSERT_TRUE(program->WaitFor("clipboard", [](const std::vector<std::string>& r) {
        return std::any_of(r.begin(), r.end(), [](const std::string& l) { return l.starts_with("(int ) 7"); });
    }));
    // Every visible row, each ended by CR LF: the text splits into the rows
    // and an empty rest.
    const std::vector<std::string> clip = program->Ask("clipboard");
    const std::vector<std::string> rows = Cells("11");
    ASSERT_EQ(clip.size(), rows.size() + 1);
    EXPECT_EQ(clip.back(), "");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::string shown = rows[r].substr(0, rows[r].find('\t'));
        shown.erase(shown.find_last_not_of(' ') + 1);
        EXPECT_EQ(clip[r], shown) << r;
    }
    End();
}

TEST_F(ConsoleDesktop, ABoardThatIgnoresTheStopShowsOneBoxWithOk) {
    Start("ignore-break\n");
    TypeLine("G");
    ASSERT_TRUE(
        program->WaitFor("engine", [](const std::vector<std::string>& r) { return !r.empty() && r[0] == "state 9"; }));
    program->Keys("Escape");
    const std::optional<std::string> box = program->WaitBox();
    ASSERT_TRUE(box);
    EXPECT_NE(box->find("\tSystem Error\tプログラムが正しく実行できませんでした"), std::string::npos) << *box;
    EXPECT_EQ(std::stoul(box->substr(2, box->find('\t', 2) - 2), nullptr, 16) & 0xF, 0u) << "OK alone: " << *box;
    program->Click("box.1");
    EXPECT_TRUE(
        program->WaitFor("engine", [](const std::vector<std::string>& r) { return !r.empty() && r[0] == "state 1"; }));
    const std::vector<std::string> boxes = program->Ask("boxes");
    EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(),
                            [](const std::string& b) { return b.find("プログラムが正しく") != std::string::npos; }),
              1);
    End();
}

}  // namespace
