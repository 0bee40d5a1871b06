// The full-screen face as a developer uses it through a day's debugging:
// what the panes show after the terminal changes its size and after the
// run and step keys.
#include <cstdio>
#include <string>

#include "support/tmux_session.h"

namespace {

class FaceUse : public TmuxSession {
protected:
    void StartAt(const std::string& program, const std::string& where) {
        StartDebugger();
        StopAt(program, where);
    }
    // The terminal cursor as "column row".
    std::string Caret() {
        std::string at = Shell(tmux_ + " display -p -t face '#{cursor_x} #{cursor_y}'");
        return at.substr(0, at.find('\n'));
    }
    // Waits until the terminal cursor stands at "column row".
    void WaitCaret(const std::string& at) {
        Eventually([&] { return Caret() == at; });
        EXPECT_EQ(Caret(), at) << Screen();
    }
    void Resize(int columns, int rows) {
        Shell(tmux_ + " resize-window -t face -x " + std::to_string(columns) + " -y " + std::to_string(rows));
    }
    // Every row of the code pane holds a source line ("NNNN|"), none is left blank.
    static bool CodeRowsFilled(const std::string& screen) {
        const int title = RowOf(screen, " VELDRAN ");
        const int command = RowOf(screen, " Command");
        if (title < 0 || command <= title + 1) return false;
        std::size_t at = screen.find('\n', screen.find(" VELDRAN ")) + 1;
        for (int row = title + 1; row < command; ++row) {
            if (screen.compare(at + 4, 1, "|") != 0) return false;
            at = screen.find('\n', at) + 1;
        }
        return true;
    }
};

TEST_F(FaceUse, TheCodePaneShowsItsViewAgainAfterAResize) {
    StartAt("calls-O0.elf", "level7");
    WaitFor("0032|{");
    // The code cursor well down the pane, so that a smaller pane must take it in.
    Keys("Home Down Down Down Down Down Down Down Down Down Down Down");
    // The keys first: a resize that overtakes them moves the cursor in the small pane.
    WaitCaret("5 10");
    // Right after a resize the terminal still shows the old screen, cut to the
    // new size: the wait is for the new layout, its code rows all filled.
    const int command = RowOf(Screen(), " Command");
    Resize(90, 20);
    WaitForScreen(
        [&](const std::string& s) {
            return RowOf(s, " Command") != command && s.find("0032|{") != std::string::npos && CodeRowsFilled(s);
        },
        "the code pane of 20 rows filled");
    Resize(100, 44);
    WaitForScreen([](const std::string& s) { return s.find("0045|") != std::string::npos && CodeRowsFilled(s); },
                  "the code pane of 44 rows filled");
    // The cursor stayed on a row of the pane: F9 sets the break point of its row.
    Keys("F9");
    Keys("'BP' Enter");
    WaitFor(" 2  E  ");
}

// The control letters of the code pane: Ctrl-C and Ctrl-R page, Ctrl-Q
// before them goes to the end or the start.
TEST_F(FaceUse, ControlLettersPageTheCodePaneAndCtrlQTakesThemToTheEnds) {
    StartAt("multi-O0.elf", "b_sum");
    WaitFor("0022|int b_sum(void)");
    Keys("Home C-q C-r");
    std::string screen = WaitFor("0001|/* multi_b.c");
    ASSERT_EQ(RowOf(screen, "0001|"), 1) << screen;
    const int rows = RowOf(screen, " Command") - 1;
    char second[16];
    std::snprintf(second, sizeof second, "%04d|", rows + 1);
    Keys("C-c");
    screen = WaitFor(second);
    EXPECT_EQ(RowOf(screen, second), 1) << screen;
    // The end is the page that ends one row past the file's last line (30).
    Keys("C-q C-c");
    screen = WaitFor("0030|");
    EXPECT_EQ(RowOf(screen, "0030|"), rows - 1) << screen;
    Keys("C-r");
    std::snprintf(second, sizeof second, "%04d|", 32 - 2 * rows);
    screen = WaitFor(second);
    EXPECT_EQ(RowOf(screen, second), 1) << screen;
}

// In code-cursor mode the terminal's cursor stands at the code pane's cursor,
// in source and in disassembly; off, it is back on the command line.
TEST_F(FaceUse, TheCaretFollowsTheCodeCursor) {
    StartAt("calls-O0.elf", ".calls.c:36");
    WaitFor("0036|");
    // On the prompt row, above the status line of the 30 rows.
    const std::string prompt = "1 28";
    WaitCaret(prompt);
    Keys("Home");
    WaitCaret("5 1");
    Keys("Down");
    WaitCaret("5 2");
    Keys("Home");
    WaitCaret(prompt);
    // Ctrl-F moves the disassembly's cursor from field to field.
    Keys("Home F3");
    WaitFor("ST.W");
    Keys("C-f");
    WaitCaret("9 2");
    Keys("C-f");
    WaitCaret("21 2");
}

// F7 runs to the cursor row without a break point of its own in the table:
// the status line names only break points the user has.
TEST_F(FaceUse, RunToTheCursorNamesNoBreakPointThatIsNotThere) {
    StartAt("calls-O0.elf", "level7");
    std::string screen = WaitFor("0035|");
    Keys("Home");
    WaitCaret("5 1");
    for (int row = 1; row < RowOf(screen, "0035|"); ++row) Keys("Down");
    Keys("F7");
    screen = WaitFor("\n03E00124 level7(");
    EXPECT_EQ(screen.find("No.= 2"), std::string::npos) << screen;
}

// A command half typed when the terminal changes its size stays on the
// prompt row, and typing goes on where it was.
TEST_F(FaceUse, AHalfTypedCommandSurvivesAResize) {
    StartAt("calls-O0.elf", "main");
    Keys("'BP lev'");
    WaitFor(">BP lev");
    Resize(80, 24);
    // The old screen may still be shown for a moment: wait for the new layout.
    WaitForScreen([](const std::string& s) { return RowOf(s, ">BP lev\n") == 22; }, "the half-typed line on row 22");
    WaitCaret("7 22");
    Keys("'el7' Enter 'BP' Enter");
    WaitFor(" 2  E  CALLS.C:32");
}

}  // namespace
