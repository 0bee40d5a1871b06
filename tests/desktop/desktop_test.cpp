// The real veldran under a virtual display, driven by real keys and clicks.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <regex>

#include "desktop/desktop_run.h"

namespace {

// The tests edit and read back the history window's line through this one spelling, which has to
// match the key in the project file: WindowLines leaves out a key it does not find.
constexpr char kHistoryKey[] = "History Window";

// The window lines of the layout kinds 0 to 14 (the client's follows its size), by key.
std::map<std::string, std::string> WindowLines(const std::string& project) {
    // The place in this list is the layout kind, so kHistoryKey stands at 8 and the frame at 14.
    // The order has no effect on the map, which is looked up by key.
    static const std::vector<std::string> keys = {
        "Watch Window",      "Memory Window",  "Register Window", "Stack Window", "Local Window",
        "Back Trace Window", "Break Window",   "Memo Window",     kHistoryKey,    "Inspect Window",
        "I/O Window",        "Command Window", "Code Window",     "Code1 Window", "Frame Window"};
    std::map<std::string, std::string> lines;
    // The user layouts repeat the same keys further down, so the search stops before %USR1. With
    // no %USR1 the find gives npos and the whole text is searched.
    const std::string sys = project.substr(0, project.find("%USR1"));
    for (const std::string& key : keys) {
        // The line feed in front ties the key to the start of a line. For "\nWatch
        // Window=[1,2,3,4]\r" found at 0 the '\r' is at 23, and 23 - 0 - 1 = 22 characters are
        // kept, without either line end. A key that is missing gets no entry, so a later at() on
        // it throws.
        const std::size_t at = sys.find("\n" + key + "=");
        if (at != std::string::npos) lines[key] = sys.substr(at + 1, sys.find('\r', at) - at - 1);
    }
    return lines;
}

// "x y width height" of a window line's rectangle.
std::string RectangleOf(const std::string& line) {
    std::smatch m;
    // The bracket has to follow the equals sign directly, and whatever comes behind it is ignored.
    // Edges may be negative. A line without such a rectangle gives an empty string.
    if (!std::regex_search(line, m, std::regex(R"(=\[(-?\d+),(-?\d+),(-?\d+),(-?\d+)\])"))) return "";
    // The file holds left, top, right and bottom, while the probe answers with a position and a
    // size: [10,10,300,100] becomes "10 10 290 90".
    const int l = std::stoi(m[1]), t = std::stoi(m[2]), r = std::stoi(m[3]), b = std::stoi(m[4]);
    return std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(r - l) + " " + std::to_string(b - t);
}

// Takes the first `fields` words of the probe's reply, so that they compare as one string: 4 give
// the rectangle in the form of RectangleOf, 5 add the flag that tells whether the window is shown.
// A probe that does not answer gives an empty string.
std::string Geometry(const DesktopProgram& program, const std::string& window, int fields) {
    const std::vector<std::string> reply = program.Ask("geometry " + window);
    if (reply.empty()) return "";
    std::istringstream in(reply[0]);
    std::string out, word;
    // The blank goes before every word but the first, so nothing trails. A reply with fewer words
    // ends the loop early.
    for (int i = 0; i < fields && in >> word; ++i) out += (i ? " " : "") + word;
    return out;
}

// ﾌｧｲﾙ → 終了 through the keyboard.
void ChooseExit(const DesktopProgram& program) {
    // Only picks the menu entry and returns without waiting for the exit question. The caller
    // either has an answer set beforehand, as EndWithOk does, or waits for the box and clicks it.
    program.Keys("alt+f");
    // Without this wait the x could arrive before the menu is open and go to the frame. A failed
    // assertion leaves only this helper; the calling test goes on to its next check.
    ASSERT_TRUE(program.WaitFor("popup", [](const std::vector<std::string>& r) { return !r.empty(); }));
    // The open popup holds the keyboard.
    program.Xdotool("key x");
}

// Ends a program that is still running, answering the exit question with OK.
void EndWithOk(DesktopProgram& program) {
    // The answer is handed over before the exit is chosen, so the question needs no click.
    // WaitExit then collects the process, and the destructor has nothing left to kill.
    program.Ask("answer 1");
    ChooseExit(program);
    EXPECT_EQ(program.WaitExit(), 0);
}

// Each test gets a new display and directory. The test's own board and program are locals, so they
// are gone before the directory is deleted and the display is ended last.
struct DesktopFixture : ::testing::Test {
    VirtualDisplay display;
    DesktopDirectory dir;
};

TEST_F(DesktopFixture, TheWindowsStandWhereTheProjectFileSaysAndExitRewritesIt) {
    // The name stays empty when Xvfb could not start or told no number in time; stopping here
    // spares the long waits for a program without a display.
    ASSERT_FALSE(display.Name().empty());
    const PtyBoard board(dir.Path());
    DesktopProgram program(display, dir.Path(), board.Path(), dir.Path() / "run");
    ASSERT_TRUE(program.WaitReady());
    // Has to be read while the program still runs, because the exit writes the file anew.
    const std::string before = ReadWhole(dir.Project());
    const std::map<std::string, std::string> lines = WindowLines(before);
    // Kind 8 is left out because it must be hidden, which is checked below, and kind 14 is asked
    // for as "frame". Kind 9, the inspect window, is not compared.
    const std::vector<std::pair<int, std::string>> kinds = {
        {0, "Watch Window"}, {1, "Memory Window"},     {2, "Register Window"}, {3, "Stack Window"},
        {4, "Local Window"}, {5, "Back Trace Window"}, {6, "Break Window"},    {7, "Memo Window"},
        {10, "I/O Window"},  {11, "Command Window"},   {12, "Code Window"},    {13, "Code1 Window"}};
    for (const auto& [kind, key] : kinds) {
        EXPECT_EQ(Geometry(program, std::to_string(kind), 4), RectangleOf(lines.at(key))) << key;
        EXPECT_EQ(Geometry(program, std::to_string(kind), 5).back(), '1') << key << " shown";
    }
    EXPECT_EQ(Geometry(program, "frame", 4), RectangleOf(lines.at("Frame Window")));
    EXPECT_EQ(Geometry(program, "8", 5).back(), '0') << "the history window is hidden";

    ChooseExit(program);
    const std::optional<std::string> box = program.WaitBox();
    ASSERT_TRUE(box);
    EXPECT_NE(box->find("Exit VELDRAN\tＶＥＬＤＲＡＮを終了します"), std::string::npos) << *box;
    program.Click("box.1");
    EXPECT_EQ(program.WaitExit(), 0);

    // Read only after WaitExit, when the program can no longer be writing.
    const std::string after = ReadWhole(dir.Project());
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back(), '\x1A');
    // Checks the order of the sections that are there, and passes over an absent one. With %SYS at
    // 0 and %USR1 at 900, a %USR2 at 500 would fail.
    std::size_t last = 0;
    for (const char* section : {"%SYS\r\n", "%USR1\r\n", "%USR2\r\n", "%USR3\r\n", "%BRK\r\n", "%OPT\r\n", "%DIR\r\n",
                                "%PRJ\r\n", "%END\r\n"}) {
        const std::size_t at = after.find(section);
        if (at == std::string::npos) continue;
        EXPECT_GE(at, last) << section << " out of order";
        last = at;
    }
    // No window was moved, so every line up to %USR1 must come back character for character, the
    // hidden history window's too.
    EXPECT_EQ(WindowLines(after), lines);
}

