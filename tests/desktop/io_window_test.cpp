// The I/O window of the real veldran on the simulated board, with the
// shipped definition file, driven by real keys and clicks.
#include <gtest/gtest.h>

#include <regex>

#include "desktop/desktop_run.h"

namespace {

// The I/O window in front of the code window, where the default layout has
// it behind; the command window stays in view below it.
void PutIoWindowInFront(const std::filesystem::path& project) {
    std::string text = ReadWhole(project);
    const std::string from = "I/O Window=[260,160,760,460],0,3,";
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), "I/O Window=[0,0,590,330],0,14,");
    std::ofstream(project, std::ios::binary) << text;
}

class IoWindowDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(display_.Name().empty());
        PutIoWindowInFront(dir_.Project());
        board_ = std::make_unique<PtyBoard>(dir_.Path());
        program_ = std::make_unique<DesktopProgram>(display_, dir_.Path(), board_->Path(), dir_.Path() / "run");
        ASSERT_TRUE(program_->WaitReady());
        ASSERT_TRUE(program_->WaitFor("cells io.list", [](const std::vector<std::string>& r) {
            return !r.empty() && r[0].starts_with("*+ LIVE");
        }));
    }
    void TearDown() override {
        if (program_ && program_->Running()) {
            program_->Ask("answer 1");
            program_->Keys("alt+f");
            program_->WaitFor("popup", [](const std::vector<std::string>& r) { return !r.empty(); });
            program_->Xdotool("key x");
            EXPECT_EQ(program_->WaitExit(), 0);
        }
    }

    // A row of a probe window's cells, without its attributes.
    std::string Row(const std::string& window, std::size_t row) const {
        const std::vector<std::string> cells = program_->Ask("cells " + window);
        std::string text = row < cells.size() ? cells[row].substr(0, cells[row].find('\t')) : "";
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    bool WaitRow(const std::string& window, std::size_t row, const std::string& part) const {
        return program_->WaitFor("cells " + window, [&](const std::vector<std::string>& r) {
            return row < r.size() && r[row].substr(0, r[row].find('\t')).find(part) != std::string::npos;
        });
    }
    // Clicks cell (column, row) of the list or the pane (the pane's scroll
    // position taken off).
    void ClickCell(const std::string& window, int column, int row, int button = 1) const {
        const std::vector<std::string> cell = program_->Ask("iocell");
        const std::vector<std::string> g = program_->Ask("geometry " + window);
        ASSERT_FALSE(cell.empty());
        ASSERT_FALSE(g.empty());
        int cw, ch, fc, fr, x, y, w, h, shown, minimised, sx, sy;
        ASSERT_EQ(std::sscanf(cell[0].c_str(), "%d %d %d %d", &cw, &ch, &fc, &fr), 4);
        ASSERT_EQ(std::sscanf(g[0].c_str(), "%d %d %d %d %d %d %d %d", &x, &y, &w, &h, &shown, &minimised, &sx, &sy),
                  8);
        if (window != "io.pane") fc = fr = 0;
        const int px = sx + (column - fc) * cw + cw / 2, py = sy + (row - fr) * ch + ch / 2;
        // A move to where the pointer already is would wait for a motion that never comes.
        program_->Xdotool("mousemove --sync 0 0 mousemove --sync " + std::to_string(px) + " " + std::to_string(py) +
                          " click " + std::to_string(button));
    }
    void WaitPopup() const {
        ASSERT_TRUE(program_->WaitFor("popup", [](const std::vector<std::string>& r) { return !r.empty(); }));
    }
    // The pane's context menu and its item 読み出し(&R).
    void ReadThroughTheMenu() const {
        ClickCell("io.pane", 1, 0, 3);
        WaitPopup();
        program_->Xdotool("key r");
    }
    // Opens the input editor through the cell's one-item menu, types `text` and Enter.
    void EditCell(int column, int row, const std::string& text) const {
        ClickCell("io.pane", column, row);
        WaitPopup();
        program_->Xdotool("key Down Return");
        ASSERT_TRUE(program_->WaitFor("geometry io.edit", [](const std::vector<std::string>& r) {
            return !r.empty() && !r[0].starts_with("ERROR");
        }));
        program_->Xdotool("type --delay 30 '" + text + "'");
        program_->Xdotool("key Return");
        ASSERT_TRUE(program_->WaitFor("geometry io.edit", [](const std::vector<std::string>& r) {
            return !r.empty() && r[0].starts_with("ERROR");
        }));
    }
    // Types a command line into the command window and waits for its line.
    void Command(const std::string& line, const std::string& answer) const {
        program_->Click("11");
        program_->Xdotool("type --delay 30 '" + line + "'");
        program_->Xdotool("key Return");
        ASSERT_TRUE(program_->WaitFor("cells 11",
                                      [&](const std::vector<std::string>& r) {
                                          for (const std::string& row : r)
                                              if (row.find(answer) != std::string::npos) return true;
                                          return false;
                                      }))
            << line << ": " << CommandRows();
    }
    std::string Rows(const std::string& window) const {
        std::string rows;
        for (std::size_t i = 0; i < program_->Ask("cells " + window).size(); ++i) rows += "\n" + Row(window, i);
        return rows;
    }
    std::string CommandRows() const { return Rows("11"); }
    std::string PaneRows() const { return Rows("io.pane"); }
    // The value the pane shows on its data row.
    std::string PaneValue() const { return Row("io.pane", 2).substr(11, 8); }
    // The list's cursor onto `name` of the open LIVE group, the pane following.
    void ShowLive(int down, const std::string& name) {
        ClickCell("io.list", 3, 0);
        program_->Xdotool("key Return");
        ASSERT_TRUE(WaitRow("io.list", 0, "- LIVE"));
        ClickCell("io.list", 6, down);
        ASSERT_TRUE(WaitRow("io.pane", 0, name));
    }

    VirtualDisplay display_;
    DesktopDirectory dir_;
    std::unique_ptr<PtyBoard> board_;
    std::unique_ptr<DesktopProgram> program_;
};

