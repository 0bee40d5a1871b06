// The terminal face's line mode: standard input feeds the engine one line at
// a time, when the line editor waits for one (or a program runs in the
// foreground); the command area's lines go to standard output as UTF-8 and
// boxes to standard error.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/window_side.h"
#include "term/status_line.h"

// The engine's option text built from the program's arguments (UTF-8 in,
// code page 932 out), joined by blanks; file names keep their case.
std::string CliOptionText(const std::vector<std::string>& arguments);

// Runs the engine (EngMain, or `entry` for tests) until the exit command,
// request 100 or the end of input. Returns the program's exit status.
int RunLineMode(std::FILE* in, std::FILE* out, std::FILE* err, std::function<void()> entry = {});

// Line mode one step at a time: RunLineMode is a loop over it, and tests
// drive a session in process through it. The sinks receive UTF-8 text: each
// command-area line, and each box ("[caption] text") or status-line message
// ("[status] text"), without line ends. One face at a time.
class LineModeFace {
public:
    using TextSink = std::function<void(const std::string& text)>;

    // `fatal` ends the program after a fatal engine error (must not return);
    // empty: the process ends with status 1.
    LineModeFace(TextSink out, TextSink err, std::function<void()> entry = {}, std::function<void()> fatal = {});
    ~LineModeFace();  // Close()
    LineModeFace(const LineModeFace&) = delete;
    LineModeFace& operator=(const LineModeFace&) = delete;

    enum class Wanted { kNone, kLine, kRunInput, kBusyInput };
    // Runs the engine until the line editor waits for a line (a command or a
    // command's own prompt) with nothing left to type (kLine), until a
    // program that runs in the foreground could take a key and none is left
    // (kRunInput: Poll or type), until a command that works on (a macro, a
    // wait, a listing) could take an ESC and no line is held (kBusyInput: Poll,
    // type ESC or hold a line), or until it ended (kNone). A key that a
    // command waits for by itself (a page prompt) is answered with Enter.
    Wanted RunToInput();
    // RunToInput, polling through foreground runs: true at the next line.
    bool RunToNextLine();
    // The keys of one line (UTF-8) and its Enter, typed from the next run on;
    // what the line editor cannot hold is dropped, with a note on the error sink.
    void TypeLine(const std::string& line);
    // One key (code page 932), typed after what is queued.
    void TypeKey(unsigned char key);
    // A line read while a program runs in the foreground or a command works:
    // it waits, behind the lines held before it, until the line editor next
    // waits for a line, however many there are.
    void HoldLine(const std::string& line);
    // An ESC key, handed over before any key still queued.
    void TypeEscape();
    // Resumes an engine that waits for a line, for the stop of a program that
    // runs in the foreground or in a command at work, once without a key: one
    // turn of its wait (the running program is polled).
    void Poll();
    // Hands the engine a window event (an engine key code with bit 15) while
    // it waits for a line, as a window does, and runs it to the next line.
    bool SendEvent(uint16_t event);
    // The face closes as at the end of input: the engine saves its history
    // file and ends. Does nothing the second time.
    void Close();
    bool Ended() const { return ended_; }

private:
    // One resume and what the window side does after it; false once ended.
    bool Step();
    // Types the oldest held line; false when none is held.
    bool TypeHeldLine();

    TextSink err_;
    WindowSide side_;
    std::deque<unsigned char> keys_;  // the rest of the line being typed
    StatusLine status_;
    bool waiting_ = false;          // the engine waits for a key
    bool running_ = false;          // a program runs in the foreground
    bool runningAtPrompt_ = false;  // a program ran when the last command line was read
    bool busy_ = false;             // a command works on and polls for ESC
    std::deque<std::string> held_;
    bool ended_ = false;
    bool closed_ = false;
};