TEST_F(DesktopFixture, ExitCancelledLeavesTheProjectFileAlone) {
    const PtyBoard board(dir.Path());
    DesktopProgram program(display, dir.Path(), board.Path(), dir.Path() / "run");
    ASSERT_TRUE(program.WaitReady());
    struct stat before {};
    ASSERT_EQ(stat(dir.Project().c_str(), &before), 0);
    ChooseExit(program);
    ASSERT_TRUE(program.WaitBox());
    program.Click("box.2");
    // A box's log line begins with 0 while it is open and with the number of the chosen button
    // afterwards. Waiting for the 2 makes sure that the cancel has arrived before the file is
    // looked at.
    ASSERT_TRUE(program.WaitFor(
        "boxes", [](const std::vector<std::string>& r) { return !r.empty() && r.back().starts_with("2\t"); }));
    EXPECT_TRUE(program.Running());
    const std::vector<std::string> engine = program.Ask("engine");
    EXPECT_NE(std::find(engine.begin(), engine.end(), "stop 0"), engine.end())
        << "the stop word is cleared again: " << ::testing::PrintToString(engine);
    struct stat after {};
    ASSERT_EQ(stat(dir.Project().c_str(), &after), 0);
    // The time is compared and not the content, since a rewrite with equal content would go
    // unnoticed. The nanoseconds catch one within the same second.
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    // This exit does save, so it has to come after the comparison of the times.
    EndWithOk(program);
}