TEST_F(IoWindowDesktop, TheCounterGrowsAtEachReadAndMoreAfterARun) {
    EXPECT_EQ(Row("io.list", 1), " + STORE");
    EXPECT_EQ(Row("io.list", 2), "  *PANEL");
    ShowLive(1, "Free-running counter (FRC)");
    EXPECT_TRUE(Row("io.pane", 1).starts_with(" Address : 03FFF100")) << Row("io.pane", 1);
    // 0 while the pane shows no number.
    const auto value = [&] {
        const std::string text = PaneValue();
        return text.find_first_not_of("0123456789ABCDEF") == std::string::npos ? std::stoul(text, nullptr, 16) : 0ul;
    };
    const unsigned long first = value();
    ClickCell("io.pane", 26, 2);
    ASSERT_TRUE(
        program_->WaitFor("cells io.pane", [&](const std::vector<std::string>&) { return value() == first + 1; }));
    ClickCell("io.pane", 27, 2);
    ASSERT_TRUE(
        program_->WaitFor("cells io.pane", [&](const std::vector<std::string>&) { return value() == first + 2; }));
    // Steps of the board's program count their instructions: RD, pressed
    // until the steps are done, shows them.
    Command("T 40", "");
    ASSERT_TRUE(program_->WaitFor("cells io.pane", [&](const std::vector<std::string>&) {
        ClickCell("io.pane", 26, 2);
        return value() > first + 0x40;
    }));
}

TEST_F(IoWindowDesktop, TheLatchKeepsItsBitsUntilReadAndAStorageFieldWrittenReadsBack) {
    ShowLive(2, "Clear-on-read latch (LATCH)");
    EXPECT_EQ(PaneValue(), "????????");
    // Bits written through the editor and WR reach the latch.
    EditCell(11, 2, "5");
    ASSERT_TRUE(WaitRow("io.pane", 2, "00000005"));
    ClickCell("io.pane", 22, 2);
    // Away and back: the pane shows the latch again without reading it.
    ClickCell("io.list", 6, 1);
    ASSERT_TRUE(WaitRow("io.pane", 0, "(FRC)"));
    ClickCell("io.list", 6, 2);
    ASSERT_TRUE(WaitRow("io.pane", 0, "(LATCH)"));
    EXPECT_EQ(PaneValue(), "????????");
    // RD reads the bits, which the read clears, as the context menu's Read
    // then shows (a second click on RD so soon would be a double click).
    ClickCell("io.pane", 26, 2);
    ASSERT_TRUE(WaitRow("io.pane", 2, "00000005"));
    ReadThroughTheMenu();
    ASSERT_TRUE(WaitRow("io.pane", 2, "00000000"));

    // A storage register's value field through the editor, written by WR.
    ClickCell("io.list", 3, 0);
    program_->Xdotool("key Return");
    ASSERT_TRUE(WaitRow("io.list", 1, "+ STORE"));
    ClickCell("io.list", 3, 1);
    program_->Xdotool("key Return");
    ASSERT_TRUE(WaitRow("io.list", 1, "- STORE"));
    ClickCell("io.list", 6, 3);
    ASSERT_TRUE(WaitRow("io.pane", 0, "Data register 0 (DATA0)"));
    // The editor takes one character more than the value shows.
    const std::string before = PaneValue();
    EditCell(20, 4, "99");
    ASSERT_TRUE(WaitRow("io.pane", 2, "0063")) << PaneRows();
    // Away and back before WR: the board's value comes back.
    ClickCell("io.list", 6, 4);
    ASSERT_TRUE(WaitRow("io.pane", 0, "(DATA1)"));
    ClickCell("io.list", 6, 3);
    ASSERT_TRUE(WaitRow("io.pane", 0, "(DATA0)"));
    EXPECT_EQ(PaneValue(), before);
    EditCell(20, 4, "99");
    ClickCell("io.pane", 22, 2);
    ClickCell("io.list", 6, 4);
    ASSERT_TRUE(WaitRow("io.pane", 0, "(DATA1)"));
    ClickCell("io.list", 6, 3);
    ASSERT_TRUE(WaitRow("io.pane", 2, "0063"));
}

TEST_F(IoWindowDesktop, AProgramLoadedWithTheWindowOpenLeavesTheTreeAsItWas) {
    std::filesystem::copy_file(DemoProgram(), dir_.Path() / "demo.elf");
    ShowLive(2, "Clear-on-read latch (LATCH)");
    const std::string list = Rows("io.list");
    Command("L demo.elf", "");
    ASSERT_TRUE(program_->WaitFor("engine", [](const std::vector<std::string>& r) {
        return std::find(r.begin(), r.end(), "module demo.elf") != r.end() && !r.empty() && r[0] == "state 1";
    }));
    EXPECT_EQ(Rows("io.list"), list);
    EXPECT_NE(Row("io.pane", 0).find("(LATCH)"), std::string::npos) << PaneRows();
    // The database still answers: a click on the pane activates the window,
    // Tab gives the keyboard to the list, and Up shows the entry above.
    ClickCell("io.pane", 1, 0);
    program_->Xdotool("key Tab Up");
    ASSERT_TRUE(WaitRow("io.pane", 0, "(FRC)"));
    EXPECT_NE(PaneValue(), "????????");
}

}  // namespace
