// Drives the real veldran-cli in a detached tmux session: what a user at a
// terminal would see and type.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <optional>
#include <thread>

#include "support/tmux_session.h"

namespace {

using TmuxFace = TmuxSession;

// The row above the status line (the bottom row): the prompt's.
std::string PromptRow(const std::string& screen) {
    if (screen.size() < 2) return "";
    const std::size_t statusStart = screen.rfind('\n', screen.size() - 2) + 1;
    if (statusStart < 2) return "";
    const std::size_t promptStart = screen.rfind('\n', statusStart - 2) + 1;
    return screen.substr(promptStart, statusStart - 1 - promptStart);
}

TEST_F(TmuxFace, BannerCommandResizeAndExit) {
    WaitFor("shell$");
    // A directory of its own: the engine keeps its history file there.
    char dir[] = "/tmp/veldran-face-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    StartBoard();
    TypeLine("cd " + ShellWord(dir_));
    TypeLine(ShellWord(std::string(VELDRAN_BIN_DIR) + "/veldran-cli"));

    // The banner, then the prompt (the face may show them in two turns).
    std::string screen = WaitForScreen(
        [](const std::string& s) { return s.find("Version") != std::string::npos && PromptRow(s) == ">"; },
        "the banner and the prompt");
    EXPECT_EQ(RowOf(screen, " VELDRAN"), 0) << screen;
    const int separator = RowOf(screen, " Command");
    EXPECT_GT(separator, 1);
    EXPECT_GT(RowOf(screen, "Version"), separator) << screen;

    // Control keys are keys in raw mode: no signal, no stop, no flow control.
    Keys("C-c C-z C-s C-q");
    // An unknown command typed in UTF-8 reaches the engine as code page 932; it
    // and its message come back converted in the command pane.
    Keys("'ZYZZY漢' Enter");
    screen = WaitFor("コマンド エラー");
    EXPECT_GT(RowOf(screen, ">ZYZZY漢"), separator) << screen;
    EXPECT_EQ(RowOf(screen, "コマンド エラー"), RowOf(screen, ">ZYZZY漢") + 1) << screen;

    Shell(tmux_ + " resize-window -t face -x 120 -y 40");
    // The old screen stays for a moment; the new one may come in more than one piece.
    screen = WaitForScreen(
        [&](const std::string& s) {
            return RowOf(s, " Command") != separator &&
                   s.find("03E00000\n", s.rfind('\n', s.size() - 2)) != std::string::npos;
        },
        "the layout of 40 rows");
    EXPECT_EQ(RowOf(screen, " VELDRAN"), 0) << screen;
    const int widerSeparator = RowOf(screen, " Command");
    EXPECT_GT(widerSeparator, separator) << screen;
    EXPECT_GT(RowOf(screen, ">ZYZZY漢"), widerSeparator) << screen;
    EXPECT_EQ(RowOf(screen, "コマンド エラー"), RowOf(screen, ">ZYZZY漢") + 1) << screen;
    // The bottom row is the status line, the PC at its right edge; the prompt
    // stands on the row above it.
    const std::size_t statusStart = screen.rfind('\n', screen.size() - 2) + 1;
    const std::size_t promptStart = screen.rfind('\n', statusStart - 2) + 1;
    EXPECT_EQ(screen.substr(promptStart, 1), ">") << screen;
    EXPECT_EQ(screen.substr(statusStart).find("03E00000"), 111u) << screen;

    // A stop at a break point (RAM holds nops) is told on the status line.
    Keys("'PC=3E00100' Enter 'BP 3E00108' Enter 'G ,/W' Enter");
    screen = WaitFor(" ﾌﾞﾚｰｸ No.= 1");
    const std::size_t lastRow = screen.rfind('\n', screen.size() - 2) + 1;
    EXPECT_EQ(screen.find(" ﾌﾞﾚｰｸ No.= 1"), lastRow) << screen;
    EXPECT_EQ(screen.substr(screen.size() - 9), "03E00108\n") << screen;

    // During a free run every key typed reaches the engine. The run goes on
    // until Esc (a branch to itself after the break point): a run through the
    // nops would soon end by itself, and STAT might come after it.
    Keys("'EB 3E0010A,85,05' Enter 'G' Enter 'STAT' Enter");
    screen = WaitFor("PSW(5)");
    EXPECT_NE(screen.find(">STAT\n"), std::string::npos) << screen;
    // The stop before the next keys: an Esc that the face reads together with
    // them would be an Alt with the first of them.
    Keys("Escape");
    WaitFor(" 強制ブレーク");

    Keys("'EXIT' Enter");
    screen = WaitForShell("veldran-cli'\nshell$");
    EXPECT_EQ(screen.find(" Command"), std::string::npos) << screen;
    // EXIT saved the history file.
    EXPECT_NE(Shell("cat '" + dir_ + "/DEZA850ZIV1E.DAT'").find("ZYZZY"), std::string::npos);
    // Cooked mode again: the shell echoes and runs what is typed.
    Keys("'echo back-$((40+2))' Enter");
    WaitFor("back-42");
}

TEST_F(TmuxFace, ASignalRestoresTheTerminal) {
    // SIGTERM (and SIGHUP, the terminal closing) end the face as EXIT does,
    // the history saved; a fatal signal still ends it at once.
    const struct {
        int signal;
        const char* shellSays;
        bool saved;
    } cases[] = {{SIGTERM, "ended-0\n", true}, {SIGQUIT, "ended-131\n", false}};
    WaitFor("shell$");
    char dir[] = "/tmp/veldran-face-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    StartBoard();
    const std::string pidFile = dir_ + "/pid";
    TypeLine("cd " + ShellWord(dir_));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        Shell("rm -f '" + dir_ + "/DEZA850ZIV1E.DAT' '" + pidFile + "'");
        Keys("'clear' Enter");
        const std::string cli = std::string(VELDRAN_BIN_DIR) + "/veldran-cli";
        TypeLine("sh -c " + ShellWord("echo $$ > " + ShellWord(pidFile) + "; exec " + ShellWord(cli)) +
                 "; echo ended-$?");
        WaitFor("Version");
        Keys("'N 7' Enter");
        WaitFor(">N 7");
        const std::string pid = Shell("cat " + pidFile);
        ASSERT_FALSE(pid.empty());
        ASSERT_EQ(kill(std::stoi(pid), c.signal), 0);
        const std::string screen = WaitFor(c.shellSays);
        EXPECT_EQ(screen.find(" Command"), std::string::npos) << screen;
        EXPECT_EQ(Shell("cat '" + dir_ + "/DEZA850ZIV1E.DAT' 2>/dev/null").find("N 7") != std::string::npos, c.saved);
        Keys("'echo back-$((40+2))' Enter");
        WaitFor("back-42");
    }
}

