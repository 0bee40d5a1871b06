// The real veldran's menus, MDI client and dialogs under a virtual display,
// chosen by keyboard as a user would: Tile and Cascade from the window menu,
// the find dialog over a list window, and a load through the file dialog with
// its progress dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/tile_plan.h"
#include "desktop/desktop_run.h"

namespace {

struct MenusDesktop : ::testing::Test {
    VirtualDisplay display;
    DesktopDirectory dir;
};

// The numbers of a probe line.
std::vector<int> Numbers(const std::vector<std::string>& reply) {
    std::vector<int> n;
    if (reply.empty()) return n;
    std::istringstream in(reply[0]);
    for (int v; in >> v;) n.push_back(v);
    return n;
}

LayoutRect RecordOf(const DesktopProgram& program, int kind) {
    const std::vector<int> n = Numbers(program.Ask("layout " + std::to_string(kind)));
    return n.size() < 4 ? LayoutRect{} : LayoutRect{n[0], n[1], n[2], n[3]};
}

// Opens a popup of the menu bar by its Alt key and chooses an item by its letter.
void Choose(const DesktopProgram& program, const std::string& popupKey, const std::string& item) {
    program.Keys("alt+" + popupKey);
    ASSERT_TRUE(program.WaitFor("popup", [](const std::vector<std::string>& r) { return !r.empty(); }));
    // The open popup holds the keyboard.
    program.Xdotool("key " + item);
}

// Every window shown at start but the history window, in the tiling order.
const std::vector<uint8_t> kShownAtStart = {kKindCode,      kKindCode1,    kKindCommand, kKindWatch,
                                            kKindMemory,    kKindRegister, kKindStack,   kKindLocal,
                                            kKindBacktrace, kKindBreak,    kKindMemo,    kKindIo};

TEST_F(MenusDesktop, TileAndCascadeFromTheWindowMenuPlaceTheWindows) {
    const PtyBoard board(dir.Path());
    DesktopProgram program(display, dir.Path(), board.Path(), dir.Path() / "run");
    ASSERT_TRUE(program.WaitReady());
    Choose(program, "w", "t");
    // Tile records the client's area as 0, 0, W, H and places every window by the plan.
    std::string differs;
    EXPECT_TRUE(program.WaitFor("layout 15", [&](const std::vector<std::string>&) {
        const LayoutRect client = RecordOf(program, kKindClient);
        const TilePlan plan = AppTilePlan(kShownAtStart, client.right + 2, client.bottom + 2);
        differs.clear();
        for (const TilePlacement& p : plan.windows) {
            const LayoutRect r = RecordOf(program, p.kind);
            if (!(r == p.rect))
                differs += std::to_string(p.kind) + ": " + std::to_string(r.left) + "," + std::to_string(r.top) + " ";
        }
        return client.left == 0 && client.top == 0 && differs.empty();
    })) << differs;
    const std::vector<int> code = Numbers(program.Ask("geometry 12"));
    ASSERT_GE(code.size(), 4u);
    EXPECT_EQ(code[0], RecordOf(program, kKindCode).left);
    EXPECT_EQ(code[2], RecordOf(program, kKindCode).Width()) << "the window stands where its record says";

    Choose(program, "w", "c");
    // Cascade: each window one step right and down from the one before.
    std::vector<std::pair<int, int>> corners;
    EXPECT_TRUE(program.WaitFor("geometry 12", [&](const std::vector<std::string>&) {
        corners.clear();
        for (const uint8_t kind : kShownAtStart) {
            const std::vector<int> g = Numbers(program.Ask("geometry " + std::to_string(kind)));
            if (g.size() >= 2) corners.emplace_back(g[0], g[1]);
        }
        std::sort(corners.begin(), corners.end());
        if (corners.size() != kShownAtStart.size()) return false;
        const int dx = corners[1].first - corners[0].first, dy = corners[1].second - corners[0].second;
        for (std::size_t i = 1; i < corners.size(); ++i)
            if (corners[i].first - corners[i - 1].first != dx || corners[i].second - corners[i - 1].second != dy)
                return false;
        return dx > 0 && dy > 0;
    }));
}

TEST_F(MenusDesktop, TheFindDialogStandsOverTheFrameAndFindsTheTextInTheWindow) {
    std::filesystem::copy_file(DemoProgram(), dir.Path() / "demo-O0.elf");
    const PtyBoard board(dir.Path());
    DesktopProgram program(display, dir.Path(), board.Path(), dir.Path() / "run", {"demo-O0.elf"});
    ASSERT_TRUE(program.WaitReady());
    program.Keys("ctrl+alt+r F4");
    std::vector<int> dialog;
    ASSERT_TRUE(program.WaitFor("geometry dialog.107", [&](const std::vector<std::string>& r) {
        dialog = Numbers(r);
        return dialog.size() >= 5 && dialog[4] == 1;
    }));
    const std::vector<int> frame = Numbers(program.Ask("geometry frame"));
    ASSERT_GE(frame.size(), 4u);
    EXPECT_LE(std::abs((dialog[0] + dialog[2] / 2) - (frame[0] + frame[2] / 2)), 1);
    EXPECT_LE(std::abs((dialog[1] + dialog[3] / 2) - (frame[1] + frame[3] / 2)), 1);
    program.Xdotool("type --delay 20 'R3(sp)'");
    program.Xdotool("key Return");
    // The cursor row (inverted) goes to the found line.
    EXPECT_TRUE(program.WaitFor("cells 2", [](const std::vector<std::string>& cells) {
        return std::any_of(cells.begin(), cells.end(), [](const std::string& row) {
            return row.starts_with(" R3(sp)") && row.substr(row.find('\t') + 1, 2) == "70";
        });
    }));
    const std::vector<int> after = Numbers(program.Ask("geometry dialog.107"));
    EXPECT_TRUE(after.size() < 5 || after[4] == 0) << "the dialog is gone";
}

TEST_F(MenusDesktop, ALoadThroughTheFileDialogShowsItsProgressUnderTheFilesName) {
    std::filesystem::copy_file(DemoProgram(), dir.Path() / "demo-O0.elf");
    const PtyBoard board(dir.Path());
    DesktopProgram program(display, dir.Path(), board.Path(), dir.Path() / "run");
    ASSERT_TRUE(program.WaitReady());
    Choose(program, "f", "l");
    // The file dialog opens in the working directory with the name field focused.
    ASSERT_TRUE(program.WaitFor("geometry dialog.load", [](const std::vector<std::string>& r) {
        return Numbers(r).size() >= 5 && Numbers(r)[4] == 1;
    }));
    program.Xdotool("type --delay 20 demo-O0.elf");
    program.Xdotool("key Return");
    EXPECT_TRUE(program.WaitFor(
        "progress", [](const std::vector<std::string>& r) { return !r.empty() && r[0] == "demo-O0.elf\t100"; }));
    EXPECT_TRUE(program.WaitFor("engine", [](const std::vector<std::string>& r) {
        return std::any_of(r.begin(), r.end(),
                           [](const std::string& l) { return l.starts_with("module ") && l.ends_with("demo-O0.elf"); });
    }));
}

TEST_F(MenusDesktop, ALoadTypedInTheCommandWindowRunsWithoutTheDialog) {
    std::filesystem::copy_file(DemoProgram(), dir.Path() / "demo-O0.elf");
    const PtyBoard board(dir.Path());
    DesktopProgram program(display, dir.Path(), board.Path(), dir.Path() / "run");
    ASSERT_TRUE(program.WaitReady());
    program.Keys("ctrl+alt+c");
    program.Type("L demo-O0.elf");
    program.Keys("Return");
    EXPECT_TRUE(program.WaitFor("engine", [](const std::vector<std::string>& r) {
        return !r.empty() && r[0] == "state 1" && std::find(r.begin(), r.end(), "module demo-O0.elf") != r.end();
    }));
    EXPECT_EQ(program.Ask("progress"), std::vector<std::string>{"\t-1"}) << "no dialog came up";
}

TEST_F(MenusDesktop, TheWindowBarsPlaceButtonMovesItToTheLeftAndTheExitKeepsThePlace) {
    const PtyBoard board(dir.Path());
    DesktopProgram program(display, dir.Path(), board.Path(), dir.Path() / "run");
    ASSERT_TRUE(program.WaitReady());
    // The timer's first tick enables the buttons and shows the PC.
    ASSERT_TRUE(program.WaitFor("status",
                                [](const std::vector<std::string>& r) { return !r.empty() && !r[0].ends_with('\t'); }));
    program.Click("button.421");
    EXPECT_TRUE(program.WaitFor("geometry bar.window", [](const std::vector<std::string>& r) {
        const std::vector<int> g = Numbers(r);
        return g.size() >= 4 && g[0] == 0 && g[3] > g[2];
    })) << "standing upright at the left edge";
    program.Ask("answer 1");
    Choose(program, "f", "x");
    EXPECT_EQ(program.WaitExit(), 0);
    const std::string project = ReadWhole(dir.Project());
    EXPECT_NE(project.find("\r\nTool Bar=13,"), std::string::npos)
        << "tool bar at the top (1), window bar at the left (12)";
}

}  // namespace
