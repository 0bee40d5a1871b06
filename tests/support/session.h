// A whole debugger session in the test's own process: the engine from its
// start-up on, in line mode as `veldran-cli --plain` runs it, on a simulated
// board linked in process on virtual time (a link time-out costs nothing).
// Lines are typed as line mode types them (only when the engine waits for a
// command line) and the command area's lines come back as line mode prints
// them (UTF-8, one string a line); boxes and status messages come back as
// "[caption] text" and "[status] text".
//
//   Session s;                                      // started, waiting at the first prompt
//   std::vector<std::string> out = s.Type("N 12");  // the lines that one line printed
//   s.Errors();                                     // boxes and status messages since the last call
//   s.Board().GetBus().Load(0x03E00000, bytes);     // the board's memory, straight in
//   s.Type("BP 3E00108"); s.Type("G"); s.Wait(100); // a free run, 100 virtual ms on
//   s.Stop();                                       // closes as at end of input (or let it go)
//
//   std::string all = Session().Run("VER\nN 12\nEXIT\n");  // as veldran-cli <input prints it
//
// A program is loaded as a user loads it: its path among the options, or the
// load command typed. Virtual time passes only while the engine waits on the
// link (a run with /W, a step) or in Wait(): a free-running program runs then.
//
// A session runs in a temporary directory of its own (named by process and
// test) holding the board's configuration file; it is the current directory
// while the session lives and is removed with it. A test that writes files
// for the start-up, or runs the program again on the files of a first run,
// keeps a ConfiguredDirectory and starts its sessions in it. One session at a
// time; each starts from the words a fresh program has (radix, macro area,
// window words, break points), so sessions of one test binary run alike
// whether CTest gives each test a process or the binary runs them all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "sim/board.h"
#include "sim/inprocess_link.h"
#include "support/configured_directory.h"
#include "term/line_mode.h"

class Session {
public:
    // Starts the engine with these start-up options (as veldran-cli's
    // arguments, UTF-8) and runs it to its first command line.
    explicit Session(const std::string& options = "");
    // The same in a directory the test keeps (the current directory).
    explicit Session(const ConfiguredDirectory& directory, const std::string& options = "");
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Types one line and runs the engine until it waits for the next one;
    // returns the lines printed meanwhile. A line that takes more than ten
    // seconds of board time fails the test with what it printed and the PC,
    // and is stopped with ESC. The prompt of the next line is not
    // among them (it is still unfinished), but the prompt of this one is: the
    // first line reads ">" + line.
    std::vector<std::string> Type(const std::string& line);
    // Types each line of `input` ('\n' ends a line) while the engine reads
    // lines, then stops: all that was printed since the last call (from the
    // start-up banner on in a new session), as line mode's standard output
    // (each line ended by '\n'). Lines after EXIT are not typed.
    std::string Run(const std::string& input);
    // Lets `ms` virtual milliseconds pass while the engine waits for a line
    // (a running program runs, and a stop is reported); the lines printed.
    std::vector<std::string> Wait(uint32_t ms);
    // One turn of the window side, as the desktop's timer makes it: an
    // engine that waits resumes once, without a key, and what it asks is
    // served. No board time passes.
    void Tick();
    // A window event (kEvent... of engine/request.h) at the command line.
    std::vector<std::string> Event(uint16_t event);
    // Boxes and status messages since the last call.
    std::vector<std::string> Errors();
    // Ends the session as the end of input does (the history file is saved);
    // the lines printed. Later calls do nothing.
    std::vector<std::string> Stop();
    // The engine ended (EXIT, or a fatal error).
    bool Ended() const;
    // The program's exit status: 1 after a fatal error, else 0.
    int ExitStatus() const;

    // The stop line among the lines a stop printed ("ADDRESS frame" or the
    // instruction): the last one, or the one before the stop's source line
    // ("FILE:line", a tab and its text) that line mode prints behind it.
    static std::string StopLine(const std::vector<std::string>& lines);
    // Lines as one text, each ended by '\n'.
    static std::string Text(const std::vector<std::string>& lines);
    const std::filesystem::path& Dir() const { return dir_; }
    v850sim::Board& Board() { return board_; }
    VirtualClock& Clock() { return clock_; }

private:
    void Start(const std::string& options);
    // Runs the engine to its next line; false when the budget ran out first.
    bool RunWithinBudget();
    std::vector<std::string> TakeLines();

    std::optional<ConfiguredDirectory> own_;
    std::filesystem::path dir_;
    VirtualClock clock_;
    v850sim::Board board_;
    v850sim::InProcessLink link_{board_, clock_};
    std::vector<std::string> lines_;
    std::vector<std::string> errors_;
    std::unique_ptr<LineModeFace> face_;
    bool stopped_ = false;
};
