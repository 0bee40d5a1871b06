// The real veldran's register, stack, backtrace and break windows on the
// simulated board with the demo program, driven by real keys: a stop reaches
// the list windows, a register changed through its dialog, a break point
// set and toggled in the break window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <cstdio>
#include <vector>

#include "desktop/desktop_run.h"

namespace {

struct ListWindowsDesktop : ::testing::Test {
    VirtualDisplay display;
    DesktopDirectory dir;
};

// A window's rows as painted, without their attributes and trailing blanks.
std::vector<std::string> Rows(const std::vector<std::string>& cells) {
    std::vector<std::string> rows;
    for (const std::string& line : cells) {
        std::string text = line.substr(0, line.find('\t'));
        text.erase(text.find_last_not_of(' ') + 1);
        rows.push_back(text);
    }
    return rows;
}

bool HasRow(const std::vector<std::string>& cells, const std::string& start) {
    const std::vector<std::string> rows = Rows(cells);
    return std::any_of(rows.begin(), rows.end(), [&](const std::string& r) { return r.starts_with(start); });
}

// A window's rows, one a line, for a failure's message.
std::string Shown(const DesktopProgram& program, const std::string& window) {
    std::string text;
    for (const std::string& row : Rows(program.Ask("cells " + window))) text += row + "\n";
    return text;
}

// The PC gadget of the status bar.
std::string PcText(const DesktopProgram& program) {
    const std::vector<std::string> status = program.Ask("status");
    return status.empty() ? "" : status[0].substr(status[0].find('\t') + 1);
}

// A click at a point of a probe window (without a window manager the keys go
// to the window under the pointer).
void ClickIn(const DesktopProgram& program, const std::string& window, int x, int y) {
    const std::vector<std::string> g = program.Ask("geometry " + window);
    ASSERT_FALSE(g.empty());
    int left, top, width, height, shown, minimised, sx, sy;
    ASSERT_EQ(std::sscanf(g[0].c_str(), "%d %d %d %d %d %d %d %d", &left, &top, &width, &height, &shown, &minimised,
                          &sx, &sy),
              8)
        << g[0];
    program.Xdotool("mousemove --sync " + std::to_string(sx + x) + " " + std::to_string(sy + y) + " click 1");
}

// Types a line into the command window.
void Command(const DesktopProgram& program, const std::string& line) {
    program.Keys("ctrl+alt+c");
    program.Xdotool("search --sync --name '^VELDRAN-V850E/MS1-PC$' windowfocus --sync type --delay 20 '" + line + "'");
    program.Keys("Return");
}

TEST_F(ListWindowsDesktop, AStopReachesTheListWindowsARegisterChangesAndTheBreakWindowSetsAndToggles) {
    std::filesystem::copy_file(DemoProgram(), dir.Path() / "demo-O0.elf");
    const PtyBoard board(dir.Path());
    DesktopProgram program(display, dir.Path(), board.Path(), dir.Path() / "run", {"demo-O0.elf"});
    ASSERT_TRUE(program.WaitReady());

    Command(program, "BP main");
    ASSERT_TRUE(program.WaitFor("cells 6", [](const std::vector<std::string>& c) { return HasRow(c, "  1  E"); }));
    Command(program, "G");
    ASSERT_TRUE(program.WaitFor("cells 5", [](const std::vector<std::string>& c) { return HasRow(c, " main("); }))
        << Shown(program, "5") << Shown(program, "11");

    // The register window's PC line, at the end of its list, is the PC gadget's.
    program.Keys("ctrl+alt+r ctrl+q ctrl+c");
    std::string pcLine;
    ASSERT_TRUE(program.WaitFor("cells 2", [&](const std::vector<std::string>& c) {
        const std::vector<std::string> rows = Rows(c);
        const auto pc =
            std::find_if(rows.begin(), rows.end(), [](const std::string& r) { return r.starts_with(" PC"); });
        if (pc == rows.end()) return false;
        pcLine = *pc;
        return true;
    }));
    const std::string pc = PcText(program);
    ASSERT_FALSE(pc.empty());
    EXPECT_NE(pcLine.find(pc), std::string::npos) << pcLine << " / " << pc;

    // F9 in the break window disables its break point, F9 again enables it.
    program.Keys("ctrl+alt+b F9");
    EXPECT_TRUE(program.WaitFor("cells 6", [](const std::vector<std::string>& c) { return HasRow(c, "  1  D"); }));
    program.Keys("F9");
    EXPECT_TRUE(program.WaitFor("cells 6", [](const std::vector<std::string>& c) { return HasRow(c, "  1  E"); }));

    // Ins: the dialog takes ring_put, which is listed; G stops there.
    program.Keys("Insert");
    ASSERT_TRUE(program.WaitFor("windows", [](const std::vector<std::string>& w) {
        return std::any_of(w.begin(), w.end(), [](const std::string& l) { return l.starts_with("dialog.116 "); });
    }));
    ClickIn(program, "dialog.116", 200, 24);  // its address
    program.Xdotool("type --delay 20 ring_put");
    ClickIn(program, "dialog.116", 60, 139);  // its OK button
    std::string ringPut;
    ASSERT_TRUE(program.WaitFor("cells 6", [&](const std::vector<std::string>& c) {
        for (const std::string& r : Rows(c))
            if (r.starts_with("  2  E")) ringPut = r;
        return !ringPut.empty();
    }));
    Command(program, "G");
    ASSERT_TRUE(program.WaitFor("status", [&](const std::vector<std::string>& s) {
        const std::string shown = s.empty() ? "" : s[0].substr(s[0].find('\t') + 1);
        return !shown.empty() && shown != pc && ringPut.find(shown) != std::string::npos;
    })) << ringPut;
    // There, Enter on R5 opens the change dialog; the value typed there is shown.
    program.Keys("ctrl+alt+r ctrl+q ctrl+r Down Down Down Down Down Return");
    ASSERT_TRUE(program.WaitFor("windows", [](const std::vector<std::string>& w) {
        return std::any_of(w.begin(), w.end(), [](const std::string& l) { return l.starts_with("dialog.120 "); });
    }));
    ClickIn(program, "dialog.120", 170, 24);  // its value
    program.Xdotool("key ctrl+a");
    program.Xdotool("type --delay 20 1234");
    ClickIn(program, "dialog.120", 47, 83);  // its OK button
    EXPECT_TRUE(program.WaitFor("cells 2", [](const std::vector<std::string>& c) {
        const std::vector<std::string> rows = Rows(c);
        return std::any_of(rows.begin(), rows.end(), [](const std::string& r) {
            return r.starts_with(" R5") && r.find("00001234") != std::string::npos;
        });
    })) << Shown(program, "2");

    program.Ask("answer 1");
    program.Keys("alt+f");
    ASSERT_TRUE(program.WaitFor("popup", [](const std::vector<std::string>& r) { return !r.empty(); }));
    program.Xdotool("key x");
    EXPECT_EQ(program.WaitExit(), 0);
}

}  // namespace