TEST_F(DesktopFixture, ASecondInstanceIsRefusedAndTheFirstRunsOn) {
    const PtyBoard board(dir.Path());
    DesktopProgram first(display, dir.Path(), board.Path(), dir.Path() / "run");
    ASSERT_TRUE(first.WaitReady());
    const std::string project = ReadWhole(dir.Project());
    // Both programs share the runtime directory, because the instance lock lives there; with a
    // directory of its own the second would not be refused. The other probe name keeps the two
    // programs' answers apart.
    DesktopProgram second(display, dir.Path(), board.Path(), dir.Path() / "run", {}, "probe2");
    const std::optional<std::string> box = second.WaitBox();
    ASSERT_TRUE(box);
    EXPECT_NE(box->find("VELDRAN ERROR\tすでにVELDRANが起動しています"), std::string::npos) << *box;
    second.Click("box.1");
    EXPECT_EQ(second.WaitExit(), 255);
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(first.Ask("engine").at(0), "state 1");
    // The refused program must not have written the project file on its way out. This is read
    // before the first one ends, as that exit rewrites it.
    EXPECT_EQ(ReadWhole(dir.Project()), project);
    EndWithOk(first);
}

TEST(Desktop, WithoutAProjectFileTheProgramSaysSoAndEndsWritingNothing) {
    const VirtualDisplay display;
    // The fixture's directory comes with a project file, so this test builds its own parts and
    // asks for the configuration file alone.
    const DesktopDirectory dir(false);
    const PtyBoard board(dir.Path());
    DesktopProgram program(display, dir.Path(), board.Path(), dir.Path() / "run");
    const std::optional<std::string> box = program.WaitBox();
    ASSERT_TRUE(box);
    EXPECT_NE(box->find("VELDRAN ERROR\tCan't Open DEZA850ZIV1E.QPJ"), std::string::npos) << *box;
    program.Click("box.1");
    EXPECT_EQ(program.WaitExit(), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.Project()));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "DEZA850ZIV1E.DAT"));
}

TEST_F(DesktopFixture, TheDirectoryOptionWithABlankStartsThereAndTheModuleIsLoaded) {
    const std::filesystem::path work = dir.Path() / "a b";
    DesktopDirectory::Prepare(work, true);
    std::filesystem::copy_file(DemoProgram(), work / "demo-O0.elf");
    const PtyBoard board(dir.Path());
    // The option is one argument with its blank inside; execv passes it on without a shell, so it
    // needs no quotes. The module is named without a path and lies only in "a b", so it can load
    // only if the directory is changed first.
    DesktopProgram program(display, dir.Path(), board.Path(), dir.Path() / "run", {"-Da b", "demo-O0.elf"});
    ASSERT_TRUE(program.WaitReady());
    const std::vector<std::string> engine = program.Ask("engine");
    EXPECT_NE(std::find(engine.begin(), engine.end(), "directory " + work.string()), engine.end());
    const auto module =
        std::find_if(engine.begin(), engine.end(), [](const std::string& l) { return l.starts_with("module "); });
    // Guards the dereference below: with no module loaded the iterator is the end.
    ASSERT_NE(module, engine.end());
    EXPECT_NE(module->find("demo-O0.elf"), std::string::npos) << *module;
    // The load's refresh of the windows is no failure to report.
    EXPECT_EQ(program.Ask("status").at(0).find("Error"), std::string::npos) << program.Ask("status").at(0);
    EndWithOk(program);
}