// The screen keys as a terminal sends them: function keys plain and with
// Shift or Ctrl, the Ctrl-Q prefix, Esc while the program runs.
TEST_F(TmuxFace, ScreenKeysReachTheirActions) {
    WaitFor("shell$");
    char dir[] = "/tmp/veldran-keys-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    StartBoard();
    TypeLine("cd " + ShellWord(dir_));
    TypeLine(ShellWord(std::string(VELDRAN_BIN_DIR) + "/veldran-cli"));
    WaitFor("Version");

    // F10 steps over one instruction (RAM holds nops).
    Keys("'PC=3E00100' Enter");
    WaitFor(">PC=3E00100");
    Keys("F10");
    std::string screen = WaitFor("03E00102\n");

    // Shift and Ctrl forms of the editing keys: Shift+Left moves left, Ctrl+Del
    // deletes at the cursor, Shift+F7 clears the line.
    Keys("'N 1X0' S-Left S-Left C-DC Enter");
    WaitFor(">N 10\n");
    Keys("'junk' S-F7 'N 16' Enter");
    screen = WaitFor(">N 16\n");
    EXPECT_EQ(screen.find("junk"), std::string::npos) << screen;

    // F5 goes: the program runs onto a break point.
    Keys("'BP 3E00108' Enter");
    WaitFor(">BP 3E00108");
    Keys("F5");
    WaitFor(" ﾌﾞﾚｰｸ No.= 1");

    // Esc while the program runs stops it and is not typed: a self-branch runs
    // until then.
    Keys("'EB 3E00100,85,05' Enter 'PC=3E00100' Enter 'G' Enter");
    WaitFor(">G\n");
    Keys("Escape");
    WaitFor(" 強制ブレーク");
    Keys("'N 16' Enter");
    screen = WaitFor("BR      3E00100\n>N 16\n");
    EXPECT_EQ(screen.substr(screen.size() - 9), "03E00100\n") << screen;

    // Enough lines to push the banner out of the pane, then Ctrl-Q Ctrl-R shows
    // the oldest scroll-back line again.
    for (int i = 0; i < 4; ++i) Keys("'D 3E00000' Enter");
    ASSERT_TRUE(Eventually([&] { return Screen().find("Version") == std::string::npos; })) << Screen();
    Keys("C-q C-r");
    screen = WaitFor("Version");

    Keys("C-q Enter 'EXIT' Enter");
    WaitFor("shell$");
}

}  // namespace

namespace {

// After a resize the next command is typed and echoed on the new prompt row;
// a box at start-up leaves the banner and the prompt on the screen.
class TmuxRepaint : public TmuxSession {
protected:
    void Start(const std::string& arguments) {
        EnterOwnDirectory();
        TypeLine(ShellWord(std::string(VELDRAN_BIN_DIR) + "/veldran-cli") + arguments);
    }
};

TEST_F(TmuxRepaint, TheFirstCommandAfterAResizeStandsOnTheNewPromptRow) {
    Start("");
    std::string screen = WaitFor("Version");
    const int separator = RowOf(screen, " Command");
    Shell(tmux_ + " resize-window -t face -x 120 -y 40");
    WaitForScreen([&](const std::string& s) { return RowOf(s, " Command") != separator; }, "the layout of 40 rows");
    Keys("'N 7'");
    screen = WaitFor(">N 7");
    // Typed on the prompt row above the status line, not at the old one.
    EXPECT_EQ(PromptRow(screen), ">N 7") << screen;
    Keys("Enter");
    // The prompt row is empty again once the command has gone up into the pane.
    screen = WaitForScreen([](const std::string& s) { return PromptRow(s) == ">"; }, "the empty prompt row");
    EXPECT_GT(RowOf(screen, ">N 7"), RowOf(screen, " Command")) << screen;
    EXPECT_EQ(screen.find(">N 7"), screen.rfind(">N 7")) << screen;
    Keys("'EXIT' Enter");
    WaitFor("shell$");
}

TEST_F(TmuxRepaint, AStartUpBoxLeavesTheBannerAndThePrompt) {
    Start(" -ZZZ");
    WaitFor("[Enter] OK");
    Keys("Enter");
    // The box goes, and the banner and the prompt stand where they were.
    const std::string screen = WaitForScreen(
        [](const std::string& s) {
            return s.find("[Enter] OK") == std::string::npos && s.find("ROM: v850sim") != std::string::npos &&
                   PromptRow(s) == ">";
        },
        "the banner and the prompt without the box");
    EXPECT_GT(RowOf(screen, "Version"), RowOf(screen, " Command")) << screen;
    Keys("'EXIT' Enter");
    WaitFor("shell$");
}

}  // namespace