TEST_F(DesktopFixture, AFrameRecordedOffTheScreenStartsAtItsTopLeft) {
    std::string project = ReadWhole(dir.Project());
    // Replaces the frame's rectangle wherever it occurs, in the user layouts too. On the 1280x1024
    // screen a left edge of 5000 is past the right border and a top of -20 is above the upper one.
    project =
        std::regex_replace(project, std::regex(R"(Frame Window=\[[-0-9,]+\])"), "Frame Window=[5000,-20,6000,700]");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the program starts.
    std::ofstream(dir.Project(), std::ios::binary) << project;
    const PtyBoard board(dir.Path());
    DesktopProgram program(display, dir.Path(), board.Path(), dir.Path() / "run");
    ASSERT_TRUE(program.WaitReady());
    EXPECT_EQ(Geometry(program, "frame", 2), "0 0");
    EndWithOk(program);
}

}  // namespace

namespace {

// The engine refuses an option it does not know: its box offers to end the program.
TEST_F(DesktopFixture, AStartUpErrorAnsweredOkEndsWithoutTheExitQuestionAndSavesNothing) {
    const PtyBoard board(dir.Path());
    const std::string project = ReadWhole(dir.Project());
    DesktopProgram program(display, dir.Path(), board.Path(), dir.Path() / "run", {"-Q", "-ZZZ"});
    const std::optional<std::string> box = program.WaitBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->starts_with("0\t2111\tVELDRAN ERROR\t")) << *box;
    EXPECT_NE(box->find("VELDRANを終了してもよいですか？"), std::string::npos) << *box;
    program.Click("box.1");
    // No answer was set and only one box is clicked, so a further exit question would keep the
    // program from ending here.
    EXPECT_EQ(program.WaitExit(), 1);
    EXPECT_EQ(ReadWhole(dir.Project()), project);
}

TEST_F(DesktopFixture, AStartUpErrorAnsweredCancelGoesOn) {
    const PtyBoard board(dir.Path());
    DesktopProgram program(display, dir.Path(), board.Path(), dir.Path() / "run", {"-ZZZ"});
    ASSERT_TRUE(program.WaitBox());
    program.Click("box.2");
    // Being ready means that the engine reached its prompt in spite of the refused option. The
    // ordinary exit with its question then works as in any run.
    ASSERT_TRUE(program.WaitReady());
    EndWithOk(program);
}

}  // namespace

namespace {

TEST_F(DesktopFixture, CtrlAndADigitAppliesThatUserLayout) {
    std::string project = ReadWhole(dir.Project());
    const std::size_t usr2 = project.find("%USR2\r\n");
    ASSERT_NE(usr2, std::string::npos);
    // Searching from %USR2 onwards finds that layout's line; from the start of the file the one in
    // %SYS would be changed instead.
    const std::size_t line = project.find("Watch Window=[", usr2);
    // The length counts the closing bracket, hence the + 1, and leaves anything behind it on the
    // line as it was.
    project.replace(line, project.find(']', line) + 1 - line, "Watch Window=[10,10,300,100]");
    std::ofstream(dir.Project(), std::ios::binary) << project;
    const PtyBoard board(dir.Path());
    DesktopProgram program(display, dir.Path(), board.Path(), dir.Path() / "run");
    ASSERT_TRUE(program.WaitReady());
    program.Keys("ctrl+2");
    EXPECT_TRUE(program.WaitFor("geometry 0", [](const std::vector<std::string>& r) {
        // Width and height are 300 - 10 and 100 - 10. The blank at the end keeps a height such as
        // 900 from matching.
        return !r.empty() && r[0].starts_with("10 10 290 90 ");
    }));
    EndWithOk(program);
}

TEST_F(DesktopFixture, TheHistoryWindowNeverComesUpAndItsLineOutlivesEveryRun) {
    std::string project = ReadWhole(dir.Project());
    const std::size_t line = project.find(std::string(kHistoryKey) + "=[");
    ASSERT_NE(line, std::string::npos);
    project.replace(line, project.find(']', line) + 1 - line, std::string(kHistoryKey) + "=[11,22,333,444]");
    std::ofstream(dir.Project(), std::ios::binary) << project;
    // Taken from the edited text as a whole line, so anything behind the rectangle has to survive
    // as well.
    const std::string kept = WindowLines(project).at(kHistoryKey);
    const PtyBoard board(dir.Path());
    // The second run starts from the file the first one saved, so it also shows that the line is
    // read and written again unchanged when nobody touches the windows.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        DesktopProgram program(display, dir.Path(), board.Path(), dir.Path() / ("run" + std::to_string(run)));
        ASSERT_TRUE(program.WaitReady());
        if (run == 0) {
            // Its key, the window cycle round all windows, and Tile.
            const std::string watch = Geometry(program, "0", 4);
            program.Keys("ctrl+alt+h");
            // Fourteen steps, one for each of the kinds 0 to 13.
            for (int i = 0; i < 14; ++i) program.Keys("ctrl+Tab");
            program.Keys("alt+w");
            ASSERT_TRUE(program.WaitFor("popup", [](const std::vector<std::string>& r) { return !r.empty(); }));
            program.Xdotool("key t");
            EXPECT_TRUE(program.WaitFor("geometry 0", [&](const std::vector<std::string>& r) {
                return !r.empty() && !r[0].starts_with(watch + " ");
            })) << "Tile arranged the windows";
            // The trace commands are a command error here too.
            program.Keys("ctrl+alt+c t d Return");
            // The error has to be in the row right after the one with the command, so an error
            // left by something else does not count. Starting at 1 keeps r[i - 1] inside the rows.
            EXPECT_TRUE(program.WaitFor("cells 11", [](const std::vector<std::string>& r) {
                for (std::size_t i = 1; i < r.size(); ++i) {
                    if (r[i - 1].starts_with(">td ") && r[i].starts_with(" コマンド エラー")) return true;
                }
                return false;
            })) << ::testing::PrintToString(program.Ask("cells 11"));
        }
        EXPECT_EQ(Geometry(program, "8", 5).back(), '0') << "the history window is hidden";
        EndWithOk(program);
        // Tile changed the other windows before the first exit saved them, yet this line must
        // still equal the one written before both runs.
        EXPECT_EQ(WindowLines(ReadWhole(dir.Project())).at(kHistoryKey), kept);
    }
}

// A row of the code window that shows `text` in the tool's highlight (32).
bool HighlightedRowShows(const std::vector<std::string>& cells, const std::string& text) {
    for (const std::string& row : cells) {
        const std::size_t tab = row.find('\t');
        // A row is its text, a tab and then hexadecimal attributes, 20 being 32. In
        // "0111|main\t20" the tab is at 9, the text at 0 and the 20 at 10, so it matches; with "07
        // 20" behind the tab the 20 is found at 13 and the row is refused. A missing text gives
        // npos, which is never below the tab.
        if (tab != std::string::npos && row.find(text) < tab && row.find("20", tab) == tab + 1) return true;
    }
    return false;
}

TEST_F(DesktopFixture, TheToolLibraryBesideTheProgramHearsItsRunsAndLoadsAndActs) {
    namespace fs = std::filesystem;
    // The program is copied next to the library because it looks there for it; the build directory
    // has none, which the second half of the test relies on.
    const fs::path programDir = dir.Path() / "program";
    fs::create_directory(programDir);
    fs::copy_file(fs::path(VELDRAN_BIN_DIR) / "veldran", programDir / "veldran");
    fs::copy_file(fs::path(VELDRAN_TEST_LIBRARIES) / "libwyndbg.so", programDir / "libwyndbg.so");
    const fs::path log = dir.Path() / "tool.log";
    // Main's line shown after the load (callback 10), every run stopped as it starts (callback 16).
    setenv("WYNDBG_TEST_LOG", log.c_str(), 1);
    // Both variables are set in the test's own process, before the program is forked, and are
    // inherited by it.
    setenv("WYNDBG_TEST_ACTIONS", "show,stop", 1);
    const std::vector<std::string> arguments = {"-SD" + std::string(VELDRAN_TEST_DATA) + "/sim/src",
                                                std::string(VELDRAN_TEST_DATA) + "/sim/build/demo-O0.elf"};
    const PtyBoard board(dir.Path());
    {
        DesktopProgram program(display, dir.Path(), board.Path(), dir.Path() / "run", arguments, "probe",
                               programDir / "veldran");
        ASSERT_TRUE(program.WaitReady());
        EXPECT_TRUE(program.WaitFor("cells 12", [](const std::vector<std::string>& r) {
            return HighlightedRowShows(r, "0111|");  // demo.c:111, main's address
        })) << "main's line highlighted in the code window";
        EXPECT_EQ(ReadWhole(log), "80\n");
        program.Keys("F10");
        // The probe's reply is ignored: WaitFor serves only to look at the log again and again for
        // as long as the program lives.
        EXPECT_TRUE(program.WaitFor("engine", [&](const std::vector<std::string>&) {
            // The whole log is compared, so an extra or repeated entry fails too. The load left
            // 80, and each run adds 4 and 104, here for F10 and below for F5.
            return ReadWhole(log) == "80\n4\n104\n";
        })) << ReadWhole(log);
        // The demo runs for ever once started: only the library's stop ends the run.
        program.Keys("F5");
        EXPECT_TRUE(program.WaitFor("engine", [&](const std::vector<std::string>&) {
            return ReadWhole(log) == "80\n4\n104\n4\n104\n";
        })) << ReadWhole(log);
        EndWithOk(program);
    }
    // From its build directory the program finds no library.
    fs::remove(log);
    {
        // The variables are still set, so a library that got loaded would write the log again.
        // That it stays absent shows that none was.
        DesktopProgram program(display, dir.Path(), board.Path(), dir.Path() / "run2", arguments);
        ASSERT_TRUE(program.WaitReady());
        EndWithOk(program);
    }
    EXPECT_FALSE(fs::exists(log));
    // The environment belongs to the whole test process and would reach programs started by later
    // tests.
    unsetenv("WYNDBG_TEST_LOG");
    unsetenv("WYNDBG_TEST_ACTIONS");
}

}  // namespace

namespace {

// Types into the dialog on show (it is a window of its own; no window
// manager gives it the keyboard).
void TypeInDialog(const DesktopProgram& program, const std::string& caption, const std::string& text) {
    ASSERT_TRUE(program.WaitFor(
        "geometry dialog", [](const std::vector<std::string>& r) { return !r.empty() && !r[0].starts_with("ERROR"); }));
    // No window manager gives the dialog the keyboard: it is given until the dialog has it.
    ASSERT_TRUE(program.WaitFor("active", [&](const std::vector<std::string>& r) {
        // The check also acts: each time another window is active it asks for the focus again, and
        // the next poll looks whether that worked. The "|| true" is there because a search fails
        // when a window vanishes meanwhile, and Xdotool expects a status of 0.
        if (!r.empty() && r[0] == caption) return true;
        program.Xdotool("search --onlyvisible --name '^" + caption + "$' windowfocus --sync || true");
        return false;
    }));
    // Sent without Keys or Type, which would give the focus back to the frame. The text stands in
    // single quotes for the shell, so it must not contain one.
    program.Xdotool("type --delay 30 '" + text + "'");
    program.Xdotool("key Return");
}

// Polls instead of asking once, because the window is painted some time after the keys arrive.
// False means that the wait ended without such a row.
bool CellsHold(const DesktopProgram& program, const std::string& window, const std::string& text) {
    return program.WaitFor("cells " + window, [&text](const std::vector<std::string>& rows) {
        for (const std::string& row : rows)
            if (row.find(text) != std::string::npos) return true;
        return false;
    });
}

TEST_F(DesktopFixture, AWatchAddedByInsIsInspectedByTabAndAClickElsewhereClosesTheInspectWindow) {
    std::filesystem::copy_file(DemoProgram(), dir.Path() / "demo-O0.elf");
    const PtyBoard board(dir.Path());
    DesktopProgram program(display, dir.Path(), board.Path(), dir.Path() / "run", {"demo-O0.elf"});
    ASSERT_TRUE(program.WaitReady());
    program.Keys("ctrl+alt+w Insert");
    TypeInDialog(program, "ｳｫｯﾁ設定", "sensors");
    ASSERT_TRUE(CellsHold(program, "0", " 1|+(struct sensor [4])sensors = "));
    program.Keys("Tab");
    ASSERT_TRUE(program.WaitFor("cells inspect.1", [](const std::vector<std::string>& rows) {
        // The first row has to name the variable, and at least two more must follow, so a window
        // with only its heading is not enough.
        return rows.size() > 2 && rows[0].find("sensors") != std::string::npos;
    }));
    // Window 11 is the command window; the click takes the user out of the inspect window.
    program.Click("11");
    EXPECT_TRUE(program.WaitFor("geometry inspect.1", [](const std::vector<std::string>& r) {
        // The probe answers with an error for a window that does not exist, so this tells a closed
        // window from one that is merely hidden.
        return !r.empty() && r[0].starts_with("ERROR");
    }));
    EndWithOk(program);
}

// The sixteen bytes the program file loads at `address` ("%02x " each).
std::string LoadedBytes(const std::string& elf, uint32_t address) {
    const std::string image = ReadWhole(elf);
    // Puts four bytes together with the lowest first, as the file stores them: 78 56 34 12 gives
    // 0x12345678. at() throws for a position beyond the file.
    auto word = [&image](std::size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(image.at(at + i));
        return v;
    };
    const uint32_t phoff = word(0x1C);
    // These two fields of the 32-bit ELF header are 16 bits wide: the count is the low half of the
    // word at 0x2C, the entry size the high half of the one at 0x28. A word of 0x00200034 gives a
    // size of 32.
    const uint32_t entries = word(0x2C) & 0xFFFF, size = word(0x28) >> 16;
    for (uint32_t i = 0; i < entries; ++i) {
        const std::size_t ph = phoff + i * size;
        const uint32_t offset = word(ph + 4), paddr = word(ph + 12), filesz = word(ph + 16);
        // Only a loadable segment (type 1) counts, matched by its physical address, and all
        // sixteen bytes must come from the file; memory that is merely zeroed behind them has no
        // bytes here to compare.
        if (word(ph) != 1 || address < paddr || address + 16 > paddr + filesz) continue;
        std::string text;
        for (uint32_t n = 0; n < 16; ++n) {
            char hex[4];
            // The distance from the segment's start is added to its file offset: with offset
            // 0x1000 and paddr 0x03E00000, the address 0x03E00010 is read at 0x1010. The cast
            // keeps bytes from 0x80 up at two digits.
            std::snprintf(hex, sizeof hex, "%02x ", static_cast<uint8_t>(image.at(offset + address - paddr + n)));
            text += hex;
        }
        return text;
    }
    return "";
}

TEST_F(DesktopFixture, TheMemoryWindowAtAnAddressShowsTheBytesTheProgramLoadedThere) {
    std::filesystem::copy_file(DemoProgram(), dir.Path() / "demo-O0.elf");
    const PtyBoard board(dir.Path());
    DesktopProgram program(display, dir.Path(), board.Path(), dir.Path() / "run", {"demo-O0.elf"});
    ASSERT_TRUE(program.WaitReady());
    program.Keys("ctrl+alt+m F7");
    TypeInDialog(program, "ｱﾄﾞﾚｽ指定", "3E00000");
    ASSERT_TRUE(CellsHold(program, "1", "03e00000 "));
    std::string shown;
    // Keeps the row up to the tab, without its attributes. The wait above has already seen a row
    // with this address.
    for (const std::string& row : program.Ask("cells 1"))
        if (row.starts_with("03e00000 ")) shown = row.substr(0, row.find('\t'));
    // Sixteen cells behind the address part, the middle one after an extra blank.
    std::istringstream cells(shown.substr(9));
    std::string bytes;
    // Reading word by word drops the extra blank in the middle and writes one after each cell, the
    // form LoadedBytes returns.
    for (std::string cell; cells >> cell;) bytes += cell + " ";
    const std::string loaded = LoadedBytes(DemoProgram(), 0x03E00000);
    // An empty string would equal any empty start of the row, and the comparison below would pass
    // without testing a byte.
    ASSERT_FALSE(loaded.empty());
    // Sixteen cells of three characters make 48; what the row shows behind them is not compared.
    EXPECT_EQ(bytes.substr(0, loaded.size()), loaded) << shown;
    EndWithOk(program);
}

}  // namespace
